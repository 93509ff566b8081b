#pragma once

#include <QColor>
#include <QImage>
#include <QRegion>

/// Pixel work of Delete with a selection tool.
namespace ClearRegion {

/// Sets to Qt::transparent, exactly as QImage::setPixelColor stores it in the image's format (opaque black
/// without an alpha channel), every pixel inside `region`, or with `outside` every pixel not inside it.
/// Only the region's bounding box is tested against the region; the rest is cleared in whole runs. The
/// region may reach outside the image. Mono and indexed images are left as they are, as setPixelColor
/// leaves them.
void clear(QImage &image, const QRegion &region, bool outside);

/// As clear(), with `color` instead of Qt::transparent.
void fill(QImage &image, const QRegion &region, bool outside, const QColor &color);

}
