#include "BlurImage.h"

#include "PixelRows.h"

#include <QGraphicsBlurEffect>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QPainter>
#include <QPixmap>
#include <cmath>
#include <cstring>

namespace {

// The source at (m, m) of a new image, its first and last pixels repeated to the left and right of each row and
// its first and last rows repeated above and below. Null when the memory cannot be had.
QImage padded(const QImage &source, int m)
{
    const int w = source.width();
    const int h = source.height();
    QImage image(w + 2 * m, h + 2 * m, BlurImage::paddedFormat(source));
    if (image.isNull())
        return image;
    {
        QPainter painter(&image);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(m, m, source);
    }
    const size_t rowBytes = size_t(image.bytesPerLine());
    for (int y = m; y < m + h; ++y) {
        auto *line = reinterpret_cast<quint32 *>(image.scanLine(y));
        std::fill(line, line + m, line[m]);
        std::fill(line + m + w, line + image.width(), line[m + w - 1]);
    }
    for (int y = 0; y < m; ++y) {
        std::memcpy(image.scanLine(y), image.constScanLine(m), rowBytes);
        std::memcpy(image.scanLine(m + h + y), image.constScanLine(m + h - 1), rowBytes);
    }
    return image;
}

}

int BlurImage::margin(double radius) { return int(std::ceil(8.0 * qMax(radius, 0.0))) + 1; }

QSize BlurImage::paddedSize(const QSize &size, double radius)
{
    const int m = margin(radius);
    return QSize(size.width() + 2 * m, size.height() + 2 * m);
}

QImage::Format BlurImage::paddedFormat(const QImage &source)
{
    // The formats a pixmap keeps as they are, so that the padded copy is the only one.
    return source.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
}

QImage BlurImage::blur(const QImage &source, double radius)
{
    QImage target(source.size(), PixelRows::resultFormat(source));
    target.fill(Qt::transparent);
    if (source.isNull() || target.isNull())
        return target;
    const int m = margin(radius);
    QImage extended = padded(source, m);
    if (extended.isNull())
        return QImage();
    QGraphicsScene scene;
    QGraphicsPixmapItem *item = scene.addPixmap(QPixmap::fromImage(std::move(extended)));
    auto *effect = new QGraphicsBlurEffect; // owned by the item from here on
    effect->setBlurRadius(radius);
    item->setGraphicsEffect(effect);
    QPainter painter(&target);
    scene.render(&painter, QRectF(target.rect()), QRectF(QPointF(m, m), QSizeF(source.size())), Qt::KeepAspectRatio);
    return target;
}
