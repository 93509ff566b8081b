#pragma once

#include <QColor>
#include <QImage>
#include <QRect>

class RowBandRunner;

/// Pixel work of the geometry transforms: resize, trim, flips and rotation. Every function leaves its
/// source alone and returns a new image (null when the memory for it cannot be had or the run was
/// cancelled); rows are processed in parallel bands through `runner` (the plain blocking runner when null).
namespace ImageGeometry {

enum RotateOutcome {
    Rotated,
    /// No pixel of the turned image differs from the background.
    NothingLeft,
    Cancelled,
    OutOfMemory,
};

/// The longest side that the toolkit's scaling paints in full, in formats that are not mono or indexed: beyond
/// it the toolkit leaves the rest of the result black or transparent.
constexpr int scaledSideLimit = 32767;

/// Nearest-neighbour scaling to exactly `size`: the toolkit's QImage::scaled with Qt::IgnoreAspectRatio and
/// Qt::FastTransformation, run whole on `runner` (RowBandRunner::runWhole()), because which source pixel the
/// toolkit picks, and how it converts the colours of its format on the way, depend on painting the whole
/// image at once: scaled in bands, the pixels would differ. Only a result the toolkit would leave partly
/// black (a side beyond scaledSideLimit, in a format that is not mono or indexed) is made here instead, in
/// bands, each pixel an unchanged copy of the source pixel under its centre.
QImage resized(const QImage &source, const QSize &size, RowBandRunner *runner = nullptr);

/// The part of an image of `size` left after cutting the margins off: x = left, y = top,
/// width = w - left - right, height = h - top - bottom. Empty when nothing would be left.
QRect trimRect(const QSize &size, int left, int right, int top, int bottom);

/// The pixels of `rect` (inside the image, not empty), as QImage::copy; rows copied as they are.
QImage copied(const QImage &source, const QRect &rect, RowBandRunner *runner = nullptr);

/// Left and right and/or top and bottom exchanged, as QImage::mirrored.
QImage mirrored(const QImage &source, bool horizontal, bool vertical, RowBandRunner *runner = nullptr);

/// Side of the square that holds the image at any angle: the truncated square root of w² + h².
qint64 rotationSide(const QSize &size);

/// The size of the outline of an image of `size` turned by `angle`, rounded up: about the largest the turned
/// and cropped image can be.
QSize rotatedSize(const QSize &size, double angle);

/// The area the turned image can touch (a little generous), in the coordinates of that square; it may
/// reach a pixel beyond the square. Empty when the square cannot be addressed.
QRect rotationBounds(const QSize &size, double angle);

/// The canvas a rotation paints on, in the square's coordinates: from the square's origin (or from the
/// image's reach where that pokes out above or left of it) to the end of rotationBounds(). Rows above the
/// reach are allocated but never touched.
QRect rotationCanvas(const QSize &size, double angle);

/// The colour of the square before the image is drawn on it: Qt::transparent as `format` stores it
/// (transparent with an alpha channel, opaque black without).
QColor rotationBackground(QImage::Format format);

/// The smallest rectangle inside `area` holding every pixel whose colour differs from `background`
/// (compared as QColor); empty when there is none.
QRect contentRect(const QImage &image, const QRect &area, const QColor &background);

/// The image turned counter-clockwise by `angle` degrees about its centre pixel, on the square of its
/// diagonal, then cropped to the pixels that differ from the square's background: exactly what painting
/// the whole square and scanning it gives, while only the area the image reaches is allocated, painted and
/// scanned (in parallel bands), and without losing the pixels that a square of exactly the diagonal cuts
/// off at some angles. Mono and indexed images are turned in 32 bits
/// (ImageChannels::trueColor()).
QImage rotated(const QImage &source, double angle, RowBandRunner *runner = nullptr, RotateOutcome *outcome = nullptr);

}
