/*
 * Maps values linearly across the plot area's width and back, asking the chart for the area at
 * each call so that no copy of it can go stale.
 */
#include "QvAxisBottom.h"

#include "QtChart.h"

#include <QPainter>

QvAxisBottom::QvAxisBottom(QtChart *parent)
    : QvAxis(parent)
{
}

double QvAxisBottom::toPixel(double value) const
{
    const QRectF area = m_chart->area();
    // With the range 0 to 10 and an area 120 wide at x = 50, 0 lands on 60 and 10 on 160.
    return area.width() * (value - m_lowerBound) / m_extendedSpan + area.x();
}

double QvAxisBottom::toValue(double pixel) const
{
    const QRectF area = m_chart->area();
    return m_extendedSpan * (pixel - area.x()) / area.width() + m_lowerBound;
}

void QvAxisBottom::draw(QPainter *painter)
{
    const QRectF area = m_chart->area();
    const int tick = m_chart->logicalDpiY() / 25 + 1;
    for (const double value : { m_minimum, m_maximum }) {
        painter->save();
        painter->translate(toPixel(value), area.y() + area.height());
        painter->drawLine(QPointF(0, 0), QPointF(0, tick));
        painter->setRenderHint(QPainter::TextAntialiasing);
        // The empty rectangle is only an anchor: unclipped text centres on it and hangs below the
        // tick.
        painter->drawText(
            QRectF(0, tick, 0, 0), Qt::AlignHCenter | Qt::AlignTop | Qt::TextDontClip, QStringLiteral("%1").arg(value));
        painter->restore();
    }
}
