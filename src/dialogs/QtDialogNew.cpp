#include "QtDialogNew.h"

#include "DialogFrame.h"

#include <QSpinBox>

QtDialogNew::QtDialogNew(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("QtDialogNew"));
    setWindowTitle(tr("New"));
    QGridLayout *grid = DialogFrame::begin(this);
    auto makeSpinBox = [this] {
        auto *box = new QSpinBox(this);
        box->setAlignment(Qt::AlignRight);
        box->setRange(1, 2147483647);
        box->setSuffix(tr(" [px]"));
        box->setValue(500);
        return box;
    };
    m_width = makeSpinBox();
    m_height = makeSpinBox();
    DialogFrame::addRow(grid, 0, tr("Width:"), m_width, tr("Width for the new image"));
    DialogFrame::addRow(grid, 1, tr("Height:"), m_height, tr("Height for the new image"));
    DialogFrame::end(this, true);
}

QSize QtDialogNew::size() const { return QSize(m_width->value(), m_height->value()); }
