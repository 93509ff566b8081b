#pragma once

#include "QtTransform.h"

/// Combine: a second image painted unscaled at (0, 0) over the current one with the painter's opacity
/// 1 - opacity (opacity is the current image's share), from a transparent start in 32-bit ARGB
/// (CombineImages). A second image that is missing or empty leaves the current image alone, converted. A
/// result beyond the budget of opening is refused.
class QtTransformCombine : public QtTransform {
    Q_OBJECT
public:
    explicit QtTransformCombine(QtWidgetImage *widgetImage);
    /// The image to blend in; not owned, and only read while the transform computes.
    void setSecondImage(const QImage *image);
    const QImage *secondImage() const;
    void setOpacity(double opacity);
    double opacity() const;
    QString title() const override;

    /// One painter on target: first at (0, 0), then second at (0, 0) with opacity 1 - opacity.
    void paint(const QImage &first, const QImage &second, QImage *target) const;

protected:
    QImage compute(const QImage &source, RowBandRunner *runner) override;

private:
    const QImage *m_secondImage = nullptr;
    double m_opacity = 0.5;
};
