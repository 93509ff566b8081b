#pragma once

#include <QColor>
#include <QImage>
#include <QPoint>

/// The similar-colour area the flood fill and the magic wand take, worked out the plain way: a breadth-first walk
/// over pixels read one by one through QImage::pixelColor, with a byte of bookkeeping per pixel. For small images.
namespace SimilarRegionReference {

/// A Format_Grayscale8 image of `image`'s size, 255 where the area is and 0 elsewhere: the pixels reached from
/// `seed` through pixels whose premultiplied 8-bit ARGB differs from the seed's by at most tolerance × 255 / 100
/// in every channel, stepping left, right, up and down, and with `eightConnected` diagonally too.
QImage mask(const QImage &image, const QPoint &seed, int tolerance, bool eightConnected);

/// Sets every pixel of `mask` (255) in `image` to `color` with setPixelColor.
void paint(QImage &image, const QImage &mask, const QColor &color);

}
