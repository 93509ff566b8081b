#pragma once

#include <QImage>
#include <QRgba64>

/// Reads and writes rows of pixels exactly as QImage::pixelColor and QImage::setPixelColor do, for every pixel
/// format, so the per-pixel transforms can work on scan lines and still record the pixels the per-pixel
/// definition gives. Colours are unpremultiplied, as QColor holds them.
///
/// Rows of a target are written through `line(target, y)`; the target must own its data (not shared, not
/// read-only), which `prepareTarget` ensures once on the calling thread before row bands start, so that bands
/// on other threads never detach it.
class PixelRows {
public:
    /// The format the per-pixel transforms write for a source of this format: mono and indexed images cannot
    /// take per-pixel colour writes, so they become 32-bit (ARGB32 when their colour table has alpha, RGB32
    /// otherwise); every other format is kept.
    static QImage::Format resultFormat(const QImage &source);
    /// True when QImage::pixelColor of this format always has 8-bit components (each value v * 257), so that
    /// readArgb32 holds the colour exactly.
    static bool readsEightBit(QImage::Format format);

    /// Pixels x0 to x0 + count - 1 of row y as pixelColor(x, y).rgba64().
    static void readRgba64(const QImage &image, int y, int x0, int count, QRgba64 *out);
    /// As readRgba64 in 8-bit form; only for formats where readsEightBit holds.
    static void readArgb32(const QImage &image, int y, int x0, int count, QRgb *out);
    /// pixelColor(x, y).rgba64() of one pixel.
    static QRgba64 pixelRgba64(const QImage &image, int x, int y);

    /// Writes pixels x0 to x0 + count - 1 of row y as setPixelColor(x, y, QColor(colors[i])) does.
    /// Mono and indexed targets are left unwritten, as setPixelColor leaves them.
    static void writeRgba64(QImage *target, int y, int x0, int count, const QRgba64 *colors);
    /// As writeRgba64 with QColor::fromRgba(colors[i]).
    static void writeArgb32(QImage *target, int y, int x0, int count, const QRgb *colors);

    /// Makes target an image of this size and format, keeping its memory when it already is one (fresh
    /// memory is slow to touch: a preview refreshed on every slider step writes into the same image).
    static void reuseTarget(QImage *target, const QSize &size, QImage::Format format);
    /// Detaches the target once so that bands may write its rows from several threads.
    static void prepareTarget(QImage *target);
    /// Start of row y of a prepared target, without detaching.
    static uchar *line(QImage *target, int y) { return const_cast<uchar *>(target->constScanLine(y)); }
};
