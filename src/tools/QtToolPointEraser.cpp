#include "QtToolPointEraser.h"

#include "EraseLayer.h"
#include "QtPen.h"
#include "QtWidgetImage.h"

#include <QPainter>

namespace {
QPoint truncated(const QPointF &point) { return QPoint(int(point.x()), int(point.y())); }
}

QtToolPointEraser::QtToolPointEraser(QtWidgetImage *canvas, QtPen *pen)
    : QtTool(canvas)
    , m_pen(pen)
    , m_painter(std::make_unique<QPainter>(overlay()))
{
    setObjectName(QStringLiteral("QtToolPointEraser"));
}

QtToolPointEraser::~QtToolPointEraser() = default;

QRect QtToolPointEraser::segmentArea(const QPoint &from, const QPoint &to, const QPen &pen)
{
    return footprint(QRectF(from, to), pen.widthF());
}

void QtToolPointEraser::mousePressEvent(QMouseEvent *event)
{
    m_pen->applyTo(m_painter.get());
    // The stroke edits this new state in place, so the whole stroke is one undo step.
    canvas()->pushImage(*canvas()->currentImage());
    m_target = canvas()->currentImage();
    m_last = m_current = imagePosition(event);
    m_stroke = QRect();
    m_drawing = true;
}

void QtToolPointEraser::mouseDragEvent(QMouseEvent *event)
{
    if (!m_drawing)
        return;
    m_current = imagePosition(event);
    draw(m_painter.get());
    m_last = m_current;
}

void QtToolPointEraser::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_drawing)
        return;
    m_current = imagePosition(event);
    draw(m_painter.get());
    m_drawing = false;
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

void QtToolPointEraser::draw(QPainter *painter)
{
    const QPoint from = truncated(m_last);
    const QPoint to = truncated(m_current);
    if (from == to) {
        painter->drawPoints(&from, 1);
    } else {
        const QLine segment(from, to);
        painter->drawLines(&segment, 1);
    }
    // Earlier segments have done their erasing, so only this segment's area needs scanning.
    const QRect area = segmentArea(from, to, *m_pen);
    // An undo in the middle of the stroke must not let it reach into an older state.
    QtImage *image = canvas()->currentImage();
    if (image && image == m_target)
        EraseLayer::erase(*image, *overlay(), area);
    m_stroke |= area;
    canvas()->updateImageRect(QRectF(area));
}

void QtToolPointEraser::overlayAboutToBeRecreated() { m_painter->end(); }

void QtToolPointEraser::overlayRecreated()
{
    m_painter->begin(overlay());
    if (m_drawing)
        m_pen->applyTo(m_painter.get());
    m_stroke = QRect();
}
