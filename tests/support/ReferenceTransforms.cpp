/*
 * Computes colour control, colour reduction, a median filter and the blending of two images
 * without shortcuts. The first three bring the source to the result format with working(), then
 * fill a new image of that format pixel by pixel. Blending works on the images as given and leaves
 * the arithmetic to QPainter.
 */
#include "ReferenceTransforms.h"

#include "PixelRows.h"

#include <QPainter>

#include <algorithm>
#include <vector>

namespace {

double clamp(double v) { return v < 0.0 ? 0.0 : (v > 1.0 ? 1.0 : v); }

// These are the positions in the `offsets` array, so their order must match the order in which
// callers fill it.
enum { Alpha, Black, Blue, Cyan, Green, Hue, Lightness, Magenta, Red, Saturation, Value, Yellow };

QImage working(const QImage &source) { return source.convertToFormat(PixelRows::resultFormat(source)); }

}

QColor ReferenceTransforms::controlColor(const QColor &c, int model, const double offsets[12])
{
    QColor n;
    switch (model) {
    // CMYK results are always opaque: the alpha of the colour and the alpha offset are not used.
    case 0:
        n.setCmykF(clamp(c.cyanF() + offsets[Cyan]), clamp(c.magentaF() + offsets[Magenta]),
            clamp(c.yellowF() + offsets[Yellow]), clamp(c.blackF() + offsets[Black]), 1.0);
        break;
    case 1:
        // Hue is clamped, not wrapped: 0.9 + 0.3 gives 1.0. A grey has hue -1, which ends up as 0,
        // so raising its saturation turns it red. The HSV case behaves the same.
        n.setHslF(clamp(c.hueF() + offsets[Hue]), clamp(c.hslSaturationF() + offsets[Saturation]),
            clamp(c.lightnessF() + offsets[Lightness]), clamp(c.alphaF() + offsets[Alpha]));
        break;
    case 2:
        n.setHsvF(clamp(c.hueF() + offsets[Hue]), clamp(c.saturationF() + offsets[Saturation]),
            clamp(c.valueF() + offsets[Value]), clamp(c.alphaF() + offsets[Alpha]));
        break;
    case 3:
        n.setRgbF(clamp(c.redF() + offsets[Red]), clamp(c.greenF() + offsets[Green]), clamp(c.blueF() + offsets[Blue]),
            clamp(c.alphaF() + offsets[Alpha]));
        break;
    default:
        break;
    }
    return n;
}

QImage ReferenceTransforms::control(const QImage &source, int model, const double offsets[12])
{
    const QImage image = working(source);
    QImage target(image.size(), image.format());
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            target.setPixelColor(x, y, controlColor(image.pixelColor(x, y), model, offsets));
    return target;
}

// The integer divisions round down to one of factor + 1 levels. With factor 4, 200 gives 800 / 255
// = 3, then 765 / 4 = 191; 255 stays 255 and 63 becomes 0. `factor` must not be 0.
int ReferenceTransforms::reduce(int v, int factor) { return ((factor * v) / 255 * 255) / factor; }

QImage ReferenceTransforms::colorReduction(const QImage &source, int factor)
{
    const QImage image = working(source);
    QImage target(image.size(), image.format());
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // The three-argument QColor is opaque, so the source's alpha is dropped.
            target.setPixelColor(
                x, y, QColor(reduce(c.red(), factor), reduce(c.green(), factor), reduce(c.blue(), factor)));
        }
    }
    return target;
}

QImage ReferenceTransforms::noise(const QImage &source, int radius)
{
    struct Entry {
        QColor color;
        int lightness;
        int x;
        int y;
    };
    const QImage image = working(source);
    const int w = image.width();
    const int h = image.height();
    QImage target(image.size(), image.format());
    std::vector<Entry> list;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // The window shrinks at the borders. With radius 1 a corner of a larger image has 4
            // entries, and the one at position 2, the third in order, is taken.
            const int x0 = std::max(0, x - radius), x1 = std::min(x + radius, w - 1);
            const int y0 = std::max(0, y - radius), y1 = std::min(y + radius, h - 1);
            list.clear();
            for (int yy = y0; yy <= y1; ++yy) {
                for (int xx = x0; xx <= x1; ++xx) {
                    const QColor c = image.pixelColor(xx, yy);
                    list.push_back({ c, c.lightness(), xx, yy });
                }
            }
            const auto middle = list.begin() + std::ptrdiff_t(list.size() / 2);
            // No two entries share both x and y, so the order has no ties and nth_element() can
            // give only one result.
            std::nth_element(list.begin(), middle, list.end(), [](const Entry &a, const Entry &b) {
                if (a.lightness != b.lightness)
                    return a.lightness < b.lightness;
                if (a.x != b.x)
                    return a.x < b.x;
                return a.y < b.y;
            });
            target.setPixelColor(x, y, middle->color);
        }
    }
    return target;
}

void ReferenceTransforms::combinePaint(const QImage &first, const QImage &second, double opacity, QImage *target)
{
    QPainter painter(target);
    painter.drawImage(QPoint(0, 0), first);
    // Set after the first image, which is drawn at full opacity. An `opacity` of 0.25 draws the
    // second at 0.75 over it.
    painter.setOpacity(1.0 - opacity);
    painter.drawImage(QPoint(0, 0), second);
}

QImage ReferenceTransforms::combine(const QImage &first, const QImage &second, double opacity)
{
    QImage target(first.size(), QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, and the painter would blend with them. The result has
    // the size of `first`, so parts of `second` beyond it are clipped.
    target.fill(Qt::transparent);
    combinePaint(first, second, opacity, &target);
    return target;
}
