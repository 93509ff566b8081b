#include "QtDialogTransformRotate.h"

#include <QDoubleSpinBox>
#include <QGridLayout>

QtDialogTransformRotate::QtDialogTransformRotate(QWidget *parent)
    : QtDialogTransform(parent, tr("Rotate"))
    , m_angle(new QDoubleSpinBox(this))
{
    setObjectName(QStringLiteral("QtDialogTransformRotate"));
    m_angle->setDecimals(1);
    m_angle->setRange(0.0, 360.0);
    m_angle->setSuffix(QStringLiteral(" [°]"));
    m_angle->setAlignment(Qt::AlignRight);
    m_angle->setValue(45.0);
    addRow(settingsGrid(), 0, tr("Angle:"), m_angle, tr("Angle to be rotated"));
    finish();
}

double QtDialogTransformRotate::angle() const { return m_angle->value(); }

QDoubleSpinBox *QtDialogTransformRotate::angleBox() const { return m_angle; }
