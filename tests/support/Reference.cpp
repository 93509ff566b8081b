
/*
 * Defines scaling, the transparency grid, erasing and layer drawing in their simplest form. The
 * first three visit pixels one by one, while the layer is left to a single QPainter call. Scaling
 * and the grid return new images; erasing and layering change the image they are given.
 */
#include "Reference.h"
#include "TransparencyGrid.h"

#include <QPainter>
#include <cmath>

namespace Reference {

QImage scaledPerPixel(const QImage &image, const QSize &size)
{
    QImage scaled(size, image.format());
    scaled.setColorTable(image.colorTable());
    const bool indexed = image.colorCount() > 0;
    for (int y = 0; y < size.height(); ++y) {
        // The half takes the pixel's centre: 2 rows scaled to 5 give source rows 0, 0, 1, 1, 1.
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

QImage gridPerPixel(const QImage &like, const QColor &color1, const QColor &color2, QSize cell)
{
    QImage image(like.size(), TransparencyGrid::backgroundFormat(like.format()));
    if (image.isNull())
        return image;
    // setPixelColor() ignores an invalid colour, so this value is what remains there.
    image.fill(0);
    // A cell side of zero would divide by zero below.
    cell = QSize(qMax(1, cell.width()), qMax(1, cell.height()));
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixelColor(x, y, ((y / cell.height() + x / cell.width()) % 2) ? color1 : color2);
    return image;
}

void erasePerPixel(QImage &image, const QImage &overlay)
{
    const QImage::Format format = image.format();
    if (format == QImage::Format_Mono || format == QImage::Format_MonoLSB || format == QImage::Format_Indexed8)
        return;
    const QColor transparent(Qt::transparent);
    // Overlay and image may differ in size; only their common part is visited.
    const QRect area = overlay.rect().intersected(image.rect());
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            // The comparison covers the colour channels too, so an overlay pixel with alpha 0 but
            // some colour left still erases.
            if (overlay.pixelColor(x, y) != transparent && image.pixelColor(x, y) != transparent)
                image.setPixelColor(x, y, transparent);
        }
    }
}

void overWholeLayer(QImage &image, const QImage &layer)
{
    QPainter painter(&image);
    painter.drawImage(0, 0, layer);
}

}
