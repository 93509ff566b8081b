/*
 * Copies the source into a larger image, repeats its edge pixels into the added border, lets a
 * graphics scene blur that and renders only the middle part back. Near the edges the blur thus
 * mixes in repeated pixels, not transparent surroundings.
 */
#include "EffectBlurReference.h"

#include <QGraphicsBlurEffect>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QPainter>
#include <QPixmap>
#include <algorithm>
#include <cstring>

QImage EffectBlurReference::blur(const QImage &source, double radius, int margin, QImage::Format format)
{
    const int w = source.width();
    const int h = source.height();
    QImage padded(w + 2 * margin, h + 2 * margin,
        source.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    {
        QPainter painter(&padded);
        // Source mode copies the pixels with their alpha; blending would mix in the new image's
        // uninitialised contents.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(margin, margin, source);
    }
    for (int y = margin; y < margin + h; ++y) {
        auto *line = reinterpret_cast<quint32 *>(padded.scanLine(y));
        std::fill(line, line + margin, line[margin]);
        std::fill(line + margin + w, line + padded.width(), line[margin + w - 1]);
    }
    // Whole rows are copied after the sides are filled, so each corner takes the source's corner
    // pixel.
    for (int y = 0; y < margin; ++y) {
        std::memcpy(padded.scanLine(y), padded.constScanLine(margin), size_t(padded.bytesPerLine()));
        std::memcpy(
            padded.scanLine(margin + h + y), padded.constScanLine(margin + h - 1), size_t(padded.bytesPerLine()));
    }

    QImage target(source.size(), format);
    target.fill(Qt::transparent);
    QGraphicsScene scene;
    QGraphicsPixmapItem *item = scene.addPixmap(QPixmap::fromImage(padded));
    auto *effect = new QGraphicsBlurEffect; // the item owns it
    effect->setBlurRadius(radius);
    item->setGraphicsEffect(effect);
    QPainter painter(&target);
    // A 10 × 10 source with margin 4 renders the scene from (4, 4) to (14, 14), at scale 1.
    scene.render(
        &painter, QRectF(target.rect()), QRectF(QPointF(margin, margin), QSizeF(source.size())), Qt::KeepAspectRatio);
    return target;
}
