/*
 * Asks for a whole-number radius in one spin box and gives it to the caller through radius().
 */
#include "QtDialogTransformNoise.h"

#include <QGridLayout>
#include <QSpinBox>

QtDialogTransformNoise::QtDialogTransformNoise(QWidget *parent)
    : QtDialogTransform(parent, tr("Noise"))
    , m_radius(new QSpinBox(this))
{
    setObjectName(QStringLiteral("QtDialogTransformNoise"));
    m_radius->setRange(1, 100);
    m_radius->setSuffix(QStringLiteral(" [px]"));
    m_radius->setAlignment(Qt::AlignRight);
    m_radius->setValue(2);
    addRow(settingsGrid(), 0, tr("Radius:"), m_radius, tr("Radius for the blur algorithm"));
    finish();
}

// The box's range bounds the result to 1 to 100; it is 2 until the value is changed.
int QtDialogTransformNoise::radius() const { return m_radius->value(); }

QSpinBox *QtDialogTransformNoise::radiusBox() const { return m_radius; }
