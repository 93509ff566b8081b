#pragma once

#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QString>

class QPainter;
class QtChart;

/// A boxed text centred on a point: a translucent fill in the painter's brush colour, an outline in its pen,
/// the text centred inside. The box is measured with the chart's font.
class QvLabel : public QObject {
    Q_OBJECT
public:
    explicit QvLabel(QtChart *parent);

    void setPosition(const QPointF &position);
    /// Stores the text and sizes the box around it.
    void setText(const QString &text);
    void draw(QPainter *painter);

    QPointF position() const;
    /// Relative to the position, centred on it.
    QRectF box() const;
    QString text() const;

private:
    QtChart *m_chart;
    QPointF m_position;
    QRectF m_box;
    QString m_text;
};
