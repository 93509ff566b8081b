#pragma once

#include "QtDialogTransform.h"

class QDoubleSpinBox;

/// "Rotate": the angle in degrees, counter-clockwise, 0.0 to 360.0 with one decimal; 45 at first.
class QtDialogTransformRotate : public QtDialogTransform {
    Q_OBJECT
public:
    explicit QtDialogTransformRotate(QWidget *parent);

    double angle() const;
    QDoubleSpinBox *angleBox() const;

private:
    QDoubleSpinBox *m_angle;
};
