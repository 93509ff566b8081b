/*
 * Converts the image to the format given to setFormat(), after checking the choice, the budget and
 * the room, in that order.
 */
#include "QtTransformFormat.h"

#include "ImageChannels.h"

QtTransformFormat::QtTransformFormat(QtWidgetImage *widgetImage)
    : QtTransform(widgetImage)
{
}

void QtTransformFormat::setFormat(QImage::Format format) { m_format = format; }

QImage::Format QtTransformFormat::format() const { return m_format; }

QString QtTransformFormat::title() const { return tr("Format"); }

QImage QtTransformFormat::compute(const QImage &source, RowBandRunner *runner)
{
    // Format_Invalid is the value until setFormat() is called and NImageFormats is one past the
    // last format, so neither may reach the checks below.
    if (m_format <= QImage::Format_Invalid || m_format >= QImage::NImageFormats)
        return refuse(tr("No pixel format was chosen."));
    if (!withinBudget(source.size(), m_format))
        return QImage();
    // Conversions through an intermediate 32-bit image need room for it as well.
    if (!fits(source.size(), m_format) || !fits(source.size(), QImage::Format_ARGB32))
        return QImage();
    return ImageChannels::converted(source, m_format, runner);
}
