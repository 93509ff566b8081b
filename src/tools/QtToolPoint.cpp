/*
 * Draws a freehand stroke segment by segment, repaints just the area of each new segment, and
 * records the stroke on release.
 */
#include "QtToolPoint.h"

#include "QtWidgetImage.h"

#include <QPainter>

QtToolPoint::QtToolPoint(QtWidgetImage *canvas, QtPen *pen)
    : QtToolStroke(canvas, pen)
{
    setObjectName(QStringLiteral("QtToolPoint"));
}

void QtToolPoint::mousePressEvent(QMouseEvent *event) { beginStroke(event); }

void QtToolPoint::mouseReleaseEvent(QMouseEvent *event)
{
    if (!finishStroke(event))
        return;
    // The commit needs m_stroke and the overlay as drawn, so it comes before clearStroke(). A null
    // area would make commit() take the whole layer.
    commitOverlay(m_stroke);
    clearStroke();
}

void QtToolPoint::paint(QPainter *painter)
{
    if (m_drawing && !m_stroke.isEmpty())
        paintOverlay(painter, QRectF(m_stroke));
}

void QtToolPoint::draw(QPainter *painter)
{
    const QLine segment(truncated(m_last), truncated(m_current));
    painter->drawLines(&segment, 1);
    canvas()->updateImageRect(QRectF(addSegment(segment.p1(), segment.p2())));
}
