#pragma once

#include <QObject>
#include <QPointF>

class QPainter;
class QtChart;
class QvAxis;
class QvLabel;

/// Crosshair read-out: the cursor's x and y as axis values in two labels beside it, and lines across the
/// plot through it with gaps for the labels.
class QvPosition : public QObject {
    Q_OBJECT
public:
    QvPosition(QtChart *parent, QvAxis *bottomAxis, QvAxis *leftAxis);

    /// `cursor` in widget pixels.
    void draw(QPainter *painter, const QPointF &cursor);

    /// The one label, left holding the last text drawn ("Y: ...").
    QvLabel *label() const;

private:
    QtChart *m_chart;
    QvAxis *m_bottomAxis;
    QvAxis *m_leftAxis;
    QvLabel *m_label;
};
