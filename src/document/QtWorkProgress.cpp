#include "QtWorkProgress.h"

#include "RowBandProgress.h"

#include <QApplication>
#include <QKeyEvent>
#include <QProgressDialog>

int QtWorkProgress::s_delay = 500;

QtWorkProgress::QtWorkProgress(const QString &title, const QString &label, QWidget *window)
    : m_title(title)
    , m_label(label)
    , m_parent(window)
{
    m_timer.setSingleShot(true);
    // A coarse timer may fire up to 5 % early.
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &QtWorkProgress::showWindow);
}

QtWorkProgress::~QtWorkProgress() { end(); }

void QtWorkProgress::setDelay(int msecs) { s_delay = msecs; }

int QtWorkProgress::delay() { return s_delay; }

void QtWorkProgress::begin()
{
    if (m_begun)
        return;
    m_begun = true;
    qApp->installEventFilter(this);
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    m_cursorPushed = true;
    m_timer.start(s_delay);
}

void QtWorkProgress::end()
{
    if (!m_begun)
        return;
    m_begun = false;
    m_timer.stop();
    qApp->removeEventFilter(this);
    delete m_dialog;
    if (m_cursorPushed)
        QGuiApplication::restoreOverrideCursor();
    m_cursorPushed = false;
}

void QtWorkProgress::showWindow()
{
    if (!m_begun || m_cancelled || m_dialog)
        return;
    m_dialog = new QProgressDialog(m_label, tr("Cancel"), 0, 1000, m_parent ? m_parent.data() : qApp->activeWindow());
    m_dialog->setObjectName(QStringLiteral("QtWorkProgress"));
    m_dialog->setWindowTitle(m_title);
    m_dialog->setWindowModality(Qt::ApplicationModal);
    // Shown and hidden here alone: not on its own timer, and not closed by reaching the end.
    m_dialog->setMinimumDuration(0);
    m_dialog->setAutoReset(false);
    m_dialog->setAutoClose(false);
    m_dialog->setWhatsThis(tr("How far the work is. Cancel stops it."));
    connect(m_dialog, &QProgressDialog::canceled, this, &QtWorkProgress::cancel);
    // Escape rejects the dialog without its canceled().
    connect(m_dialog, &QDialog::rejected, this, &QtWorkProgress::cancel);
    m_dialog->setValue(m_value);
    m_dialog->show();
    // The wait cursor would hide that Cancel can be clicked.
    QGuiApplication::changeOverrideCursor(Qt::BusyCursor);
}

void QtWorkProgress::setFraction(double fraction)
{
    m_value = int(qBound(0.0, fraction, 1.0) * 1000);
    // A value given to a cancelled window would show it again.
    if (m_dialog && !m_cancelled)
        m_dialog->setValue(m_value);
}

void QtWorkProgress::setSpan(double from, double to)
{
    m_spanFrom = from;
    m_spanTo = to;
}

bool QtWorkProgress::keepGoing()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return !m_cancelled;
}

bool QtWorkProgress::wasCancelled() const { return m_cancelled; }

QProgressDialog *QtWorkProgress::window() const { return m_dialog && m_dialog->isVisible() ? m_dialog : nullptr; }

void QtWorkProgress::cancel()
{
    if (m_cancelled)
        return;
    m_cancelled = true;
    m_timer.stop();
    if (m_dialog)
        m_dialog->hide();
    emit cancelled();
}

bool QtWorkProgress::watches() const { return true; }

void QtWorkProgress::waiting(RowBandProgress &progress, int height)
{
    begin();
    setFraction(m_spanFrom + (m_spanTo - m_spanFrom) * fractionDone(progress.rowsDone(), height));
    if (!keepGoing())
        progress.cancel();
}

void QtWorkProgress::finished(RowBandProgress &progress)
{
    if (progress.isCancelled())
        cancel();
}

bool QtWorkProgress::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress:
        // Escape cancels wherever it is pressed; it comes as a shortcut override first, which may end it.
        if (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
            cancel();
            event->accept();
            return true;
        }
        Q_FALLTHROUGH();
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::Close: {
        // Nothing may change the document or close its window while the work runs; only the progress
        // window takes input.
        const auto *widget = qobject_cast<const QWidget *>(watched);
        if (!widget && event->type() != QEvent::Shortcut)
            return false;
        if (widget && m_dialog && (widget == m_dialog || m_dialog->isAncestorOf(widget)))
            return false;
        event->ignore();
        return true;
    }
    default:
        return false;
    }
}
