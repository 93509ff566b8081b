#pragma once

#include <QColor>
#include <QObject>
#include <QVector>

class QPainter;
class QtChart;
class QvAxis;

/// Bars drawn as one outlined staircase: each value one unit wide, centred on its index, standing on the data
/// minimum of the left axis; filled in a lighter shade of the colour.
class QvSeriesBar : public QObject {
    Q_OBJECT
public:
    QvSeriesBar(QtChart *parent, QvAxis *bottomAxis, QvAxis *leftAxis);

    void setColor(const QColor &color);
    QColor color() const;
    void draw(QPainter *painter, const QVector<int> &values);

private:
    QtChart *m_chart;
    QvAxis *m_bottomAxis;
    QvAxis *m_leftAxis;
    QColor m_color = Qt::blue;
};
