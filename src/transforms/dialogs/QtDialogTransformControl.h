#pragma once

#include "ColorControl.h"
#include "QtDialogTransformPreview.h"

class QTabWidget;
class QtSliderControl;

/// "Control": one tab per colour model ("Cmyk", "Hsl", "Hsv", "Rgb"), four centred sliders on each, and a
/// live preview. Only the current tab's sliders count; the others keep their positions. The alpha sliders
/// are greyed out for images without alpha channel (their values are still read).
class QtDialogTransformControl : public QtDialogTransformPreview {
    Q_OBJECT
public:
    enum Slider {
        Black,
        Cyan,
        Magenta,
        Yellow,
        HslAlpha,
        HslHue,
        HslLightness,
        HslSaturation,
        HsvAlpha,
        HsvHue,
        HsvSaturation,
        HsvValue,
        RgbAlpha,
        RgbBlue,
        RgbGreen,
        RgbRed,
        SliderCount
    };

    explicit QtDialogTransformControl(QWidget *parent);
    ~QtDialogTransformControl() override;

    /// The current image (not owned): enables the alpha sliders as it has alpha and refreshes the preview.
    void setImage(const QImage *image);
    /// The model of the current tab: 0 CMYK, 1 HSL, 2 HSV, 3 RGB.
    int model() const;
    /// The offsets of model(), each slider value × 0.01; the other models' offsets are 0.
    ColorControl::Offsets offsets() const;

    QtSliderControl *slider(Slider slider) const;
    QTabWidget *tabWidget() const;

protected:
    void computePreview(const QImage &shown, const PreviewSampling &sampling, QImage *into) override;

private:
    QTabWidget *m_tabWidget;
    QtSliderControl *m_sliders[SliderCount];
    ColorControl m_control;
    // The shown pixels in the model's components, for the shown pixels of m_modelColorsVersion.
    std::vector<ColorControl::ModelColor> m_modelColors;
    quint64 m_modelColorsVersion = 0;
    int m_modelColorsModel = -1;
};
