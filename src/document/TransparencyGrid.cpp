#include "TransparencyGrid.h"

#include <cstring>
#include <limits>

namespace TransparencyGrid {

QImage::Format backgroundFormat(QImage::Format format)
{
    switch (format) {
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB:
    case QImage::Format_Indexed8:
    case QImage::Format_Invalid:
        return QImage::Format_ARGB32;
    default:
        return format;
    }
}

int clampedDimension(int dimensionMm) { return qBound(minimumDimension, dimensionMm, maximumDimension); }

int cellSize(int dimensionMm, int dpi)
{
    // In 64 bits: a resolution reported by a device can be anything.
    const qint64 size = qint64(clampedDimension(dimensionMm)) * 10 * qint64(dpi) / 254;
    return size <= 0 ? 1 : int(qMin<qint64>(size, std::numeric_limits<int>::max()));
}

namespace {
    QSize validCell(QSize cell) { return QSize(qMax(1, cell.width()), qMax(1, cell.height())); }
}

QImage colours(QImage::Format format, const QColor &color1, const QColor &color2)
{
    QImage samples(2, 1, backgroundFormat(format));
    // setPixelColor skips invalid colours (a settings file that lost a key); those pixels stay zero.
    samples.fill(0);
    samples.setPixelColor(0, 0, color2);
    samples.setPixelColor(1, 0, color1);
    return samples;
}

QImage build(const QImage &like, const QColor &color1, const QColor &color2, QSize cell)
{
    QImage image(like.size(), backgroundFormat(like.format()));
    if (image.isNull())
        return image;
    cell = validCell(cell);
    // The two stored pixel values come from the same conversion the per-pixel rule uses; every cell is
    // then a run of identical pixels, and every row of a band of cells is a copy of its first row.
    const QImage samples = colours(image.format(), color1, color2);
    const int bytesPerPixel = image.depth() / 8;
    const uchar *even = samples.constScanLine(0);
    const uchar *odd = even + bytesPerPixel;
    const int width = image.width();
    for (int bandFirst = 0; bandFirst < image.height(); bandFirst += cell.height()) {
        const int bandEnd = qMin(image.height(), bandFirst + cell.height());
        const bool bandOdd = (bandFirst / cell.height()) % 2;
        uchar *row = image.scanLine(bandFirst);
        for (int cellFirst = 0; cellFirst < width; cellFirst += cell.width()) {
            const bool cellOdd = bandOdd != bool((cellFirst / cell.width()) % 2);
            const uchar *pixel = cellOdd ? odd : even;
            const int cellEnd = qMin(width, cellFirst + cell.width());
            uchar *out = row + size_t(cellFirst) * size_t(bytesPerPixel);
            std::memcpy(out, pixel, size_t(bytesPerPixel));
            // Doubling copies fill the run in O(log n) memcpy calls.
            int filled = 1;
            const int total = cellEnd - cellFirst;
            while (filled < total) {
                const int chunk = qMin(filled, total - filled);
                std::memcpy(out + size_t(filled) * size_t(bytesPerPixel), out, size_t(chunk) * size_t(bytesPerPixel));
                filled += chunk;
            }
        }
        const size_t rowBytes = size_t(width) * size_t(bytesPerPixel);
        for (int y = bandFirst + 1; y < bandEnd; ++y)
            std::memcpy(image.scanLine(y), row, rowBytes);
    }
    return image;
}

}
