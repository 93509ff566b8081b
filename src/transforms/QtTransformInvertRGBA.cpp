/*
 * Inverts the colour channels and alpha through ImageChannels::inverted with InvertRgba, once
 * fits() accepts the source's size and format; otherwise the result is a null image.
 */
#include "QtTransformInvertRGBA.h"

#include "ImageChannels.h"

QtTransformInvertRGBA::QtTransformInvertRGBA(QtWidgetImage *widgetImage)
    : QtTransform(widgetImage)
{
}

QString QtTransformInvertRGBA::title() const { return tr("Invert RGBA"); }

QImage QtTransformInvertRGBA::compute(const QImage &source, RowBandRunner *runner)
{
    if (!fits(source.size(), source.format()))
        return QImage();
    return ImageChannels::inverted(source, QImage::InvertRgba, runner);
}
