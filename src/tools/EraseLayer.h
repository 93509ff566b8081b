#pragma once

#include <QImage>
#include <QRect>

/// Pixel work of the point eraser: wherever a layer holds paint, the image becomes transparent.
namespace EraseLayer {

/// Inside `area` only: sets every pixel of `image` to Qt::transparent, exactly as QImage::setPixelColor
/// stores it in the image's format (opaque black without an alpha channel), where the pixel of `overlay` is
/// not exactly transparent and the image pixel is not transparent already (both compared as QColor).
/// ARGB32, ARGB32_Premultiplied and RGB32 images are scanned line by line; other formats per pixel.
/// Mono and indexed images are left as they are, as setPixelColor leaves them.
void erase(QImage &image, const QImage &overlay, const QRect &area);

}
