#pragma once

#include <QImage>

/// The cut of the 3D view: keeps the pixels whose component value lies at or above (up) or at or below (down)
/// a threshold and removes the others.
class CutByHigh {
public:
    enum Direction { Down, Up };

    /// A new image of `image`'s size and format holding the kept pixels bit for bit; removed pixels are
    /// transparent (black in a format without alpha). Mono and indexed images give ARGB32 (RGB32 without alpha
    /// in their colour table), since their pixels cannot be set one by one.
    static QImage cut(const QImage &image, int component, double threshold, Direction direction);

    /// The format a cut of an image of `image`'s format comes out in.
    static QImage::Format resultFormat(const QImage &image);
    /// The raw pixel a removed pixel takes in `format`.
    static QImage removedPixel(QImage::Format format);
};
