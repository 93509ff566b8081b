#include "QtToolPolygon.h"

#include "QtBrush.h"
#include "QtPen.h"

#include <QMouseEvent>
#include <QPainter>

QtToolPolygon::QtToolPolygon(QtWidgetImage *canvas, QtBrush *brush, QtPen *pen)
    : QtTool(canvas)
    , m_brush(brush)
    , m_pen(pen)
{
    setObjectName(QStringLiteral("QtToolPolygon"));
}

void QtToolPolygon::mousePressEvent(QMouseEvent *event)
{
    m_current = imagePosition(event);
    m_points.append(m_current);
    if (!(event->modifiers() & Qt::ControlModifier)) {
        m_drawing = true;
        updatePreview();
        return;
    }
    // The click's vertex is now a fixed one, so the polygon drawn is the one last previewed with the cursor
    // at this point.
    m_drawing = false;
    commitPreview();
    m_points.clear();
}

void QtToolPolygon::mouseMoveEvent(QMouseEvent *event)
{
    m_current = imagePosition(event);
    if (m_drawing)
        updatePreview();
}

void QtToolPolygon::paint(QPainter *painter)
{
    if (m_drawing)
        paintPreview(painter);
}

void QtToolPolygon::draw(QPainter *painter)
{
    const QPolygonF polygon = shape();
    m_rect = polygon.boundingRect();
    fillThenOutline(
        painter, m_brush, m_pen, m_rect, [&polygon](QPainter *p) { p->drawPolygon(polygon, Qt::OddEvenFill); });
}

QRectF QtToolPolygon::drawBounds() const
{
    // A miter join at a sharp vertex reaches out up to the miter limit times the pen width, twice the width by
    // default, beyond what a cap or a blunt join adds.
    const Qt::PenJoinStyle join = m_pen->joinStyle();
    const qreal reach = join == Qt::MiterJoin || join == Qt::SvgMiterJoin ? qMax<qreal>(1.0, m_pen->miterLimit()) : 1.0;
    return footprint(shape().boundingRect(), m_pen->widthF() * reach);
}

QPolygonF QtToolPolygon::shape() const
{
    if (!m_drawing)
        return m_points;
    QPolygonF polygon(m_points);
    polygon.append(m_current);
    return polygon;
}
