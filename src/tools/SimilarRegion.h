#pragma once

#include "SelectionMask.h"

#include <QImage>
#include <QPoint>
#include <QRgb>

/// The area of similar colour around a pixel, shared by the flood fill (above 0 % tolerance, or 8-connected)
/// and the magic wand.
///
/// Similarity: each pixel is taken as the colour QImage::pixelColor reads, in 8-bit premultiplied ARGB
/// (qPremultiply of QColor::rgba()); two pixels are similar when the largest difference of their alpha, red,
/// green and blue values is at most tolerance × 255 / 100. At 0 % only pixels of the same premultiplied ARGB are
/// taken, and all fully transparent pixels are alike; at 100 % every pixel is.
namespace SimilarRegion {

/// The largest channel difference that `tolerance` (percent, clamped to 0..100) allows.
int threshold(int tolerance);
/// The 8-bit premultiplied value a pixel is compared by.
QRgb comparedValue(const QImage &image, int x, int y);

/// The pixels similar to `seed`'s reached from it through similar pixels: to the left, right, up and down, and
/// with `eightConnected` across corners too. Empty for a seed outside the image or an image without pixels.
/// Reads the image only (it is not detached); iterative, with one bit per pixel of bookkeeping.
SelectionMask find(const QImage &image, const QPoint &seed, int tolerance, bool eightConnected);

}
