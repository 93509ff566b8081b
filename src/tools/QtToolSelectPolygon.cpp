/*
 * Builds a polygon in image coordinates from clicks, then lets it be reshaped by its handles or
 * moved as a whole. While it is being drawn, m_last serves as the cursor's vertex and joins
 * m_points just for painting; once it is placed, drags change m_points itself. A handle and its
 * vertex share an index, so a press that adds one adds the other.
 */
#include "QtToolSelectPolygon.h"

#include "QvItemMarkSquare.h"

#include <QMouseEvent>
#include <QPainter>

QtToolSelectPolygon::QtToolSelectPolygon(QtWidgetImage *canvas, QtPen *pen)
    : QtToolSelect(canvas, pen)
{
    setObjectName(QStringLiteral("QtToolSelectPolygon"));
}

QPolygonF QtToolSelectPolygon::points() const { return m_points; }

void QtToolSelectPolygon::setPoints(const QPolygonF &points)
{
    m_points = points;
    shapeChanged();
    updateSelection();
}

void QtToolSelectPolygon::pressShape(QMouseEvent *event)
{
    if (!m_placed) {
        m_points.append(m_last);
        m_handles.push_back(newHandle());
        setPlaced(event->modifiers().testFlag(Qt::ControlModifier));
    }
    shapeChanged();
    updateSelection();
}

void QtToolSelectPolygon::mouseMoveEvent(QMouseEvent *event)
{
    m_last = imagePosition(event);
    // Only the rubber band follows the cursor.
    if (m_drawing && !m_placed)
        updateSelection();
}

void QtToolSelectPolygon::mouseDragEvent(QMouseEvent *event)
{
    if (!m_placed)
        return;
    const QPointF position = imagePosition(event);
    const int handle = hoveredHandle();
    if (handle >= 0 && handle < m_points.size()) {
        m_points[handle] = position;
    } else if (m_moving) {
        // Moves by the step since the last event; m_last then advances, or the next drag would
        // apply this step again.
        m_points.translate(position - m_last);
        m_last = position;
    }
    shapeChanged();
    updateSelection();
}

void QtToolSelectPolygon::mouseReleaseEvent(QMouseEvent *)
{
    m_moving = false;
    updateSelection();
}

void QtToolSelectPolygon::paint(QPainter *painter)
{
    const bool rubberBand = m_drawing && !m_placed;
    // The cursor's vertex stays in m_points only while the base class paints; left in, it would
    // become a real vertex at every repaint.
    if (rubberBand)
        m_points.append(m_last);
    QtToolSelect::paint(painter);
    if (rubberBand)
        m_points.removeLast();
    shapeChanged();
}

QRegion QtToolSelectPolygon::region() const { return QRegion(m_points.toPolygon(), Qt::OddEvenFill); }

void QtToolSelectPolygon::clearShape()
{
    m_points.clear();
    m_handles.clear();
}

void QtToolSelectPolygon::translateShape(const QPointF &offset) { m_points.translate(offset); }

QRectF QtToolSelectPolygon::shapeBounds() const
{
    // During paint() m_points may already end in m_last; a second copy leaves the bounds
    // unchanged.
    if (m_drawing && !m_placed) {
        QPolygonF withCursor(m_points);
        withCursor.append(m_last);
        return withCursor.boundingRect();
    }
    return m_points.boundingRect();
}

void QtToolSelectPolygon::drawShape(QPainter *painter, double sx, double sy) const
{
    QPolygonF local;
    local.reserve(m_points.size());
    // Vertices are taken relative to the selection's corner before scaling: with m_rect at (10, 5)
    // and a scale of 2, (12, 7) becomes (4, 4).
    for (const QPointF &point : m_points)
        local.append(QPointF((point.x() - m_rect.x()) * sx, (point.y() - m_rect.y()) * sy));
    painter->drawPolygon(local, Qt::OddEvenFill);
}

QVector<QPointF> QtToolSelectPolygon::handlePositions(const QRectF &) const
{
    const QPointF scale = canvasScale();
    QVector<QPointF> positions;
    for (const QPointF &point : m_points)
        positions.append(QPointF(point.x() * scale.x(), point.y() * scale.y()));
    return positions;
}
