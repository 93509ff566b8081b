/*
 * Asks for a blur radius in one spin box and gives it to the caller through radius().
 */
#include "QtDialogTransformBlur.h"

#include <QDoubleSpinBox>
#include <QGridLayout>

QtDialogTransformBlur::QtDialogTransformBlur(QWidget *parent)
    : QtDialogTransform(parent, tr("Blur"))
    , m_radius(new QDoubleSpinBox(this))
{
    setObjectName(QStringLiteral("QtDialogTransformBlur"));
    m_radius->setDecimals(1);
    m_radius->setRange(1.0, 100.0);
    m_radius->setSuffix(QStringLiteral(" [px]"));
    m_radius->setAlignment(Qt::AlignRight);
    m_radius->setValue(5.0);
    addRow(settingsGrid(), 0, tr("Radius:"), m_radius, tr("Radius for the blur algorithm"));
    finish();
}

// With one decimal in the box just the lowest setting is raised: 1.0 gives 1.01, while 1.1 passes
// through unchanged.
double QtDialogTransformBlur::radius() const { return qMax(m_radius->value(), 1.01); }

QDoubleSpinBox *QtDialogTransformBlur::radiusBox() const { return m_radius; }
