#pragma once

#include "QtTransform.h"

/// Blur as the toolkit's graphics blur effect draws it (BlurImage), in row bands; the result keeps the source's size
/// and PixelRows::resultFormat.
class QtTransformBlur : public QtTransform {
    Q_OBJECT
public:
    explicit QtTransformBlur(QtWidgetImage *widgetImage);
    void setRadius(double radius);
    double radius() const;
    QString title() const override;

protected:
    QImage compute(const QImage &source, RowBandRunner *runner) override;

private:
    double m_radius = 5.0;
};
