#pragma once

#include <QImage>
#include <QString>
#include <QVector>

/// Image fixtures for the per-pixel transforms: random pixels in any format and a photo-like image.
class TestImages {
public:
    /// Every pixel format from Mono to the last one QImage knows.
    static QVector<QImage::Format> allFormats();
    /// A short name for data tags and saved images.
    static QString formatTag(QImage::Format format);

    /// Random colours with random alpha (many fully opaque and fully transparent pixels among them) in the
    /// given format. Premultiplied formats hold valid premultiplied data; indexed images get a random colour
    /// table with alpha, mono images two random colours. Runs of equal colours and of equal lightness with
    /// different colours are mixed in, so that ties occur.
    static QImage random(const QSize &size, QImage::Format format, quint32 seed);
    /// A smooth photo-like image with fine grain, edges and a soft alpha ramp where the format has alpha.
    static QImage photo(const QSize &size, QImage::Format format);
};
