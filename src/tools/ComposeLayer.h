#pragma once

#include <QImage>
#include <QRect>

/// Laying a tool's layer over the document image (source-over, as QPainter draws it).
namespace ComposeLayer {

/// Draws the part of `layer` inside `area` over `image` at the same position, touching only the pixels where
/// the layer is not fully transparent. Drawing a whole layer would pass every pixel of a non-premultiplied
/// image through premultiplied form and back, which changes semi-transparent pixels the layer never covered.
void over(QImage &image, const QImage &layer, const QRect &area);

/// The format in which tools can paint on `image`: its own, or for mono and indexed images (which a painter
/// cannot change) ARGB32 when they have an alpha channel and RGB32 otherwise.
QImage::Format paintableFormat(const QImage &image);

}
