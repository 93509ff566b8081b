#pragma once

#include <QColor>
#include <QString>
#include <QStringList>
#include <QVector>

class QImage;

/// The twelve pixel components shared by the histogram and the 3D view, in their fixed alphabetical order.
/// binOf and valueOf are the plain per-colour definitions through QColor's accessors; fast paths over scan
/// lines must give exactly their results.
class PixelComponent {
public:
    enum Id {
        Alpha = 0,
        Black = 1,
        Blue = 2,
        Cyan = 3,
        Green = 4,
        Hue = 5,
        Lightness = 6,
        Magenta = 7,
        Red = 8,
        Saturation = 9,
        Value = 10,
        Yellow = 11,
    };
    static constexpr int count = 12;

    /// The untranslated names, "Alpha" to "Yellow".
    static QStringList names();
    /// Bar colour of the histogram.
    static Qt::GlobalColor barColor(int component);
    /// 360 bins for Hue, 256 for the others.
    static int binCount(int component);
    /// Integer bin through QColor's accessor of that name (hue of an achromatic colour counts as 0, and a hue
    /// that rounds up to 360 degrees as 0 too); an index outside 0 to 11 reads the lightness.
    static int binOf(const QColor &color, int component);
    /// The histogram of `component` over every pixel of `image`, binCount() entries: exactly the counts of
    /// binOf(image.pixelColor(x, y)), read from scan lines with per-channel and per-colour tables.
    static QVector<int> counts(const QImage &image, int component);
    /// Real value 0 to 1 through QColor's real accessor of that name (a hue <= 0 counts as 0); an index
    /// outside 0 to 11 reads the lightness.
    static double valueOf(const QColor &color, int component);
};
