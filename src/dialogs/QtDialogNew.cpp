/*
 * Asks for the size of a new image and lets it be accepted only while it fits the decode budget.
 * refusal() holds the whole rule and returns an empty string for a size that fits. check() runs it
 * after every change to show the reason and switch OK, and accept() asks it once more before
 * closing.
 */
#include "QtDialogNew.h"

#include "DialogFrame.h"

#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QSpinBox>

QtDialogNew::QtDialogNew(QWidget *parent, const DecodeBudget &budget)
    : QDialog(parent)
    , m_budget(budget)
{
    setObjectName(QStringLiteral("QtDialogNew"));
    setWindowTitle(tr("New"));
    QGridLayout *grid = DialogFrame::begin(this);
    auto makeSpinBox = [this] {
        auto *box = new QSpinBox(this);
        box->setAlignment(Qt::AlignRight);
        // The box allows any positive int; the real limit depends on both sides together and is
        // left to refusal().
        box->setRange(1, 2147483647);
        box->setSuffix(tr(" [px]"));
        box->setValue(500);
        return box;
    };
    m_width = makeSpinBox();
    m_height = makeSpinBox();
    DialogFrame::addRow(grid, 0, tr("Width:"), m_width, tr("Width for the new image"));
    DialogFrame::addRow(grid, 1, tr("Height:"), m_height, tr("Height for the new image"));
    m_reason = new QLabel(grid->parentWidget());
    m_reason->setObjectName(QStringLiteral("reason"));
    m_reason->setWordWrap(true);
    m_reason->hide();
    grid->addWidget(m_reason, 2, 0, 1, 2);
    m_ok = DialogFrame::end(this, true)->button(QDialogButtonBox::Ok);
    // The frame is fixed to its size; it follows the reason line as that comes and goes.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    connect(m_width, QOverload<int>::of(&QSpinBox::valueChanged), this, &QtDialogNew::check);
    connect(m_height, QOverload<int>::of(&QSpinBox::valueChanged), this, &QtDialogNew::check);
    // The starting values were set before the signals were connected, so the first check is made
    // by hand. It uses m_reason and m_ok and must come after both exist.
    check();
}

// Hides QWidget::size(): within this class size() is the chosen image size, not the dialog's.
QSize QtDialogNew::size() const { return QSize(m_width->value(), m_height->value()); }

QString QtDialogNew::refusal() const
{
    const QSize chosen = size();
    // Widened before multiplying: 100000 × 100000 is 10,000,000,000, which a 32-bit int cannot
    // hold.
    const qint64 pixels = qint64(chosen.width()) * chosen.height();
    if (pixels > m_budget.maxPixels())
        return tr("%1 × %2 pixels are too many: an image may have up to %3 megapixels.")
            .arg(chosen.width())
            .arg(chosen.height())
            .arg(double(m_budget.maxPixels()) / 1e6, 0, 'f', 1);
    const qint64 bytes = DecodeBudget::estimatedBytes(chosen, QImage::Format_ARGB32);
    // The need is rounded up and the limit down, so the message never shows two equal numbers: one
    // byte over a limit of 256 MB reads as 257 against 256.
    if (bytes > m_budget.maxBytes())
        return tr("%1 × %2 pixels would need %3 MB of memory: an image may take up to %4 MB.")
            .arg(chosen.width())
            .arg(chosen.height())
            .arg((bytes + (1 << 20) - 1) >> 20)
            .arg(m_budget.maxBytes() >> 20);
    return QString();
}

void QtDialogNew::accept()
{
    // Enter in a spin box, or a caller, can ask to accept while the size is refused.
    if (!refusal().isEmpty()) {
        // Brings the reason line and the OK button up to date while the dialog stays open.
        check();
        return;
    }
    QDialog::accept();
}

void QtDialogNew::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Typing replaces the offered width instead of adding to it.
    m_width->setFocus();
    m_width->selectAll();
}

void QtDialogNew::check()
{
    const QString why = refusal();
    m_reason->setText(why);
    m_reason->setVisible(!why.isEmpty());
    m_ok->setEnabled(why.isEmpty());
}
