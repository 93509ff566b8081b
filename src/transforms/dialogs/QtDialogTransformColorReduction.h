#pragma once

#include "QtDialogTransformPreview.h"

class QSlider;

/// "Color reduction": the reduction factor on a slider from 2 to 255 (kept between uses) and a live
/// preview.
class QtDialogTransformColorReduction : public QtDialogTransformPreview {
    Q_OBJECT
public:
    explicit QtDialogTransformColorReduction(QWidget *parent);

    /// The current image (not owned); refreshes the preview.
    void setImage(const QImage *image);
    int factor() const;
    QSlider *factorSlider() const;

protected:
    void computePreview(const QImage &shown, const PreviewSampling &sampling, QImage *into) override;

private:
    QSlider *m_factorSlider;
};
