#pragma once

#include <QImage>
#include <QRect>
#include <QSize>

/// How the canvas shows an image scaled to its widget: each widget pixel shows the image pixel under its
/// centre (nearest neighbour, no smoothing, so enlarged pixels are blocks). The rule depends on nothing but
/// the pixel's own position, so any part of the widget painted alone gives the pixels of a whole repaint.
namespace ScaledView {

/// The image column (or row) shown by widget column `target` when `imageLength` pixels fill `widgetLength`.
inline int imageIndex(int target, int imageLength, int widgetLength)
{
    return int(((2 * qint64(target) + 1) * imageLength) / (2 * qint64(widgetLength)));
}

/// The widget columns (or rows) first..last that show image columns first..last; empty (last < first) when
/// none does.
void widgetSpan(int imageFirst, int imageLast, int imageLength, int widgetLength, int *first, int *last);

/// The image pixels shown by the widget pixels of `widgetRect`.
QRect imageRect(const QRect &widgetRect, const QSize &imageSize, const QSize &widgetSize);

/// The widget rectangle that shows exactly the image pixels of `imageRect` (clipped to the image).
QRect widgetRect(const QRect &imageRect, const QSize &imageSize, const QSize &widgetSize);

/// Writes into `buffer`, from (0, 0), the widget pixels of `exposed` that show `image` scaled to `widgetSize`,
/// in the image's own format (mono as Indexed8 with the same colours), and returns the widget rectangle they
/// cover (empty when none). `image` holds the part `imageArea` of a whole image of `imageSize`: only widget
/// pixels that show that part are written. `buffer` is reused when it is large enough and of that format.
QRect sample(const QImage &image, const QRect &imageArea, const QSize &imageSize, const QSize &widgetSize,
    const QRect &exposed, QImage &buffer);

/// Writes into `buffer`, from (0, 0), the checkerboard widget pixels of `exposed` and returns the widget
/// rectangle they cover: cells of `cell` image pixels of an image of `imageSize` scaled to `widgetSize`, the
/// top-left cell taking pixel 0 of `colours` and the next one pixel 1 (`colours` is a 2 x 1 image in the
/// format the grid is drawn in).
QRect sampleGrid(const QImage &colours, const QSize &cell, const QSize &imageSize, const QSize &widgetSize,
    const QRect &exposed, QImage &buffer);

/// On a screen with `ratio` device pixels per widget pixel, the canvas samples device pixels: the size of the
/// widget in device pixels, the device pixels that a widget rectangle covers, and the smallest widget
/// rectangle that covers a rectangle of device pixels.
QSize deviceSize(const QSize &widgetSize, double ratio);
QRect deviceRect(const QRect &widgetRect, double ratio);
QRect widgetRectCovering(const QRect &deviceRect, double ratio);

}
