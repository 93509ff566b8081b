/*
 * Erases directly in a recorded state while the stroke is drawn. The press records that state and
 * keeps it as m_target; each segment then erases its own area there through the overlay, and the
 * release records nothing more. Before each use m_target is compared with the canvas's current
 * image, so the stroke stops changing pixels once another image is current.
 */
#include "QtToolPointEraser.h"

#include "ComposeLayer.h"
#include "EraseLayer.h"
#include "QtImageList.h"
#include "QtPen.h"
#include "QtWidgetImage.h"

#include <QPainter>

QtToolPointEraser::QtToolPointEraser(QtWidgetImage *canvas, QtPen *pen)
    : QtToolStroke(canvas, pen)
{
    setObjectName(QStringLiteral("QtToolPointEraser"));
}

QRect QtToolPointEraser::segmentArea(const QPoint &from, const QPoint &to, const QPen &pen)
{
    return footprint(QRectF(from, to), pen.widthF());
}

QImage::Format QtToolPointEraser::erasingFormat(const QImage &image)
{
    // Formats a painter cannot draw on become ARGB32, which has an alpha channel.
    return ComposeLayer::paintableFormat(image) == image.format() ? image.format() : QImage::Format_ARGB32;
}

void QtToolPointEraser::mousePressEvent(QMouseEvent *event)
{
    beginStroke(event);
    const QtImage *current = canvas()->currentImage();
    // A format that is kept can be edited in place; otherwise the converted copy is pushed as the
    // new state and becomes the target.
    if (erasingFormat(*current) == current->format()) {
        m_target = recordInPlace();
    } else if (canvas()->pushImage(current->convertToFormat(erasingFormat(*current)), historyLabel())) {
        m_target = canvas()->currentImage();
    } else {
        m_target = nullptr;
    }
    // Nothing was recorded, so there is no state this stroke may change.
    if (!m_target)
        m_drawing = false;
}

void QtToolPointEraser::mouseReleaseEvent(QMouseEvent *event)
{
    if (finishStroke(event))
        clearStroke();
    // The stroke changed the current image in place since its press: those who follow the document (the
    // recovery snapshot) learn that it is done.
    if (m_target && canvas()->currentImage() == m_target)
        canvas()->updateUndoRedo();
    m_target = nullptr;
}

void QtToolPointEraser::draw(QPainter *painter)
{
    const QPoint from = truncated(m_last);
    const QPoint to = truncated(m_current);
    // A press without movement gives equal ends, such as (5, 5) twice, and is drawn as a point.
    if (from == to) {
        painter->drawPoints(&from, 1);
    } else {
        const QLine segment(from, to);
        painter->drawLines(&segment, 1);
    }
    // Earlier segments have done their erasing, so only this segment's area needs scanning.
    const QRect area = addSegment(from, to);
    if (m_target && canvas()->currentImage() == m_target) {
        if (QtImage *image = canvas()->editImageInPlace(area))
            EraseLayer::erase(*image, *overlay(), area);
    }
    canvas()->updateImageRect(QRectF(area));
}
