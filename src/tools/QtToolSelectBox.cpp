/*
 * Spans a selection between two freely ordered corners, from which `shapeBounds` derives a
 * rectangle with no negative size. A press sets the corners, drags change them and the release
 * places the shape, and each change passes through `shapeChanged` before repainting. `m_drawing`
 * stays set after the release, because it keeps the placed shape visible and adjustable.
 */
#include "QtToolSelectBox.h"

#include "QvItemMarkSquare.h"

QtToolSelectBox::QtToolSelectBox(QtWidgetImage *canvas, QtPen *pen)
    : QtToolSelect(canvas, pen)
{
    // The index is the corner's identity: the order in `handlePositions` and the cases in
    // `mouseDragEvent` must match.
    for (int i = 0; i < 4; ++i)
        m_handles.push_back(newHandle());
}

QPointF QtToolSelectBox::corner1() const { return m_corner1; }

QPointF QtToolSelectBox::corner2() const { return m_corner2; }

void QtToolSelectBox::pressShape(QMouseEvent *)
{
    if (m_placed) {
        // Handle k stands for the same corner whichever way the shape was spanned.
        m_corner1 = m_rect.topLeft();
        m_corner2 = QPointF(m_rect.x() + m_rect.width(), m_rect.y() + m_rect.height());
    } else {
        m_corner1 = m_corner2 = m_last;
    }
    shapeChanged();
    updateSelection();
}

void QtToolSelectBox::mouseDragEvent(QMouseEvent *event)
{
    if (!m_drawing)
        return;
    const QPointF position = imagePosition(event);
    if (!m_placed) {
        m_corner2 = position;
    } else {
        switch (hoveredHandle()) {
        case 0:
            m_corner1 = position;
            break;
        case 1:
            // The top-right handle takes its x from one corner and its y from the other, leaving
            // the bottom-left point fixed.
            m_corner2.setX(position.x());
            m_corner1.setY(position.y());
            break;
        case 2:
            m_corner1.setX(position.x());
            m_corner2.setY(position.y());
            break;
        case 3:
            m_corner2 = position;
            break;
        default:
            if (m_moving) {
                const QPointF offset = position - m_last;
                m_corner1 += offset;
                m_corner2 += offset;
                // Each event adds just the distance since the previous one; without this step the
                // offsets would pile up.
                m_last = position;
            }
            break;
        }
    }
    shapeChanged();
    updateSelection();
}

void QtToolSelectBox::mouseReleaseEvent(QMouseEvent *)
{
    m_moving = false;
    // A release without a press before it (another button, or a press elsewhere) places nothing.
    if (m_drawing)
        setPlaced(true);
    updateSelection();
}

void QtToolSelectBox::paste(const QImage &image)
{
    QtToolSelect::paste(image);
    // Drawing recomputes `m_rect` from the corners, so they must match the rectangle set by the
    // base class.
    m_corner1 = QPointF(0, 0);
    m_corner2 = QPointF(image.width(), image.height());
    shapeChanged();
}

void QtToolSelectBox::select(const QRectF &rect)
{
    // Replacing an existing selection signals false here, then true from `setPlaced` if the new
    // rectangle covers a pixel.
    resetSelection();
    m_drawing = true;
    m_corner1 = rect.topLeft();
    m_corner2 = QPointF(rect.x() + rect.width(), rect.y() + rect.height());
    // Must precede `setPlaced`, which judges the selection by `m_rect`.
    shapeChanged();
    setPlaced(true);
    updateSelection();
}

void QtToolSelectBox::clearShape() { m_corner1 = m_corner2 = QPointF(); }

void QtToolSelectBox::translateShape(const QPointF &offset)
{
    m_corner1 += offset;
    m_corner2 += offset;
}

QRectF QtToolSelectBox::shapeBounds() const
{
    return QRectF(qMin(m_corner1.x(), m_corner2.x()), qMin(m_corner1.y(), m_corner2.y()),
        qAbs(m_corner1.x() - m_corner2.x()), qAbs(m_corner1.y() - m_corner2.y()));
}

QVector<QPointF> QtToolSelectBox::handlePositions(const QRectF &mapped) const
{
    return { mapped.topLeft(), QPointF(mapped.x() + mapped.width(), mapped.y()),
        QPointF(mapped.x(), mapped.y() + mapped.height()),
        QPointF(mapped.x() + mapped.width(), mapped.y() + mapped.height()) };
}
