/*
 * Maps values linearly up the plot area's height and back, with both directions measured from the
 * bottom edge because pixel y grows downwards.
 */
#include "QvAxisLeft.h"

#include "QtChart.h"

#include <QPainter>

QvAxisLeft::QvAxisLeft(QtChart *parent)
    : QvAxis(parent)
{
}

double QvAxisLeft::toPixel(double value) const
{
    const QRectF area = m_chart->area();
    // With the range 0 to 10 and an area 240 high at y = 20, 0 lands on 240 and 10 on 40.
    return area.y() + area.height() - (value - m_lowerBound) * area.height() / m_extendedSpan;
}

double QvAxisLeft::toValue(double pixel) const
{
    const QRectF area = m_chart->area();
    return (area.y() + area.height() - pixel) * m_extendedSpan / area.height() + m_lowerBound;
}

void QvAxisLeft::draw(QPainter *painter)
{
    const QRectF area = m_chart->area();
    const int tick = m_chart->logicalDpiX() / 25 + 1;
    for (const double value : { m_minimum, m_maximum }) {
        const double y = toPixel(value);
        painter->save();
        painter->translate(area.x(), y);
        painter->drawLine(QPointF(0, 0), QPointF(-tick, 0));
        painter->restore();
        painter->save();
        painter->translate(area.x() - tick, y);
        // After this turn the text's own upward direction points left on screen, so bottom
        // alignment makes it grow away from the tick.
        painter->rotate(-90);
        painter->setRenderHint(QPainter::TextAntialiasing);
        painter->drawText(
            QRectF(0, 0, 0, 0), Qt::AlignHCenter | Qt::AlignBottom | Qt::TextDontClip, QStringLiteral("%1").arg(value));
        painter->restore();
    }
}
