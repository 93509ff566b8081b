#pragma once

#include "QtDialogTransform.h"

class QDoubleSpinBox;

/// "Blur": the blur radius, 1.0 to 100.0 pixels, kept between uses.
class QtDialogTransformBlur : public QtDialogTransform {
    Q_OBJECT
public:
    explicit QtDialogTransformBlur(QWidget *parent);
    /// The spin box value, at least 1.01: the toolkit's effect does not blur at a radius of 1.
    double radius() const;
    QDoubleSpinBox *radiusBox() const;

private:
    QDoubleSpinBox *m_radius;
};
