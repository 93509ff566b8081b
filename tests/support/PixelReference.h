#pragma once

#include <QColor>
#include <QImage>
#include <QRect>

/// Plain per-pixel versions of the transforms, written the obvious way (one pixel at a time, through the
/// toolkit's colour calls), against which the fast line-by-line paths are checked.
namespace PixelReference {

/// Mono and indexed images: each colour table entry inverted, indices kept. Premultiplied images: inverted
/// unpremultiplied (in ARGB32, or RGBA64 above 32 bits) and premultiplied again, as the toolkit does.
/// Others: each pixel's colour inverted in 16 bits per channel; alpha too for InvertRgba with an alpha channel.
QImage inverted(const QImage &source, QImage::InvertMode mode);

/// Red and blue exchanged in each pixel's colour (in each colour table entry for mono and indexed images).
QImage rgbSwapped(const QImage &source);

/// Each pixel's stored bits moved to its mirrored place.
QImage mirrored(const QImage &source, bool horizontal, bool vertical);

/// The rotation the plain way: paint the whole square of the diagonal (grown where the turned image pokes
/// out of it), scan all of it colour by colour, crop. Null when nothing differs from the background. Mono and indexed
/// sources are first taken to 32 bits as the product does.
QImage rotated(const QImage &source, double angle);

/// `source` turned counter-clockwise by `quarters` quarter turns, one turn at a time: each pixel's stored bits
/// (its index in mono images) moved from (x, y) to (y, w - 1 - x). Colour table kept.
QImage quarterTurned(const QImage &source, int quarters);

/// Smallest rectangle holding every pixel whose colour differs from `background`; empty when none.
QRect contentRect(const QImage &image, const QColor &background);

}
