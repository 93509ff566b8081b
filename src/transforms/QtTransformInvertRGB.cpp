/*
 * Inverts the colour channels through ImageChannels::inverted with InvertRgb, once fits() accepts
 * the source's size and format; otherwise the result is a null image.
 */
#include "QtTransformInvertRGB.h"

#include "ImageChannels.h"

QtTransformInvertRGB::QtTransformInvertRGB(QtWidgetImage *widgetImage)
    : QtTransform(widgetImage)
{
}

QString QtTransformInvertRGB::title() const { return tr("Invert RGB"); }

QImage QtTransformInvertRGB::compute(const QImage &source, RowBandRunner *runner)
{
    if (!fits(source.size(), source.format()))
        return QImage();
    return ImageChannels::inverted(source, QImage::InvertRgb, runner);
}
