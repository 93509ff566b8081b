/*
 * Blurs the current image through BlurImage once the memory checks pass; the radius also decides
 * the size of the working image that is checked.
 */
#include "QtTransformBlur.h"

#include "BlurImage.h"

QtTransformBlur::QtTransformBlur(QtWidgetImage *widgetImage)
    : QtTransform(widgetImage)
{
}

void QtTransformBlur::setRadius(double radius) { m_radius = radius; }

double QtTransformBlur::radius() const { return m_radius; }

QString QtTransformBlur::title() const { return tr("Blur"); }

// The second check is skipped when the first refuses, so the recorded reason belongs to the first
// one that failed.
QImage QtTransformBlur::compute(const QImage &source, RowBandRunner *runner)
{
    // The result and a converted source, then the working image.
    if (!fits(source.size(), QImage::Format_ARGB32_Premultiplied, 2)
        || !fits(BlurImage::workingSize(source.size(), m_radius), QImage::Format_ARGB32_Premultiplied))
        return QImage();
    return BlurImage::blur(source, m_radius, runner);
}
