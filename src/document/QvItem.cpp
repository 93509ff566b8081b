/*
 * Keeps an item's position and hit-test state; until a subclass's draw() sets m_box, contains()
 * finds nothing and clears hovering.
 */
#include "QvItem.h"

QvItem::QvItem(QObject *parent)
    : QObject(parent)
{
}

bool QvItem::contains(const QPointF &point)
{
    m_hovered = m_box.contains(point);
    return m_hovered;
}

void QvItem::setPosition(const QPointF &position) { m_position = position; }

QPointF QvItem::position() const { return m_position; }

QRectF QvItem::box() const { return m_box; }

bool QvItem::isHovered() const { return m_hovered; }
