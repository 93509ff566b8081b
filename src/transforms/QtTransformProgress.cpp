/*
 * Keeps the application responsive while row bands are worked on. waiting() is the heart: it
 * starts the clock, installs an application-wide event filter, shows the progress window once the
 * delay has passed, and passes a cancel on to the bands. The filter holds input back from all
 * widgets but that window. Clock, filter, window and cursor last from run to run until the
 * destructor undoes them.
 */
#include "QtTransformProgress.h"

#include "RowBandProgress.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QProgressDialog>

int QtTransformProgress::s_delay = 1000;

QtTransformProgress::QtTransformProgress(const QString &title, QObject *parent)
    : QObject(parent)
    , m_title(title)
{
}

QtTransformProgress::~QtTransformProgress()
{
    if (m_filtering)
        qApp->removeEventFilter(this);
    delete m_dialog;
    // Pops only the busy cursor that waiting() pushed; without the flag a short run would take
    // away a cursor set by someone else.
    if (m_cursorPushed)
        QGuiApplication::restoreOverrideCursor();
}

bool QtTransformProgress::wasCancelled() const { return m_cancelled; }

void QtTransformProgress::setDelay(int msecs) { s_delay = msecs; }

int QtTransformProgress::delay() { return s_delay; }

bool QtTransformProgress::watches() const { return true; }

void QtTransformProgress::waiting(RowBandProgress &progress, int height)
{
    // Started once and not reset between runs, so the delay counts from the first wait. With 1000
    // ms, a first run of 600 ms and a second right after it, the window appears some 400 ms into
    // the second.
    if (!m_clock.isValid())
        m_clock.start();
    if (!m_filtering) {
        qApp->installEventFilter(this);
        m_filtering = true;
    }
    if (!m_dialog && m_clock.elapsed() >= s_delay) {
        m_dialog
            = new QProgressDialog(tr("Working on the image..."), tr("Cancel"), 0, 1000, QApplication::activeWindow());
        m_dialog->setWindowTitle(m_title);
        m_dialog->setWindowModality(Qt::ApplicationModal);
        // Otherwise reaching the maximum would reset and hide the window, though another run may
        // follow.
        m_dialog->setAutoReset(false);
        m_dialog->setAutoClose(false);
        m_dialog->setMinimumDuration(0);
        m_dialog->show();
        // The wait cursor of the run would hide that Cancel can be clicked.
        QGuiApplication::setOverrideCursor(Qt::BusyCursor);
        m_cursorPushed = true;
    }
    if (m_dialog) {
        if (m_dialog->wasCanceled()) {
            progress.cancel();
            m_cancelled = true;
            showCancelling();
        } else if (isWhole()) {
            // A busy bar: how far such work is cannot be told.
            if (m_dialog->maximum() != 0)
                m_dialog->setRange(0, 0);
        } else {
            // Divided work after undivided work turns the busy bar back into a measured one.
            if (m_dialog->maximum() == 0)
                m_dialog->setRange(0, 1000);
            // The bar counts in thousandths: a fraction of 0.25 gives 250.
            m_dialog->setValue(int(fractionDone(progress.rowsDone(), height) * 1000));
        }
    }
    // Handles events for at most about 10 ms, so windows paint and a click on Cancel arrives. That
    // click is seen just below, without waiting for the next call.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    if (m_dialog && m_dialog->wasCanceled()) {
        progress.cancel();
        m_cancelled = true;
        showCancelling();
    }
}

void QtTransformProgress::showCancelling()
{
    // Cancelling hides the window, so being visible here means that the notice is already up.
    // Divided work needs none, as its bands stop soon.
    if (!isWhole() || m_dialog->isVisible())
        return;
    m_dialog->setCancelButton(nullptr);
    m_dialog->setLabelText(tr("Cancelling: the step under way has to end first..."));
    m_dialog->setRange(0, 0);
    m_dialog->show();
}

void QtTransformProgress::finished(RowBandProgress &progress)
{
    if (progress.isCancelled()) {
        // Setting a value now would show the cancelled window again.
        m_cancelled = true;
        return;
    }
    if (m_dialog)
        m_dialog->setValue(m_dialog->maximum());
}

bool QtTransformProgress::eventFilter(QObject *watched, QEvent *event)
{
    if ((event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) && m_dialog
        && m_dialog->isVisible()) {
        const auto *key = static_cast<const QKeyEvent *>(event);
        // Escape is the progress window's Cancel, wherever the keyboard focus is: the key may reach another
        // window, or the window's own shortcut, which the filter below would hold off.
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
            // One press can arrive as ShortcutOverride and then as KeyPress, and Escape may be
            // pressed again while the notice is up; the window is cancelled once.
            if (!m_dialog->wasCanceled())
                m_dialog->cancel();
            event->accept();
            return true;
        }
    }
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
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
        // Nothing may change the document or close its window while its transform runs; only the
        // progress window takes input.
        const auto *widget = qobject_cast<const QWidget *>(watched);
        // The filter sees events of all objects, not only widgets. Input for others, such as
        // native windows, passes here and is held when it reaches a widget. A Shortcut is held
        // even so, because its receiver is often no widget.
        if (!widget && event->type() != QEvent::Shortcut)
            return false;
        if (widget && m_dialog && (widget == m_dialog || m_dialog->isAncestorOf(widget)))
            return false;
        event->ignore();
        // Returning true ends the delivery; ignoring a Close event also tells its sender that the
        // window stays open.
        return true;
    }
    default:
        return false;
    }
}
