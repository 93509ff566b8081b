#include "QtTransformBlur.h"

#include "BlurImage.h"
#include "PixelRows.h"

QtTransformBlur::QtTransformBlur(QtWidgetImage *widgetImage)
    : QtTransform(widgetImage)
{
}

void QtTransformBlur::setRadius(double radius) { m_radius = radius; }

double QtTransformBlur::radius() const { return m_radius; }

QString QtTransformBlur::title() const { return tr("Blur"); }

QImage QtTransformBlur::compute(const QImage &source, RowBandRunner *)
{
    // The pixmap of the source, the effect's own buffer and the result.
    if (!fits(source.size(), PixelRows::resultFormat(source), 3))
        return QImage();
    return BlurImage::blur(source, m_radius);
}
