#pragma once

#include "QtDialogTransform.h"

class QSpinBox;

/// "Noise": the radius of the median window, 1 to 100 pixels, kept between uses.
class QtDialogTransformNoise : public QtDialogTransform {
    Q_OBJECT
public:
    explicit QtDialogTransformNoise(QWidget *parent);
    int radius() const;
    QSpinBox *radiusBox() const;

private:
    QSpinBox *m_radius;
};
