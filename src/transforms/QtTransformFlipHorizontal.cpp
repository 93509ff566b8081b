/*
 * Mirrors the image left to right through ImageGeometry::mirrored, but first asks fits() about the
 * source's own size and format; a no gives a null image.
 */
#include "QtTransformFlipHorizontal.h"

#include "ImageGeometry.h"

QtTransformFlipHorizontal::QtTransformFlipHorizontal(QtWidgetImage *widgetImage)
    : QtTransform(widgetImage)
{
}

QString QtTransformFlipHorizontal::title() const { return tr("Flip horizontal"); }

QImage QtTransformFlipHorizontal::compute(const QImage &source, RowBandRunner *runner)
{
    if (!fits(source.size(), source.format()))
        return QImage();
    return ImageGeometry::mirrored(source, true, false, runner);
}
