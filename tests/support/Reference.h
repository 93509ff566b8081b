#pragma once

#include <QColor>
#include <QImage>
#include <QSize>

/// Plain, pixel-by-pixel definitions that the fast paths of the product are checked and measured against.
namespace Reference {

/// `image` scaled to `size` the way the canvas shows it: each target pixel takes the source pixel under its
/// centre. Same format and colours as `image`.
QImage scaledPerPixel(const QImage &image, const QSize &size);

/// The transparency grid for an image like `like`, set pixel by pixel: a pixel takes `color1` where
/// (y / cell height + x / cell width) is odd, else `color2`; in TransparencyGrid::backgroundFormat, invalid
/// colours left zero.
QImage gridPerPixel(const QImage &like, const QColor &color1, const QColor &color2, QSize cell);

/// The eraser's rule over the whole overlay, pixel by pixel through pixelColor/setPixelColor: where the overlay
/// is not exactly transparent and the image pixel is not transparent, the image pixel becomes transparent.
/// Mono and indexed images are left as they are, as setPixelColor leaves them.
void erasePerPixel(QImage &image, const QImage &overlay);

/// The whole layer drawn over the image with one QPainter call.
void overWholeLayer(QImage &image, const QImage &layer);

}
