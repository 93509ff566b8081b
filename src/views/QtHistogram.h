#pragma once

#include "QtChart.h"

#include <QPointF>
#include <QVector>

class QvAxisBottom;
class QvAxisLeft;
class QvPosition;
class QvSeriesBar;
class QvValue;
class QtWidgetImage;

/// The histogram of one pixel component of a canvas's current image: how many pixels fall into each bin.
/// The image is read when the histogram is created and when the component changes, not on later edits.
/// A read-out follows the mouse and the arrow keys: none, the crosshair's coordinates, or the bar's value.
class QtHistogram : public QtChart {
    Q_OBJECT
public:
    enum LabelMode { NoLabel = 0, CoordinatesLabel = 1, ValueLabel = 2 };

    QtHistogram(QtWidgetImage *canvas, QWidget *parent = nullptr);

    /// 0 none, 1 crosshair (the mouse pointer is hidden over the chart), 2 value.
    void setLabelMode(int mode);
    /// An index into the component table; outside it the lightness is counted.
    void setComponent(int component);
    void paintChart() override;

    int labelMode() const;
    int component() const;
    /// The read-out position in widget pixels.
    QPointF cursorPosition() const;
    const QVector<int> &counts() const;
    QvAxisBottom *bottomAxis() const;
    QvAxisLeft *leftAxis() const;
    QvPosition *positionReadout() const;
    QvValue *valueReadout() const;

protected:
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void calculateHistogram();
    QPointF centre() const;

    QtWidgetImage *m_canvas;
    int m_labelMode = ValueLabel;
    int m_component;
    QPointF m_cursor;
    QVector<int> m_counts;
    QvAxisBottom *m_bottomAxis;
    QvAxisLeft *m_leftAxis;
    QvPosition *m_position;
    QvValue *m_value;
    QvSeriesBar *m_series;
};
