#include "QtToolLine.h"

#include "QtPen.h"

#include <QPainter>

QtToolLine::QtToolLine(QtWidgetImage *canvas, QtPen *pen)
    : QtTool(canvas)
    , m_pen(pen)
{
    setObjectName(QStringLiteral("QtToolLine"));
}

void QtToolLine::mousePressEvent(QMouseEvent *event)
{
    m_drawing = true;
    m_start = m_end = imagePosition(event);
    updatePreview();
}

void QtToolLine::mouseDragEvent(QMouseEvent *event)
{
    if (!m_drawing)
        return;
    m_end = imagePosition(event);
    updatePreview();
}

void QtToolLine::mouseReleaseEvent(QMouseEvent *)
{
    if (!m_drawing)
        return;
    // The last drag may not have been painted yet.
    renderPreview();
    commitOverlay();
    clearOverlay(m_lastPreview);
    m_lastPreview = QRect();
    m_drawing = false;
}

void QtToolLine::paint(QPainter *painter)
{
    if (m_drawing)
        paintPreview(painter);
}

void QtToolLine::draw(QPainter *painter)
{
    m_pen->applyTo(painter);
    const QLineF line(m_start, m_end);
    painter->drawLines(&line, 1);
}

QRectF QtToolLine::drawBounds() const { return footprint(QRectF(m_start, m_end), m_pen->widthF()); }
