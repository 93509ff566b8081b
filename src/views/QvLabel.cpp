/*
 * Draws text in a translucent box: setText sizes the box around the origin and draw shifts it to
 * the position, so the two can be set in either order.
 */
#include "QvLabel.h"

#include "QtChart.h"

#include <QFontMetricsF>
#include <QPainter>

QvLabel::QvLabel(QtChart *parent)
    : QObject(parent)
    , m_chart(parent)
{
}

void QvLabel::setPosition(const QPointF &position) { m_position = position; }

void QvLabel::setText(const QString &text)
{
    m_text = text;
    // Measured with the chart's font at this moment; a later font change leaves the box as it is
    // until the text is set again.
    const QRectF bounds = QFontMetricsF(m_chart->font()).boundingRect(text);
    const double width = bounds.width() + 2 * (m_chart->logicalDpiX() / 25 + 1);
    const double height = bounds.height() + 2 * (m_chart->logicalDpiY() / 35 + 1);
    m_box = QRectF(-width / 2, -height / 2, width, height);
}

void QvLabel::draw(QPainter *painter)
{
    painter->save();
    painter->translate(m_position);
    painter->setOpacity(0.6);
    // The caller's brush gives the background colour, so it is read before being cleared for the
    // outline.
    painter->fillRect(m_box, painter->brush().color());
    painter->setBrush(Qt::NoBrush);
    painter->setOpacity(1);
    painter->drawRect(m_box);
    painter->drawText(m_box, Qt::AlignHCenter | Qt::AlignVCenter, m_text);
    painter->restore();
}

QPointF QvLabel::position() const { return m_position; }

QRectF QvLabel::box() const { return m_box; }

QString QvLabel::text() const { return m_text; }
