#include "Reference.h"

#include <cmath>

namespace Reference {

QImage scaledPerPixel(const QImage &image, const QSize &size)
{
    QImage scaled(size, image.format());
    scaled.setColorTable(image.colorTable());
    const bool indexed = image.colorCount() > 0;
    for (int y = 0; y < size.height(); ++y) {
        const int sy = int(std::floor((y + 0.5) * image.height() / size.height()));
        for (int x = 0; x < size.width(); ++x) {
            const int sx = int(std::floor((x + 0.5) * image.width() / size.width()));
            if (indexed)
                scaled.setPixel(x, y, uint(image.pixelIndex(sx, sy)));
            else
                scaled.setPixelColor(x, y, image.pixelColor(sx, sy));
        }
    }
    return scaled;
}

}
