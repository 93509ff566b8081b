#pragma once

#include <QColor>
#include <QImage>
#include <QRect>

#include <functional>

/// The flood fills of the fill tool: exact colour and 4-connected (fill), or within a tolerance and optionally
/// 8-connected (fillSimilar).
namespace FloodFill {

/// Told each run of a row (columns left..right of row y) just before its pixels are written.
using BeforeWrite = std::function<void(int y, int left, int right)>;

/// Replaces by `color` the pixels connected to `seed` (left, right, up, down) that read back (pixelColor) exactly
/// as the seed's colour does, each written as setPixelColor writes it. The fill passes from a row to the next
/// wherever a filled run, or a stretch of pixels that read back as `color` touching it, lies next to pixels of the
/// seed's colour; where the format cannot hold `color` exactly, nothing reads back as it, so only the seed's own
/// run is filled. Mono and indexed images are left alone (their pixels cannot take a colour), as are images whose
/// seed pixel already reads back as `color`. Works with an explicit stack of pending runs, so no image is too large
/// or winding. Returns the bounding rectangle of the pixels written (empty when none). `beforeWrite`, when given,
/// hears of every run before it is written, so that a caller can keep what lies there.
QRect fill(QImage &image, const QPoint &seed, const QColor &color, const BeforeWrite &beforeWrite = {});

/// Replaces by `color`, each pixel written as setPixelColor writes it, the area of colour similar to the seed's that
/// SimilarRegion::find gives for `tolerance` (percent) and `eightConnected`, found in full before anything is
/// written. Mono and indexed images are left alone. Returns the bounding rectangle of the area (empty when none);
/// `beforeWrite` hears of every run before it is written.
QRect fillSimilar(QImage &image, const QPoint &seed, const QColor &color, int tolerance, bool eightConnected,
    const BeforeWrite &beforeWrite = {});

/// The same fill read and written pixel by pixel through the colour accessors: the path for the formats whose
/// stored bits do not tell colours apart one to one, and the plain way to compare the scan-line path with.
QRect fillPerPixel(QImage &image, const QPoint &seed, const QColor &color, const BeforeWrite &beforeWrite = {});

/// True when fill() compares stored bits on scan lines for `format` instead of reading colours pixel by pixel.
bool readsScanLines(QImage::Format format);

/// The colour a pixel of `format` reads back as after being set to `color`; invalid for mono, indexed and invalid
/// formats and for an invalid colour.
QColor storedColor(QImage::Format format, const QColor &color);

}
