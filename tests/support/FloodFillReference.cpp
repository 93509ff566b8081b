/*
 * Paints the seed's horizontal run, then walks along it and calls itself for matching pixels in
 * the rows above and below; the image itself records what is done.
 */
#include "FloodFillReference.h"

namespace FloodFillReference {

void fill(QImage &image, int x, int y, const QColor &newColor, const QColor &oldColor)
{
    const int w = image.width();
    const int h = image.height();
    // With equal colours a painted pixel would still match oldColor, and the recursion would never
    // end.
    if (newColor == oldColor)
        return;
    if (x < 0 || x >= w || y < 0 || y >= h)
        return;
    if (image.pixelColor(x, y) != oldColor)
        return;
    for (int i = x; i < w && image.pixelColor(i, y) == oldColor; ++i)
        image.setPixelColor(i, y, newColor);
    for (int i = x - 1; i >= 0 && image.pixelColor(i, y) == oldColor; --i)
        image.setPixelColor(i, y, newColor);
    // The walk also crosses neighbours that had newColor before: in a row old, old, new, old with
    // the seed at 0, it covers 0 to 2. Each pixel above is read afresh, since an earlier call may
    // have painted it.
    for (int i = x; i < w && image.pixelColor(i, y) == newColor; ++i)
        if (y > 0 && image.pixelColor(i, y - 1) == oldColor)
            fill(image, i, y - 1, newColor, oldColor);
    for (int i = x - 1; i >= 0 && image.pixelColor(i, y) == newColor; --i)
        if (y > 0 && image.pixelColor(i, y - 1) == oldColor)
            fill(image, i, y - 1, newColor, oldColor);
    for (int i = x; i < w && image.pixelColor(i, y) == newColor; ++i)
        if (y < h - 1 && image.pixelColor(i, y + 1) == oldColor)
            fill(image, i, y + 1, newColor, oldColor);
    for (int i = x - 1; i >= 0 && image.pixelColor(i, y) == newColor; --i)
        if (y < h - 1 && image.pixelColor(i, y + 1) == oldColor)
            fill(image, i, y + 1, newColor, oldColor);
}

void fillFromSeed(QImage &image, const QPoint &seed, const QColor &newColor)
{
    if (!image.rect().contains(seed))
        return;
    fill(image, seed.x(), seed.y(), newColor, image.pixelColor(seed));
}

}
