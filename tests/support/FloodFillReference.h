#pragma once

#include <QColor>
#include <QImage>

/// The plain recursive run fill the fill tool is defined by, pixel by pixel through the colour accessors. Its
/// recursion grows with the number of runs in the region: for small images only.
namespace FloodFillReference {

/// Fills from (x, y): the seed's run, then recursively every pixel of `oldColor` above and below the stretch of
/// pixels reading back as `newColor` around the seed, right before left, above before below.
void fill(QImage &image, int x, int y, const QColor &newColor, const QColor &oldColor);

/// fill() with the seed's own colour as `oldColor`; nothing for a seed outside the image.
void fillFromSeed(QImage &image, const QPoint &seed, const QColor &newColor);

}
