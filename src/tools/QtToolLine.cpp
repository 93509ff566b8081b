/*
 * Draws one segment between the drag's two ends with the pen, leaving preview and commit to
 * QtToolDrag.
 */
#include "QtToolLine.h"

#include "QtPen.h"

#include <QPainter>

QtToolLine::QtToolLine(QtWidgetImage *canvas, QtPen *pen)
    : QtToolDrag(canvas, pen)
{
    setObjectName(QStringLiteral("QtToolLine"));
}

void QtToolLine::draw(QPainter *painter)
{
    m_pen->applyTo(painter);
    const QLineF line(m_start, m_end);
    painter->drawLines(&line, 1);
}
