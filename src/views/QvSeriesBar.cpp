/*
 * Draws the values as a single polygon, mapping indices through the bottom axis and values through
 * the left one, with brush and pen taken from one base colour.
 */
#include "QvSeriesBar.h"

#include "QtChart.h"
#include "QvAxis.h"

#include <QPainter>
#include <QPolygonF>

QvSeriesBar::QvSeriesBar(QtChart *parent, QvAxis *bottomAxis, QvAxis *leftAxis)
    : QObject(parent)
    , m_chart(parent)
    , m_bottomAxis(bottomAxis)
    , m_leftAxis(leftAxis)
{
}

void QvSeriesBar::setColor(const QColor &color) { m_color = color; }

QColor QvSeriesBar::color() const { return m_color; }

void QvSeriesBar::draw(QPainter *painter, const QVector<int> &values)
{
    painter->setBrush(QBrush(m_color.lighter(150)));
    painter->setPen(m_color);
    const double base = m_leftAxis->toPixel(m_leftAxis->minimum());
    QPolygonF steps;
    // Two corners per value and two at the base: 3 values give 8 points. Neighbouring bars share
    // an x, as 0 + 0.5 equals 1 - 0.5, which makes the step between them vertical.
    steps.reserve(2 * values.size() + 2);
    steps << QPointF(m_bottomAxis->toPixel(m_bottomAxis->minimum() - 0.5), base);
    for (int i = 0; i < values.size(); ++i) {
        const double top = m_leftAxis->toPixel(values.at(i));
        steps << QPointF(m_bottomAxis->toPixel(i - 0.5), top) << QPointF(m_bottomAxis->toPixel(i + 0.5), top);
    }
    steps << QPointF(m_bottomAxis->toPixel(m_bottomAxis->maximum() + 0.5), base);
    painter->drawPolygon(steps, Qt::OddEvenFill);
}
