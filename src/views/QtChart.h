#pragma once

#include <QImage>
#include <QRectF>
#include <QWidget>

/// A chart drawn with QPainter into an off-screen RGB32 image the size of the widget; paintEvent only copies
/// that image. The plot area leaves a third of an inch on each side, so the chart keeps its proportions at
/// any screen resolution.
class QtChart : public QWidget {
    Q_OBJECT
public:
    explicit QtChart(QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    /// Recomputes the plot area from the image rectangle.
    void computeArea();
    /// Renders the whole chart into the image; called after every resize and whenever the data change.
    virtual void paintChart() = 0;

    QRectF area() const;
    const QImage &image() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

    QRectF m_area;
    QImage m_image;
};
