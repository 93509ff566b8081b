/*
 * Mouse events here only move the two ends and ask for a repaint; the subclass's draw() runs
 * later, from paint() or from the commit on release.
 */
#include "QtToolDrag.h"

#include "QtPen.h"

QtToolDrag::QtToolDrag(QtWidgetImage *canvas, QtPen *pen)
    : QtTool(canvas)
    , m_pen(pen)
{
}

void QtToolDrag::mousePressEvent(QMouseEvent *event)
{
    m_drawing = true;
    m_start = m_end = imagePosition(event);
    updatePreview();
}

void QtToolDrag::mouseDragEvent(QMouseEvent *event)
{
    if (!m_drawing)
        return;
    m_end = imagePosition(event);
    updatePreview();
}

void QtToolDrag::mouseReleaseEvent(QMouseEvent *)
{
    if (!m_drawing)
        return;
    commitPreview();
    m_drawing = false;
}

void QtToolDrag::paint(QPainter *painter)
{
    if (m_drawing)
        paintPreview(painter);
}

// The ends may come in either order, since footprint() normalizes them; a pen 3 wide widens the
// area by 3 + 2 = 5 pixels a side.
QRectF QtToolDrag::drawBounds() const { return footprint(QRectF(m_start, m_end), m_pen->widthF()); }

QRectF QtToolDrag::spannedRect() const
{
    return QRectF(qMin(m_start.x(), m_end.x()), qMin(m_start.y(), m_end.y()), qAbs(m_start.x() - m_end.x()),
        qAbs(m_start.y() - m_end.y()));
}
