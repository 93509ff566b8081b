/*
 * Builds four number boxes in one loop and reads the margins back from them. The index ties the
 * parts together: 0 is left, 1 right, 2 top and 3 bottom in labels, help texts, grid rows and
 * accessors, so a new order has to be made in all of them.
 */
#include "QtDialogTransformTrim.h"

#include <QGridLayout>
#include <QSpinBox>
#include <limits>

QtDialogTransformTrim::QtDialogTransformTrim(QWidget *parent)
    : QtDialogTransform(parent, tr("Trim"))
{
    setObjectName(QStringLiteral("QtDialogTransformTrim"));
    const QString labels[] = { tr("From left:"), tr("From right:"), tr("From top:"), tr("From bottom:") };
    const QString help[] = { tr("Pixels to be trimmed from the left"), tr("Pixels to be trimmed from the right"),
        tr("Pixels to be trimmed from the top"), tr("Pixels to be trimmed from the bottom") };
    QGridLayout *grid = settingsGrid();
    for (int i = 0; i < 4; ++i) {
        m_boxes[i] = new QSpinBox(this);
        // Without a range of its own a QSpinBox stops at 99.
        m_boxes[i]->setRange(0, std::numeric_limits<int>::max());
        m_boxes[i]->setSuffix(QStringLiteral(" [px]"));
        m_boxes[i]->setAlignment(Qt::AlignRight);
        m_boxes[i]->setValue(0);
        addRow(grid, i, labels[i], m_boxes[i], help[i]);
    }
    finish();
}

int QtDialogTransformTrim::left() const { return m_boxes[0]->value(); }
int QtDialogTransformTrim::right() const { return m_boxes[1]->value(); }
int QtDialogTransformTrim::top() const { return m_boxes[2]->value(); }
int QtDialogTransformTrim::bottom() const { return m_boxes[3]->value(); }
// The index goes straight into the array, so it has to be 0 to 3.
QSpinBox *QtDialogTransformTrim::spinBox(int index) const { return m_boxes[index]; }
