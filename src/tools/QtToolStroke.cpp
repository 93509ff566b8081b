/*
 * Carries a stroke from beginStroke() through drags to finishStroke(), calling the subclass's
 * draw() for the piece between m_last and m_current. Subclasses report touched areas through
 * addSegment(), and clearStroke() wipes just their union.
 */
#include "QtToolStroke.h"

#include "QtPen.h"

#include <QPainter>

QtToolStroke::QtToolStroke(QtWidgetImage *canvas, QtPen *pen)
    : QtTool(canvas)
    , m_pen(pen)
    , m_painter(std::make_unique<QPainter>(overlay()))
{
}

// Defined here because unique_ptr needs the complete QPainter to delete it.
QtToolStroke::~QtToolStroke() = default;

QPoint QtToolStroke::truncated(const QPointF &point) { return QPoint(int(point.x()), int(point.y())); }

void QtToolStroke::beginStroke(QMouseEvent *event)
{
    m_pen->applyTo(m_painter.get());
    m_last = m_current = imagePosition(event);
    m_stroke = QRect();
    m_drawing = true;
}

void QtToolStroke::mouseDragEvent(QMouseEvent *event)
{
    if (!m_drawing)
        return;
    m_current = imagePosition(event);
    draw(m_painter.get());
    // Advances only after drawing, so the next segment starts where this one ended.
    m_last = m_current;
}

bool QtToolStroke::finishStroke(QMouseEvent *event)
{
    if (!m_drawing)
        return false;
    m_current = imagePosition(event);
    draw(m_painter.get());
    m_drawing = false;
    return true;
}

void QtToolStroke::clearStroke()
{
    // The overlay's own painter clears it: a second one cannot open on the same image.
    const QRect area = m_stroke.intersected(overlay()->rect());
    if (!area.isEmpty()) {
        m_painter->save();
        m_painter->setOpacity(1.0);
        // Source mode replaces pixels; with the default mode, transparent paint would leave them
        // as they are. The restore brings back the pen's settings.
        m_painter->setCompositionMode(QPainter::CompositionMode_Source);
        m_painter->fillRect(area, Qt::transparent);
        m_painter->restore();
    }
    m_stroke = QRect();
}

QRect QtToolStroke::addSegment(const QPoint &from, const QPoint &to)
{
    const QRect area = footprint(QRectF(from, to), m_pen->widthF());
    m_stroke |= area;
    return area;
}

void QtToolStroke::overlayAboutToBeRecreated() { m_painter->end(); }

void QtToolStroke::overlayRecreated()
{
    m_painter->begin(overlay());
    // begin() resets the painter's state, so a stroke under way needs its pen again.
    if (m_drawing)
        m_pen->applyTo(m_painter.get());
    m_stroke = QRect();
}
