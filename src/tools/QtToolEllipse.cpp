/*
 * Draws the ellipse of the current drag; m_rect is refreshed on each draw, because the fill and
 * the outline both read it.
 */
#include "QtToolEllipse.h"

#include "QtBrush.h"

#include <QPainter>

QtToolEllipse::QtToolEllipse(QtWidgetImage *canvas, QtBrush *brush, QtPen *pen)
    : QtToolDrag(canvas, pen)
    , m_brush(brush)
{
    setObjectName(QStringLiteral("QtToolEllipse"));
}

void QtToolEllipse::draw(QPainter *painter)
{
    m_rect = spannedRect();
    fillThenOutline(painter, m_brush, m_pen, m_rect, [this](QPainter *p) { p->drawEllipse(m_rect); });
}
