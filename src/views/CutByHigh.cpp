/*
 * Splits an image by a threshold on one component. The threshold is first turned into a yes or no
 * for each possible 16-bit quantum; then every row is scanned into quanta, and runs of pixels with
 * the same answer are copied as raw bytes, either from the source or from a prepared row of
 * removed pixels. Source and result share one format, which is what makes the byte copies valid.
 */
#include "CutByHigh.h"

#include "ComponentScanner.h"

#include <cstring>
#include <vector>

QImage::Format CutByHigh::resultFormat(const QImage &image)
{
    switch (image.format()) {
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB:
    case QImage::Format_Indexed8:
        return image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32;
    default:
        return image.format();
    }
}

QImage CutByHigh::removedPixel(QImage::Format format)
{
    QImage pixel(1, 1, format);
    // Every format with alpha is transparent at all-zero bits; QImage::fill(Qt::transparent) does not give
    // alpha 0 in the premultiplied 30-bit formats.
    if (pixel.hasAlphaChannel())
        std::memset(pixel.bits(), 0, size_t(pixel.bytesPerLine()));
    else
        pixel.fill(Qt::transparent);
    return pixel;
}

QImage CutByHigh::cut(const QImage &image, int component, double threshold, Direction direction)
{
    if (image.isNull())
        return QImage();
    const QImage::Format format = resultFormat(image);
    const QImage source = format == image.format() ? image : image.convertToFormat(format);
    QImage result(source.size(), format);
    // An image that could not be allocated is null and has no scan lines to write to.
    if (result.isNull())
        return result;
    result.setDevicePixelRatio(source.devicePixelRatio());
    result.setDotsPerMeterX(source.dotsPerMeterX());
    result.setDotsPerMeterY(source.dotsPerMeterY());

    // The decision depends on the quantum alone: one comparison in real numbers per possible quantum.
    ComponentScanner scanner(image, component);
    // One entry per quint16 value, so a quantum needs no range check. With threshold 0.5 and Up,
    // 32767 (0.49999) is removed and 32768 (0.50001) kept.
    std::vector<char> keep(65536);
    for (int q = 0; q < 65536; ++q) {
        const double value = scanner.valueOf(quint16(q));
        keep[size_t(q)] = direction == Up ? value >= threshold : value <= threshold;
    }

    const QImage removed = removedPixel(format);
    // Whole bytes per pixel: resultFormat has already replaced the one-bit formats.
    const int bytes = source.depth() / 8;
    const int width = source.width();
    std::vector<quint16> quanta(static_cast<size_t>(width));
    std::vector<uchar> removedRow(size_t(width) * size_t(bytes));
    for (int x = 0; x < width; ++x)
        std::memcpy(removedRow.data() + size_t(x) * size_t(bytes), removed.constBits(), size_t(bytes));
    for (int y = 0; y < source.height(); ++y) {
        scanner.readRow(y, quanta.data());
        const uchar *in = source.constScanLine(y);
        uchar *out = result.scanLine(y);
        // Runs of kept and of removed pixels, each copied in one piece.
        int x = 0;
        while (x < width) {
            const bool kept = keep[quanta[size_t(x)]];
            int end = x + 1;
            while (end < width && bool(keep[quanta[size_t(end)]]) == kept)
                ++end;
            // With 4 bytes per pixel, a run from x = 3 to end = 7 starts at byte 12 and is 16
            // bytes long.
            const size_t offset = size_t(x) * size_t(bytes);
            const size_t length = size_t(end - x) * size_t(bytes);
            std::memcpy(out + offset, kept ? in + offset : removedRow.data() + offset, length);
            x = end;
        }
    }
    return result;
}
