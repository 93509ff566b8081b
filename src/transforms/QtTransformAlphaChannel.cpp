/*
 * Converts the current image to ARGB32 with the given runner, after checking that a result of that
 * size fits into memory.
 */
#include "QtTransformAlphaChannel.h"

#include "ImageChannels.h"

QtTransformAlphaChannel::QtTransformAlphaChannel(QtWidgetImage *widgetImage)
    : QtTransform(widgetImage)
{
}

QString QtTransformAlphaChannel::title() const { return tr("Add alpha channel"); }

QImage QtTransformAlphaChannel::compute(const QImage &source, RowBandRunner *runner)
{
    if (!fits(source.size(), QImage::Format_ARGB32))
        return QImage();
    return ImageChannels::converted(source, QImage::Format_ARGB32, runner);
}
