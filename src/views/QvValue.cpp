#include "QvValue.h"

#include "QtChart.h"
#include "QvAxis.h"
#include "QvLabel.h"

#include <QPainter>
#include <QPolygonF>
#include <cmath>

QvValue::QvValue(QtChart *parent, QvAxis *bottomAxis, QvAxis *leftAxis)
    : QObject(parent)
    , m_chart(parent)
    , m_bottomAxis(bottomAxis)
    , m_leftAxis(leftAxis)
    , m_label(new QvLabel(parent))
{
    // The label is the chart's child for its font, but belongs to this read-out.
    m_label->setParent(this);
}

int QvValue::index(double cursorX, int valueCount) const
{
    const double value = std::trunc(m_bottomAxis->toValue(cursorX));
    // A degenerate plot (no width, no range) maps to no number at all; that reads the first value too.
    if (!(value > 0))
        return 0;
    return value >= valueCount - 1 ? valueCount - 1 : int(value);
}

void QvValue::draw(QPainter *painter, const QPointF &cursor, const QVector<int> &values)
{
    if (values.isEmpty())
        return;
    const QRectF area = m_chart->area();
    const int i = index(cursor.x(), values.size());
    const int d = values.at(i);
    const QPointF anchor(m_bottomAxis->toPixel(i), m_leftAxis->toPixel(d));

    m_label->setText(QStringLiteral("X: %1, Y: %2").arg(i).arg(d));
    const double w = m_label->box().width();
    const double h = m_label->box().height();
    const double m = area.y() <= anchor.y() - 2 * h ? -h : h;
    const double l = anchor.x() + 2 * w > area.x() + area.width() ? -w : w;
    m_label->setPosition(anchor + QPointF(l, m));
    m_label->draw(painter);

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QPointF leader[] = { anchor, anchor + QPointF(l / 2, m) };
    painter->drawPolyline(leader, 2);
    painter->restore();
}

QvLabel *QvValue::label() const { return m_label; }
