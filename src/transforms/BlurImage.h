#pragma once

#include <QImage>

/// Blur through the toolkit's graphics blur effect. GUI thread only (graphics scene and pixmaps).
class BlurImage {
public:
    /// The source in a QGraphicsPixmapItem with a QGraphicsBlurEffect of this radius, rendered into an image
    /// of the source's size. The effect would blur transparent black in from beyond the border, so the item
    /// holds the source with its edge pixels repeated outwards by margin(radius) on every side, and only the
    /// source's part of the scene is rendered: a uniform image stays uniform. The result keeps the source's
    /// format; mono and indexed sources give PixelRows::resultFormat, which a painter can draw on.
    static QImage blur(const QImage &source, double radius);

    /// How far the edge pixels are repeated for `radius`: the effect declares 2.5 radii of reach, but its
    /// exponential tails still move an 8-bit level of a flat border seven radii away.
    static int margin(double radius);
    /// The size of the repeated-edge copy of a `size` image that the blur holds.
    static QSize paddedSize(const QSize &size, double radius);
    /// The format of that copy.
    static QImage::Format paddedFormat(const QImage &source);
};
