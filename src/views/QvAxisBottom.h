#pragma once

#include "QvAxis.h"

/// The horizontal axis: values grow to the right along the bottom edge of the plot area.
class QvAxisBottom : public QvAxis {
    Q_OBJECT
public:
    explicit QvAxisBottom(QtChart *parent);

    double toPixel(double value) const override;
    double toValue(double pixel) const override;
    /// Ticks hang down from the bottom edge with the value centred below them.
    void draw(QPainter *painter) override;
};
