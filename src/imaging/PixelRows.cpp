#include "PixelRows.h"

#include <QColor>

#include <algorithm>

namespace {

// RGBA8888 keeps its bytes in R, G, B, A order whatever the machine's byte order.
inline QRgb argbFromRgbaBytes(const uchar *p) { return qRgba(p[0], p[1], p[2], p[3]); }

inline void rgbaBytesFromArgb(uchar *p, QRgb c)
{
    p[0] = uchar(qRed(c));
    p[1] = uchar(qGreen(c));
    p[2] = uchar(qBlue(c));
    p[3] = uchar(qAlpha(c));
}

}

QImage::Format PixelRows::resultFormat(const QImage &source)
{
    switch (source.format()) {
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB:
    case QImage::Format_Indexed8:
        return source.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32;
    default:
        return source.format();
    }
}

bool PixelRows::readsEightBit(QImage::Format format)
{
    switch (format) {
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB:
    case QImage::Format_Indexed8:
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_RGB16:
    case QImage::Format_RGB666:
    case QImage::Format_RGB555:
    case QImage::Format_RGB888:
    case QImage::Format_RGB444:
    case QImage::Format_RGBX8888:
    case QImage::Format_RGBA8888:
    case QImage::Format_Grayscale8:
    case QImage::Format_BGR888:
        return true;
    default:
        return false;
    }
}

void PixelRows::readArgb32(const QImage &image, int y, int x0, int count, QRgb *out)
{
    const uchar *line = image.constScanLine(y);
    switch (image.format()) {
    case QImage::Format_RGB32: {
        const QRgb *src = reinterpret_cast<const QRgb *>(line) + x0;
        for (int i = 0; i < count; ++i)
            out[i] = src[i] | 0xff000000u;
        return;
    }
    case QImage::Format_ARGB32: {
        const QRgb *src = reinterpret_cast<const QRgb *>(line) + x0;
        std::copy(src, src + count, out);
        return;
    }
    case QImage::Format_RGBX8888:
    case QImage::Format_RGBA8888: {
        // pixelColor keeps the X byte of RGBX8888 as alpha; a format without alpha ignores it on writing.
        const uchar *src = line + 4 * x0;
        for (int i = 0; i < count; ++i, src += 4)
            out[i] = argbFromRgbaBytes(src);
        return;
    }
    case QImage::Format_RGB888: {
        const uchar *src = line + 3 * x0;
        for (int i = 0; i < count; ++i, src += 3)
            out[i] = qRgb(src[0], src[1], src[2]);
        return;
    }
    case QImage::Format_BGR888: {
        const uchar *src = line + 3 * x0;
        for (int i = 0; i < count; ++i, src += 3)
            out[i] = qRgb(src[2], src[1], src[0]);
        return;
    }
    case QImage::Format_Grayscale8: {
        const uchar *src = line + x0;
        for (int i = 0; i < count; ++i)
            out[i] = qRgb(src[i], src[i], src[i]);
        return;
    }
    default:
        for (int i = 0; i < count; ++i)
            out[i] = image.pixel(x0 + i, y);
        return;
    }
}

QRgba64 PixelRows::pixelRgba64(const QImage &image, int x, int y)
{
    QRgba64 c;
    readRgba64(image, y, x, 1, &c);
    return c;
}

void PixelRows::readRgba64(const QImage &image, int y, int x0, int count, QRgba64 *out)
{
    const uchar *line = image.constScanLine(y);
    switch (image.format()) {
    case QImage::Format_ARGB32_Premultiplied: {
        const QRgb *src = reinterpret_cast<const QRgb *>(line) + x0;
        for (int i = 0; i < count; ++i)
            out[i] = QRgba64::fromArgb32(src[i]).unpremultiplied();
        return;
    }
    case QImage::Format_RGBA8888_Premultiplied: {
        const uchar *src = line + 4 * x0;
        for (int i = 0; i < count; ++i, src += 4)
            out[i] = QRgba64::fromArgb32(argbFromRgbaBytes(src)).unpremultiplied();
        return;
    }
    case QImage::Format_RGBX64:
    case QImage::Format_RGBA64: {
        const QRgba64 *src = reinterpret_cast<const QRgba64 *>(line) + x0;
        std::copy(src, src + count, out);
        return;
    }
    case QImage::Format_RGBA64_Premultiplied: {
        const QRgba64 *src = reinterpret_cast<const QRgba64 *>(line) + x0;
        for (int i = 0; i < count; ++i)
            out[i] = src[i].unpremultiplied();
        return;
    }
    default:
        break;
    }
    if (readsEightBit(image.format())) {
        // Rows are read in pieces so the 8-bit form needs no allocation.
        QRgb buffer[256];
        for (int done = 0; done < count;) {
            const int n = qMin(256, count - done);
            readArgb32(image, y, x0 + done, n, buffer);
            for (int i = 0; i < n; ++i)
                out[done + i] = QRgba64::fromArgb32(buffer[i]);
            done += n;
        }
        return;
    }
    for (int i = 0; i < count; ++i)
        out[i] = image.pixelColor(x0 + i, y).rgba64();
}

void PixelRows::writeRgba64(QImage *target, int y, int x0, int count, const QRgba64 *colors)
{
    uchar *line = PixelRows::line(target, y);
    switch (target->format()) {
    case QImage::Format_RGB32: {
        QRgb *dst = reinterpret_cast<QRgb *>(line) + x0;
        for (int i = 0; i < count; ++i)
            dst[i] = 0xff000000u | colors[i].toArgb32();
        return;
    }
    case QImage::Format_ARGB32: {
        QRgb *dst = reinterpret_cast<QRgb *>(line) + x0;
        for (int i = 0; i < count; ++i)
            dst[i] = colors[i].toArgb32();
        return;
    }
    case QImage::Format_ARGB32_Premultiplied: {
        QRgb *dst = reinterpret_cast<QRgb *>(line) + x0;
        for (int i = 0; i < count; ++i)
            dst[i] = colors[i].premultiplied().toArgb32();
        return;
    }
    case QImage::Format_RGBX8888: {
        uchar *dst = line + 4 * x0;
        for (int i = 0; i < count; ++i, dst += 4)
            rgbaBytesFromArgb(dst, 0xff000000u | colors[i].toArgb32());
        return;
    }
    case QImage::Format_RGBA8888: {
        uchar *dst = line + 4 * x0;
        for (int i = 0; i < count; ++i, dst += 4)
            rgbaBytesFromArgb(dst, colors[i].toArgb32());
        return;
    }
    case QImage::Format_RGBA8888_Premultiplied: {
        uchar *dst = line + 4 * x0;
        for (int i = 0; i < count; ++i, dst += 4)
            rgbaBytesFromArgb(dst, colors[i].premultiplied().toArgb32());
        return;
    }
    case QImage::Format_RGB888: {
        uchar *dst = line + 3 * x0;
        for (int i = 0; i < count; ++i, dst += 3) {
            const QRgb c = colors[i].toArgb32();
            dst[0] = uchar(qRed(c));
            dst[1] = uchar(qGreen(c));
            dst[2] = uchar(qBlue(c));
        }
        return;
    }
    case QImage::Format_RGBX64: {
        QRgba64 *dst = reinterpret_cast<QRgba64 *>(line) + x0;
        for (int i = 0; i < count; ++i) {
            dst[i] = colors[i];
            dst[i].setAlpha(65535);
        }
        return;
    }
    case QImage::Format_RGBA64: {
        QRgba64 *dst = reinterpret_cast<QRgba64 *>(line) + x0;
        std::copy(colors, colors + count, dst);
        return;
    }
    case QImage::Format_RGBA64_Premultiplied: {
        QRgba64 *dst = reinterpret_cast<QRgba64 *>(line) + x0;
        for (int i = 0; i < count; ++i)
            dst[i] = colors[i].premultiplied();
        return;
    }
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB:
    case QImage::Format_Indexed8:
    case QImage::Format_Invalid:
        return;
    default:
        break;
    }
    // The packed and 30-bit formats: QImage's own writer on a one-row view of the same memory.
    QImage row(line, x0 + count, 1, target->bytesPerLine(), target->format());
    for (int i = 0; i < count; ++i)
        row.setPixelColor(x0 + i, 0, QColor(colors[i]));
}

void PixelRows::writeArgb32(QImage *target, int y, int x0, int count, const QRgb *colors)
{
    uchar *line = PixelRows::line(target, y);
    switch (target->format()) {
    case QImage::Format_RGB32: {
        QRgb *dst = reinterpret_cast<QRgb *>(line) + x0;
        for (int i = 0; i < count; ++i)
            dst[i] = 0xff000000u | colors[i];
        return;
    }
    case QImage::Format_ARGB32: {
        QRgb *dst = reinterpret_cast<QRgb *>(line) + x0;
        std::copy(colors, colors + count, dst);
        return;
    }
    case QImage::Format_RGBX8888: {
        uchar *dst = line + 4 * x0;
        for (int i = 0; i < count; ++i, dst += 4)
            rgbaBytesFromArgb(dst, 0xff000000u | colors[i]);
        return;
    }
    case QImage::Format_RGBA8888: {
        uchar *dst = line + 4 * x0;
        for (int i = 0; i < count; ++i, dst += 4)
            rgbaBytesFromArgb(dst, colors[i]);
        return;
    }
    case QImage::Format_RGB888: {
        uchar *dst = line + 3 * x0;
        for (int i = 0; i < count; ++i, dst += 3) {
            dst[0] = uchar(qRed(colors[i]));
            dst[1] = uchar(qGreen(colors[i]));
            dst[2] = uchar(qBlue(colors[i]));
        }
        return;
    }
    default:
        break;
    }
    // Everything else goes through the 16-bit form: premultiplying there rounds differently than in 8 bits.
    QRgba64 buffer[256];
    for (int done = 0; done < count;) {
        const int n = qMin(256, count - done);
        for (int i = 0; i < n; ++i)
            buffer[i] = QRgba64::fromArgb32(colors[done + i]);
        writeRgba64(target, y, x0 + done, n, buffer);
        done += n;
    }
}

void PixelRows::reuseTarget(QImage *target, const QSize &size, QImage::Format format)
{
    if (target->size() != size || target->format() != format || target->isDetached() == false)
        *target = QImage(size, format);
}

void PixelRows::prepareTarget(QImage *target) { target->bits(); }
