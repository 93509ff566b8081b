/*
 * Draws a rectangle or rounded rectangle over the area spanned by the drag, filling it before the
 * outline goes on top.
 */
#include "QtToolRectangle.h"

#include "QtBrush.h"

#include <QPainter>

QtToolRectangle::QtToolRectangle(QtWidgetImage *canvas, QtBrush *brush, QtPen *pen)
    : QtToolDrag(canvas, pen)
    , m_brush(brush)
{
    setObjectName(QStringLiteral("QtToolRectangle"));
}

void QtToolRectangle::draw(QPainter *painter)
{
    // Stored first because the lambda below reads `m_rect`.
    m_rect = spannedRect();
    const qreal radius = m_brush->radius();
    fillThenOutline(painter, m_brush, m_pen, m_rect,
        [this, radius](QPainter *p) { p->drawRoundedRect(m_rect, radius, radius, Qt::AbsoluteSize); });
}
