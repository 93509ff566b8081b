#pragma once

#include <QObject>
#include <QPointF>
#include <QVector>

class QPainter;
class QtChart;
class QvAxis;
class QvLabel;

/// Value read-out: a callout with the index and value of the bar under the cursor, placed beside the bar's
/// top so that it stays inside the plot, with a leader line from the bar to the label.
class QvValue : public QObject {
    Q_OBJECT
public:
    QvValue(QtChart *parent, QvAxis *bottomAxis, QvAxis *leftAxis);

    /// `cursor` in widget pixels; a cursor left of the first value reads the first, right of the last the last.
    void draw(QPainter *painter, const QPointF &cursor, const QVector<int> &values);

    /// The value index a cursor x in widget pixels reads.
    int index(double cursorX, int valueCount) const;
    QvLabel *label() const;

private:
    QtChart *m_chart;
    QvAxis *m_bottomAxis;
    QvAxis *m_leftAxis;
    QvLabel *m_label;
};
