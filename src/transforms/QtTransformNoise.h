#pragma once

#include "QtTransform.h"

/// Noise reduction: every pixel takes the whole colour of the pixel of middle lightness in the square
/// window of side 2 × radius + 1 around it (NoiseReduction), in row bands of QtTransformNoiseRunnable.
/// The result has the source's size and PixelRows::resultFormat.
class QtTransformNoise : public QtTransform {
    Q_OBJECT
public:
    explicit QtTransformNoise(QtWidgetImage *widgetImage);
    void setRadius(int radius);
    int radius() const;
    QString title() const override;

protected:
    QImage compute(const QImage &source, RowBandRunner *runner) override;

private:
    int m_radius = 2;
};
