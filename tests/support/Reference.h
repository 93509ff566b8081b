#pragma once

#include <QImage>
#include <QSize>

/// Plain, pixel-by-pixel definitions that the fast paths of the product are checked and measured against.
namespace Reference {

/// `image` scaled to `size` the way the canvas shows it: each target pixel takes the source pixel under its
/// centre. Same format and colours as `image`.
QImage scaledPerPixel(const QImage &image, const QSize &size);

}
