#pragma once

#include "CombineSampler.h"
#include "QtDialogTransformPreview.h"

class QDoubleSpinBox;

/// "Combine": the opacity of the current image (kept between uses) and a live preview of the second image
/// blended over it. The preview shows the result as it will be recorded (32-bit ARGB from a transparent
/// start).
class QtDialogTransformCombine : public QtDialogTransformPreview {
    Q_OBJECT
public:
    explicit QtDialogTransformCombine(QWidget *parent);

    /// The current image (not owned); stored only.
    void setImage(const QImage *image);
    /// The image to blend in (not owned, may be empty); refreshes the preview.
    void setSecondImage(const QImage *image);
    const QImage *secondImage() const;
    double opacity() const;
    QDoubleSpinBox *opacitySpinBox() const;

protected:
    QImage::Format resultFormat(const QImage &image) const override;
    bool previewReady() const override;
    void computePreview(const QImage &shown, const PreviewSampling &sampling, QImage *into) override;

private:
    QDoubleSpinBox *m_opacitySpinBox;
    const QImage *m_secondImage = nullptr;
    CombineSampler m_sampler;
};
