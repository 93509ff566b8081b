/*
 * Swaps red and blue through ImageChannels::rgbSwapped, once fits() accepts the source's size and
 * format; otherwise the result is a null image.
 */
#include "QtTransformRGB2BGR.h"

#include "ImageChannels.h"

QtTransformRGB2BGR::QtTransformRGB2BGR(QtWidgetImage *widgetImage)
    : QtTransform(widgetImage)
{
}

QString QtTransformRGB2BGR::title() const { return tr("RGB to BGR"); }

QImage QtTransformRGB2BGR::compute(const QImage &source, RowBandRunner *runner)
{
    if (!fits(source.size(), source.format()))
        return QImage();
    return ImageChannels::rgbSwapped(source, runner);
}
