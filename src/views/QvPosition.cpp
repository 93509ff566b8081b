/*
 * Draws a crosshair at the cursor, with the axis values in two boxed texts. One label object
 * serves both: each text is set, measured, placed and drawn before the next replaces it, and the
 * measured widths then decide where the horizontal line breaks.
 */
#include "QvPosition.h"

#include "QtChart.h"
#include "QvAxis.h"
#include "QvLabel.h"

#include <QPainter>

QvPosition::QvPosition(QtChart *parent, QvAxis *bottomAxis, QvAxis *leftAxis)
    : QObject(parent)
    , m_chart(parent)
    , m_bottomAxis(bottomAxis)
    , m_leftAxis(leftAxis)
    , m_label(new QvLabel(parent))
{
    // The label is the chart's child for its font, but belongs to this read-out.
    m_label->setParent(this);
}

void QvPosition::draw(QPainter *painter, const QPointF &cursor)
{
    const QRectF area = m_chart->area();
    const double cx = cursor.x();
    const double cy = cursor.y();
    const int gap = m_chart->logicalDpiY() / 30 + 1;

    m_label->setText(QStringLiteral("X: %1").arg(m_bottomAxis->toValue(cx)));
    const double widthX = m_label->box().width();
    m_label->setPosition(QPointF(cx - widthX / 2 - gap, cy));
    m_label->draw(painter);

    m_label->setText(QStringLiteral("Y: %1").arg(m_leftAxis->toValue(cy)));
    const double widthY = m_label->box().width();
    m_label->setPosition(QPointF(cx + widthY / 2 + gap, cy));
    m_label->draw(painter);

    // The left text ends at cx - gap, so the line stops before it: with cx 200, widthX 50 and gap
    // 4 it ends at 146 and resumes at 196.
    painter->drawLine(QPointF(area.x(), cy), QPointF(cx - widthX - gap, cy));
    painter->drawLine(QPointF(cx - gap, cy), QPointF(cx + gap, cy));
    painter->drawLine(QPointF(cx + gap + widthY, cy), QPointF(area.x() + area.width(), cy));
    painter->drawLine(QPointF(cx, area.y()), QPointF(cx, area.y() + area.height()));
}

QvLabel *QvPosition::label() const { return m_label; }
