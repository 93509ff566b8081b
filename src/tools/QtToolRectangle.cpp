#include "QtToolRectangle.h"

#include "QtBrush.h"
#include "QtPen.h"

#include <QPainter>

QtToolRectangle::QtToolRectangle(QtWidgetImage *canvas, QtBrush *brush, QtPen *pen)
    : QtTool(canvas)
    , m_brush(brush)
    , m_pen(pen)
{
    setObjectName(QStringLiteral("QtToolRectangle"));
}

void QtToolRectangle::mousePressEvent(QMouseEvent *event)
{
    m_drawing = true;
    m_start = m_end = imagePosition(event);
    updatePreview();
}

void QtToolRectangle::mouseDragEvent(QMouseEvent *event)
{
    if (!m_drawing)
        return;
    m_end = imagePosition(event);
    updatePreview();
}

void QtToolRectangle::mouseReleaseEvent(QMouseEvent *)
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

void QtToolRectangle::paint(QPainter *painter)
{
    if (m_drawing)
        paintPreview(painter);
}

void QtToolRectangle::draw(QPainter *painter)
{
    // The same rectangle whichever way the user dragged (normalized() would differ in the last bit).
    m_rect = QRectF(qMin(m_start.x(), m_end.x()), qMin(m_start.y(), m_end.y()), qAbs(m_start.x() - m_end.x()),
        qAbs(m_start.y() - m_end.y()));
    const qreal radius = m_brush->radius();
    painter->setPen(Qt::NoPen);
    m_brush->applyTo(painter, m_rect);
    painter->drawRoundedRect(m_rect, radius, radius, Qt::AbsoluteSize);
    // The pen's applyTo comes second so the outline keeps the pen's own opacity and antialiasing.
    painter->setBrush(Qt::NoBrush);
    m_pen->applyTo(painter);
    painter->drawRoundedRect(m_rect, radius, radius, Qt::AbsoluteSize);
}

QRectF QtToolRectangle::drawBounds() const { return footprint(QRectF(m_start, m_end), m_pen->widthF()); }
