/*
 * Draws a square handle sized by the device's logical resolution and keeps its rectangle for hit
 * tests.
 */
#include "QvItemMarkSquare.h"

#include <QPaintDevice>
#include <QPainter>
#include <QtMath>

QvItemMarkSquare::QvItemMarkSquare(QObject *parent)
    : QvItem(parent)
{
}

// At 96 dpi: 97 / 10.0 + 0.5 = 10.2, floored to 10 pixels.
QSize QvItemMarkSquare::sizeFor(int dpiX, int dpiY)
{
    // A tenth of an inch, halves rounded up.
    return QSize(qFloor((dpiX + 1) / 10.0 + 0.5), qFloor((dpiY + 1) / 10.0 + 0.5));
}

void QvItemMarkSquare::draw(QPainter *painter)
{
    const QPaintDevice *device = painter->device();
    const QSize size = sizeFor(device->logicalDpiX(), device->logicalDpiY());
    m_box = QRectF(m_position.x() - size.width() / 2, m_position.y() - size.height() / 2, size.width(), size.height());
    painter->drawRect(m_box);
}
