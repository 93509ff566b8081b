#pragma once

#include <QColor>
#include <QImage>

/// The per-pixel transforms computed the plain way: QImage::pixelColor, the QColor conversions and
/// QImage::setPixelColor for every pixel, exactly as the transforms are defined. The fast paths are checked
/// against these. Mono and indexed sources are first converted to the 32-bit format the transforms write.
class ReferenceTransforms {
public:
    /// One colour of the colour control: model 0 CMYK, 1 HSL, 2 HSV, 3 RGB; offsets in the order alpha,
    /// black, blue, cyan, green, hue, lightness, magenta, red, saturation, value, yellow.
    static QColor controlColor(const QColor &c, int model, const double offsets[12]);
    static QImage control(const QImage &source, int model, const double offsets[12]);

    static int reduce(int v, int factor);
    static QImage colorReduction(const QImage &source, int factor);

    /// Median by lightness over the clipped window, element n / 2 of the list ordered by lightness, equal
    /// lightness by column, then by row; the chosen pixel's colour copied whole. Selection with
    /// std::nth_element over the collected list.
    static QImage noise(const QImage &source, int radius);

    /// One QPainter over the whole target: `first` at (0, 0), then `second` at (0, 0) with opacity 1 - opacity.
    static void combinePaint(const QImage &first, const QImage &second, double opacity, QImage *target);
    /// The applied result: 32-bit ARGB from a transparent start.
    static QImage combine(const QImage &first, const QImage &second, double opacity);
};
