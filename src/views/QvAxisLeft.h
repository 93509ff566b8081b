#pragma once

#include "QvAxis.h"

/// The vertical axis: values grow upwards along the left edge of the plot area.
class QvAxisLeft : public QvAxis {
    Q_OBJECT
public:
    explicit QvAxisLeft(QtChart *parent);

    double toPixel(double value) const override;
    double toValue(double pixel) const override;
    /// Ticks point left from the left edge with the value reading upwards beside them.
    void draw(QPainter *painter) override;
};
