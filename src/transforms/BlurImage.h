#pragma once

#include <QImage>

/// Blur through the toolkit's graphics blur effect. GUI thread only (graphics scene and pixmaps).
class BlurImage {
public:
    /// The source in a QGraphicsPixmapItem with a QGraphicsBlurEffect of this radius, the scene rendered
    /// keeping its aspect ratio into a transparent image of the source's size. The result keeps the source's
    /// format; mono and indexed sources give PixelRows::resultFormat, which a painter can draw on.
    static QImage blur(const QImage &source, double radius);
};
