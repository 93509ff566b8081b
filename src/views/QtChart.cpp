/*
 * Buffers a chart in m_image, so a repaint costs one image copy. Subclasses must call paintChart()
 * themselves once constructed; until then the image is black.
 */
#include "QtChart.h"

#include <QPainter>
#include <QResizeEvent>

QtChart::QtChart(QWidget *parent)
    : QWidget(parent)
    , m_image(size(), QImage::Format_RGB32)
{
    setAutoFillBackground(false);
    m_image.fill(Qt::black);
    computeArea();
}

QSize QtChart::minimumSizeHint() const { return QSize(4 * logicalDpiX(), 2 * logicalDpiY()); }

QSize QtChart::sizeHint() const { return 2 * minimumSizeHint(); }

void QtChart::computeArea()
{
    // At 96 dpi a 768 x 384 image gives dx = 32, x = 33 and a width of 767 - 33 - 32 = 702.
    const QRect bounds = m_image.rect();
    const int dx = logicalDpiX() / 3;
    const int dy = logicalDpiY() / 3;
    const int x = bounds.left() + dx + 1;
    const int y = bounds.top() + dy + 1;
    m_area = QRectF(x, y, bounds.right() - x - dx, bounds.bottom() - y - dy);
}

QRectF QtChart::area() const { return m_area; }

const QImage &QtChart::image() const { return m_image; }

void QtChart::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawImage(0, 0, m_image);
}

void QtChart::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // paintChart renders every pixel, so a fresh image of the new size replaces scaling the old one.
    if (m_image.size() != event->size())
        m_image = QImage(event->size(), QImage::Format_RGB32);
    // The area must be current before painting, since paintChart() overrides lay out by m_area.
    computeArea();
    paintChart();
}
