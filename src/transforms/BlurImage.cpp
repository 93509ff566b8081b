#include "BlurImage.h"

#include "PixelRows.h"

#include <QGraphicsBlurEffect>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QPainter>
#include <QPixmap>

QImage BlurImage::blur(const QImage &source, double radius)
{
    QImage target(source.size(), PixelRows::resultFormat(source));
    target.fill(Qt::transparent);
    if (source.isNull())
        return target;
    QGraphicsScene scene;
    QGraphicsPixmapItem *item = scene.addPixmap(QPixmap::fromImage(source));
    auto *effect = new QGraphicsBlurEffect; // owned by the item from here on
    effect->setBlurRadius(radius);
    item->setGraphicsEffect(effect);
    QPainter painter(&target);
    scene.render(&painter, QRectF(), QRectF(), Qt::KeepAspectRatio);
    return target;
}
