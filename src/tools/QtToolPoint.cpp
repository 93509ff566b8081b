#include "QtToolPoint.h"

#include "QtPen.h"
#include "QtWidgetImage.h"

#include <QPainter>

namespace {
QPoint truncated(const QPointF &point) { return QPoint(int(point.x()), int(point.y())); }
}

QtToolPoint::QtToolPoint(QtWidgetImage *canvas, QtPen *pen)
    : QtTool(canvas)
    , m_pen(pen)
    , m_painter(std::make_unique<QPainter>(overlay()))
{
    setObjectName(QStringLiteral("QtToolPoint"));
}

QtToolPoint::~QtToolPoint() = default;

void QtToolPoint::mousePressEvent(QMouseEvent *event)
{
    m_pen->applyTo(m_painter.get());
    m_last = imagePosition(event);
    m_stroke = QRect();
    m_drawing = true;
}

void QtToolPoint::mouseDragEvent(QMouseEvent *event)
{
    if (!m_drawing)
        return;
    m_current = imagePosition(event);
    draw(m_painter.get());
    m_last = m_current;
}

void QtToolPoint::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_drawing)
        return;
    m_current = imagePosition(event);
    draw(m_painter.get());
    m_drawing = false;
    commitOverlay();
    // Only the stroke's area holds paint. The overlay's own painter clears it: a second one cannot open.
    const QRect area = m_stroke.intersected(overlay()->rect());
    if (!area.isEmpty()) {
        m_painter->save();
        m_painter->setOpacity(1.0);
        m_painter->setCompositionMode(QPainter::CompositionMode_Source);
        m_painter->fillRect(area, Qt::transparent);
        m_painter->restore();
    }
    m_stroke = QRect();
}

void QtToolPoint::paint(QPainter *painter)
{
    if (m_drawing && !m_stroke.isEmpty())
        paintOverlay(painter, QRectF(m_stroke));
}

void QtToolPoint::draw(QPainter *painter)
{
    const QPoint from = truncated(m_last);
    const QPoint to = truncated(m_current);
    const QLine segment(from, to);
    painter->drawLines(&segment, 1);
    const QRect area = footprint(QRectF(from, to), m_pen->widthF());
    m_stroke |= area;
    canvas()->updateImageRect(QRectF(area));
}

void QtToolPoint::overlayAboutToBeRecreated() { m_painter->end(); }

void QtToolPoint::overlayRecreated()
{
    m_painter->begin(overlay());
    if (m_drawing)
        m_pen->applyTo(m_painter.get());
    m_stroke = QRect();
}
