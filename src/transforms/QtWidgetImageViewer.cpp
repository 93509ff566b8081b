/*
 * Paints a borrowed image centred in the widget. setImage only stores the pointer and paintEvent
 * reads it at every later repaint, so the image must outlive its stay here or be replaced with
 * setImage(nullptr) first.
 */
#include "QtWidgetImageViewer.h"

#include <QPainter>

QtWidgetImageViewer::QtWidgetImageViewer(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("QtWidgetImageViewer"));
    setAutoFillBackground(false);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void QtWidgetImageViewer::setImage(const QImage *image)
{
    m_image = image;
    update();
}

const QImage *QtWidgetImageViewer::image() const { return m_image; }

QSize QtWidgetImageViewer::sizeHint() const { return QSize(2 * logicalDpiX(), 2 * logicalDpiY()); }

QSize QtWidgetImageViewer::minimumSizeHint() const { return QSize(logicalDpiX(), logicalDpiY()); }

QRect QtWidgetImageViewer::targetRect(const QSize &imageSize, const QSize &widgetSize)
{
    const qint64 w = imageSize.width();
    const qint64 h = imageSize.height();
    const qint64 W = widgetSize.width();
    const qint64 H = widgetSize.height();
    if (w <= 0 || h <= 0 || W <= 0 || H <= 0)
        return QRect();
    // 64-bit products: a large image in a large widget overflows 32 bits.
    const qint64 g = h * W / w;
    const qint64 cx = (W - 1) / 2;
    const qint64 cy = (H - 1) / 2;
    // For 400 × 300 in 200 × 100, g is 150 and too tall, so the height rules: the width becomes
    // 400 * 100 / 300 = 133 and the left edge 99 - 66 = 33.
    if (g > H) {
        const qint64 scaledWidth = w * H / h;
        return QRect(int(cx - (scaledWidth - 1) / 2), int(cy - (H - 1) / 2), int(scaledWidth), int(H));
    }
    return QRect(int(cx - (W - 1) / 2), int(cy - (g - 1) / 2), int(W), int(g));
}

void QtWidgetImageViewer::paintEvent(QPaintEvent *)
{
    if (!m_image || m_image->isNull())
        return;
    const QRect target = targetRect(m_image->size(), size());
    // Integer division can leave a side of 0: an image of 1000 × 1 in a widget 100 wide gets a
    // height of 0.
    if (target.isEmpty())
        return;
    QPainter painter(this);
    painter.drawImage(QRectF(target), *m_image, QRectF(m_image->rect()));
}
