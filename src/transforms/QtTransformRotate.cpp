/*
 * Turns an image by the stored angle along one of two paths. Exact quarter turns go to
 * QuarterTurn, which moves pixels; all other angles go to ImageGeometry, which resamples and
 * crops. Either path checks the budget and fits before it makes the result.
 */
#include "QtTransformRotate.h"

#include "ImageChannels.h"
#include "ImageGeometry.h"
#include "QuarterTurn.h"

QtTransformRotate::QtTransformRotate(QtWidgetImage *widgetImage)
    : QtTransform(widgetImage)
{
}

void QtTransformRotate::setAngle(double angle) { m_angle = angle; }

QString QtTransformRotate::historyLabel(const QImage &) const { return tr("Rotate %1°").arg(m_angle); }

QString QtTransformRotate::title() const { return tr("Rotate"); }

bool QtTransformRotate::changesSize() const { return true; }

QImage QtTransformRotate::compute(const QImage &source, RowBandRunner *runner)
{
    // Angles of 0 and 360 give 0 quarters and so take the general path below.
    if (const int quarters = QuarterTurn::quartersOf(m_angle)) {
        // Whole quarter turns move pixels without resampling: nothing is cropped or converted.
        const QSize size = quarters == 2 ? source.size() : source.size().transposed();
        if (!withinBudget(size, source.format()) || !fits(size, source.format()))
            return QImage();
        return QuarterTurn::turned(source, quarters);
    }
    const QRect canvas = ImageGeometry::rotationCanvas(source.size(), m_angle);
    const QRect reach = ImageGeometry::rotationBounds(source.size(), m_angle);
    if (canvas.isEmpty())
        return refuse(
            tr("An image of %1 × %2 pixels is too large to be turned.").arg(source.width()).arg(source.height()));
    // Mono and indexed images are turned as 32-bit copies, so the checks below have to count with
    // that format and not with the smaller one of the source.
    const bool indexed = ImageChannels::isIndexed(source.format());
    const QImage::Format format
        = indexed ? (source.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32) : source.format();
    if (!withinBudget(ImageGeometry::rotatedSize(source.size(), m_angle), format))
        return QImage();
    // What gets touched: the rows the image reaches, and the 32-bit copy of a mono or indexed image.
    if (!fits(QSize(canvas.width(), reach.height()), format) || (indexed && !fits(source.size(), format, 2)))
        return QImage();
    // The outcome tells a turn that was cropped to nothing, which gets a message, from other
    // results, which are passed on as they are, null included.
    ImageGeometry::RotateOutcome outcome;
    const QImage turned = ImageGeometry::rotated(source, m_angle, runner, &outcome);
    if (outcome == ImageGeometry::NothingLeft)
        return refuse(tr("Nothing would be left: every pixel of the turned image has the colour of the "
                         "background, which is cropped away."));
    return turned;
}
