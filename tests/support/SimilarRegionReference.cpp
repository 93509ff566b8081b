/*
 * Grows an area from a seed pixel breadth first and marks it with 255 in a greyscale mask, which
 * paint() then uses to colour an image. The mask also records which pixels were already queued.
 */
#include "SimilarRegionReference.h"

#include <QQueue>
#include <cstdlib>

namespace SimilarRegionReference {

namespace {
    QRgb premultiplied(const QImage &image, int x, int y) { return qPremultiply(image.pixelColor(x, y).rgba()); }

    // `tolerance` is a percentage of 255 for each channel: at 10 a difference of 25 passes (2500
    // against 2550) and 26 fails.
    bool similar(QRgb a, QRgb b, int tolerance)
    {
        const int differences[] = { std::abs(qAlpha(a) - qAlpha(b)), std::abs(qRed(a) - qRed(b)),
            std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b)) };
        for (int difference : differences)
            if (difference * 100 > tolerance * 255)
                return false;
        return true;
    }
}

QImage mask(const QImage &image, const QPoint &seed, int tolerance, bool eightConnected)
{
    QImage area(image.size(), QImage::Format_Grayscale8);
    area.fill(0);
    if (!image.rect().contains(seed))
        return area;
    const QRgb reference = premultiplied(image, seed.x(), seed.y());
    QQueue<QPoint> queue;
    queue.enqueue(seed);
    // Marked when queued, not when taken out, so no pixel enters the queue twice.
    area.scanLine(seed.y())[seed.x()] = 255;
    while (!queue.isEmpty()) {
        const QPoint at = queue.dequeue();
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                if ((dx == 0 && dy == 0) || (!eightConnected && dx != 0 && dy != 0))
                    continue;
                const QPoint next(at.x() + dx, at.y() + dy);
                if (!image.rect().contains(next) || area.scanLine(next.y())[next.x()])
                    continue;
                // Compared with the seed, not with the neighbour, so a slow gradient cannot carry
                // the area ever further from the seed's colour.
                if (!similar(premultiplied(image, next.x(), next.y()), reference, tolerance))
                    continue;
                area.scanLine(next.y())[next.x()] = 255;
                queue.enqueue(next);
            }
    }
    return area;
}

// `mask` needs one byte per pixel and at least the size of `image`. The colour replaces the pixel
// without blending.
void paint(QImage &image, const QImage &mask, const QColor &color)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (mask.constScanLine(y)[x])
                image.setPixelColor(x, y, color);
}

}
