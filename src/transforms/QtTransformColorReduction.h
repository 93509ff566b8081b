#pragma once

#include "QtTransform.h"

/// Colour reduction: red, green and blue of every pixel quantised to factor + 1 levels
/// (ColorReduction::reduce), every pixel made opaque, in row bands of QtTransformColorReductionRunnable.
/// The result keeps the source's size and PixelRows::resultFormat.
class QtTransformColorReduction : public QtTransform {
    Q_OBJECT
public:
    explicit QtTransformColorReduction(QtWidgetImage *widgetImage);
    void setFactor(int factor);
    int factor() const;
    QString title() const override;

    /// Writes every pixel of target (the source's size, PixelRows::resultFormat(source)) in row bands run
    /// by `runner` (the plain runner when null). False when the run was cancelled.
    bool process(const QImage &source, QImage *target, RowBandRunner *runner = nullptr) const;

protected:
    QImage compute(const QImage &source, RowBandRunner *runner) override;

private:
    int m_factor = 255;
};
