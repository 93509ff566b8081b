#pragma once

// Small images for the transform tests and benchmarks.

#include <QImage>
#include <QRandomGenerator>
#include <QString>

namespace ImageFixtures {

/// Random colours with random alpha (including alpha 0 over colour), converted to `format` by the toolkit,
/// so premultiplied formats hold valid premultiplied pixels and indexed formats a colour table.
inline QImage randomImage(QImage::Format format, int width, int height, quint32 seed)
{
    QImage image(width, height, QImage::Format_ARGB32);
    QRandomGenerator random(seed);
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = random.generate();
    }
    return format == QImage::Format_ARGB32 ? image : image.convertToFormat(format);
}

/// A smooth photo-like picture: gradients with some texture, opaque, in `format`.
inline QImage photo(int width, int height, QImage::Format format = QImage::Format_RGB32)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = qRgb((x * 255 / qMax(1, width - 1) + (y & 7)) & 255, (y * 255 / qMax(1, height - 1)) & 255,
                ((x ^ y) & 63) + 96);
    }
    return format == QImage::Format_RGB32 ? image : image.convertToFormat(format);
}

/// Name of a format for data tags.
inline QByteArray formatTag(QImage::Format format) { return QByteArray::number(int(format)); }

}
