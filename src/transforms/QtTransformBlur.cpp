#include "QtTransformBlur.h"

#include "BlurImage.h"

QtTransformBlur::QtTransformBlur(QtWidgetImage *widgetImage)
    : QtTransform(widgetImage)
{
}

void QtTransformBlur::setRadius(double radius) { m_radius = radius; }

double QtTransformBlur::radius() const { return m_radius; }

QString QtTransformBlur::title() const { return tr("Blur"); }

QImage QtTransformBlur::compute(const QImage &source, RowBandRunner *)
{
    // The source with its repeated edges, the effect's own buffer of at least that size, and the result.
    if (!fits(BlurImage::paddedSize(source.size(), m_radius), BlurImage::paddedFormat(source), 3))
        return QImage();
    return BlurImage::blur(source, m_radius);
}
