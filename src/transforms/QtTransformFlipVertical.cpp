/*
 * Mirrors the image top to bottom through ImageGeometry::mirrored, but first asks fits() about the
 * source's own size and format; a no gives a null image.
 */
#include "QtTransformFlipVertical.h"

#include "ImageGeometry.h"

QtTransformFlipVertical::QtTransformFlipVertical(QtWidgetImage *widgetImage)
    : QtTransform(widgetImage)
{
}

QString QtTransformFlipVertical::title() const { return tr("Flip vertical"); }

QImage QtTransformFlipVertical::compute(const QImage &source, RowBandRunner *runner)
{
    if (!fits(source.size(), source.format()))
        return QImage();
    return ImageGeometry::mirrored(source, false, true, runner);
}
