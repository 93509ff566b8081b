#pragma once

#include "ColorControl.h"
#include "QtTransform.h"

/// Colour control: the four components of one colour model (CMYK, HSL, HSV or RGB) of every pixel moved by
/// offsets from -1 to 1 and clamped (ColorControl), in row bands of QtTransformControlRunnable. The
/// result keeps the source's size and PixelRows::resultFormat; CMYK makes every pixel opaque.
class QtTransformControl : public QtTransform {
    Q_OBJECT
public:
    explicit QtTransformControl(QtWidgetImage *widgetImage);

    void setModel(int model);
    int model() const;
    /// All twelve offsets at once; a model reads only its own four.
    void setOffsets(const ColorControl::Offsets &offsets);
    ColorControl::Offsets offsets() const;
    QString title() const override;

    /// Writes every pixel of target (the source's size, PixelRows::resultFormat(source)) in row bands run
    /// by `runner` (the plain runner when null). False when the run was cancelled.
    bool process(const QImage &source, QImage *target, RowBandRunner *runner = nullptr) const;

    double alpha = 0.0;
    double black = 0.0;
    double blue = 0.0;
    double cyan = 0.0;
    double green = 0.0;
    double hue = 0.0;
    double lightness = 0.0;
    double magenta = 0.0;
    double red = 0.0;
    double saturation = 0.0;
    double value = 0.0;
    double yellow = 0.0;

protected:
    QImage compute(const QImage &source, RowBandRunner *runner) override;

private:
    int m_model = ColorControl::Cmyk;
};
