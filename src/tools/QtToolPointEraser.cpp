#include "QtToolPointEraser.h"

#include "ComposeLayer.h"
#include "EraseLayer.h"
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

void QtToolPointEraser::mousePressEvent(QMouseEvent *event)
{
    beginStroke(event);
    // The stroke edits this new state in place, so the whole stroke is one undo step.
    // Mono and indexed pixels cannot become transparent: such an image is erased in ARGB32.
    const QtImage *current = canvas()->currentImage();
    const QImage state = ComposeLayer::paintableFormat(*current) == current->format()
        ? current->copy()
        : current->convertToFormat(QImage::Format_ARGB32);
    // Without memory for the state nothing is recorded and the stroke erases nothing.
    if (!canvas()->pushImage(state)) {
        m_drawing = false;
        return;
    }
    m_target = canvas()->currentImage();
}

void QtToolPointEraser::mouseReleaseEvent(QMouseEvent *event)
{
    if (finishStroke(event))
        clearStroke();
}

void QtToolPointEraser::draw(QPainter *painter)
{
    const QPoint from = truncated(m_last);
    const QPoint to = truncated(m_current);
    if (from == to) {
        painter->drawPoints(&from, 1);
    } else {
        const QLine segment(from, to);
        painter->drawLines(&segment, 1);
    }
    // Earlier segments have done their erasing, so only this segment's area needs scanning.
    const QRect area = addSegment(from, to);
    // An undo in the middle of the stroke must not let it reach into an older state.
    QtImage *image = canvas()->currentImage();
    if (image && image == m_target)
        EraseLayer::erase(*image, *overlay(), area);
    canvas()->updateImageRect(QRectF(area));
}
