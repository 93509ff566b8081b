/*
 * Reads and writes runs of pixels directly in scan-line memory, giving the values QImage's
 * per-pixel functions would give. PixelLayout chooses a fast loop for the common storages, and
 * QImage's own functions handle the rest. The 8-bit and 16-bit forms lean on each other:
 * readRgba64 widens what readArgb32 delivers, and writeArgb32 passes what it cannot store directly
 * to writeRgba64. For writing, a target is first made with reuseTarget or detached with
 * prepareTarget, and then bands may fill separate rows. Coordinates are not checked here, so
 * callers keep x0 + count within the width.
 */
#include "PixelRows.h"

#include "PixelLayout.h"

#include <QColor>

#include <algorithm>

namespace {

// RGBA8888 keeps its bytes in R, G, B, A order whatever the machine's byte order.
inline QRgb argbFromRgbaBytes(const uchar *p) { return qRgba(p[0], p[1], p[2], p[3]); }

// The inverse of argbFromRgbaBytes: writing a colour and reading it back gives the same value on
// either byte order.
inline void rgbaBytesFromArgb(uchar *p, QRgb c)
{
    p[0] = uchar(qRed(c));
    p[1] = uchar(qGreen(c));
    p[2] = uchar(qBlue(c));
    p[3] = uchar(qAlpha(c));
}

}

// For an indexed image hasAlphaChannel depends on the colour table, so one entry that is not
// opaque is enough to give ARGB32.
QImage::Format PixelRows::resultFormat(const QImage &source)
{
    if (PixelLayout::of(source.format()).isIndexed())
        return source.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32;
    return source.format();
}

// False for Alpha8, because it is marked premultiplied; readRgba64 therefore takes that format
// through pixelColor.
bool PixelRows::readsEightBit(QImage::Format format) { return PixelLayout::of(format).readsEightBit(); }

void PixelRows::readArgb32(const QImage &image, int y, int x0, int count, QRgb *out)
{
    const uchar *line = image.constScanLine(y);
    const PixelLayout &layout = PixelLayout::of(image.format());
    // The fast loops copy stored bytes as colours, which holds only when they are not
    // premultiplied.
    if (!layout.premultiplied) {
        switch (layout.storage) {
        case PixelLayout::Word32: {
            const QRgb *src = reinterpret_cast<const QRgb *>(line) + x0;
            if (layout.hasAlpha()) {
                std::copy(src, src + count, out);
            } else {
                // The unused top byte of RGB32 is replaced by opaque alpha, as pixelColor reports
                // it.
                for (int i = 0; i < count; ++i)
                    out[i] = src[i] | 0xff000000u;
            }
            return;
        }
        case PixelLayout::Bytes8888: {
            // pixelColor keeps the X byte of RGBX8888 as alpha; a format without alpha ignores it on writing.
            const uchar *src = line + 4 * x0;
            for (int i = 0; i < count; ++i, src += 4)
                out[i] = argbFromRgbaBytes(src);
            return;
        }
        case PixelLayout::Bytes888: {
            const uchar *src = line + 3 * x0;
            for (int i = 0; i < count; ++i, src += 3)
                out[i] = qRgb(src[0], src[1], src[2]);
            return;
        }
        case PixelLayout::Bytes888Bgr: {
            const uchar *src = line + 3 * x0;
            for (int i = 0; i < count; ++i, src += 3)
                out[i] = qRgb(src[2], src[1], src[0]);
            return;
        }
        case PixelLayout::Gray8: {
            const uchar *src = line + x0;
            for (int i = 0; i < count; ++i)
                out[i] = qRgb(src[i], src[i], src[i]);
            return;
        }
        // Indexed and packed formats have no loop of their own.
        default:
            break;
        }
    }
    // QImage looks up colour tables and expands channels of fewer than 8 bits here.
    for (int i = 0; i < count; ++i)
        out[i] = image.pixel(x0 + i, y);
}

// A run of length one, so single pixels and whole rows cannot give different values.
QRgba64 PixelRows::pixelRgba64(const QImage &image, int x, int y)
{
    QRgba64 c;
    readRgba64(image, y, x, 1, &c);
    return c;
}

// There are three ways through: premultiplied 32-bit and all 64-bit storages are decoded in the
// switch, eight-bit formats go through readArgb32, and what is left asks pixelColor.
void PixelRows::readRgba64(const QImage &image, int y, int x0, int count, QRgba64 *out)
{
    const uchar *line = image.constScanLine(y);
    const PixelLayout &layout = PixelLayout::of(image.format());
    switch (layout.storage) {
    case PixelLayout::Word32:
        if (layout.premultiplied) {
            const QRgb *src = reinterpret_cast<const QRgb *>(line) + x0;
            // Each channel is widened to 16 bits before the division by alpha; dividing in 8 bits
            // would round away the finer values pixelColor gives.
            for (int i = 0; i < count; ++i)
                out[i] = QRgba64::fromArgb32(src[i]).unpremultiplied();
            return;
        }
        // ARGB32 and RGB32 continue to the eight-bit path below.
        break;
    case PixelLayout::Bytes8888:
        if (layout.premultiplied) {
            const uchar *src = line + 4 * x0;
            for (int i = 0; i < count; ++i, src += 4)
                out[i] = QRgba64::fromArgb32(argbFromRgbaBytes(src)).unpremultiplied();
            return;
        }
        break;
    case PixelLayout::Words64: {
        const QRgba64 *src = reinterpret_cast<const QRgba64 *>(line) + x0;
        if (layout.premultiplied) {
            for (int i = 0; i < count; ++i)
                out[i] = src[i].unpremultiplied();
        } else {
            // The stored words are already the result. For RGBX64 this keeps the X word as alpha.
            std::copy(src, src + count, out);
        }
        return;
    }
    default:
        break;
    }
    if (layout.readsEightBit()) {
        // Rows are read in pieces so the 8-bit form needs no allocation.
        QRgb buffer[256];
        // A run of 600 pixels is read as 256, 256 and 88. Both the source position and the output
        // position move by done.
        for (int done = 0; done < count;) {
            const int n = qMin(256, count - done);
            readArgb32(image, y, x0 + done, n, buffer);
            for (int i = 0; i < n; ++i)
                out[done + i] = QRgba64::fromArgb32(buffer[i]);
            done += n;
        }
        return;
    }
    // Reached by 16-bit grey, the 30-bit formats, Alpha8 and the premultiplied packed formats.
    for (int i = 0; i < count; ++i)
        out[i] = image.pixelColor(x0 + i, y).rgba64();
}

// Writes only the given run, so bands on different rows need no lock between them. The colours
// must be unpremultiplied, as the premultiplying happens here.
void PixelRows::writeRgba64(QImage *target, int y, int x0, int count, const QRgba64 *colors)
{
    // This pointer is obtained without detaching. If target still shared its pixels, the writes
    // would show in the other image as well.
    uchar *line = PixelRows::line(target, y);
    const PixelLayout &layout = PixelLayout::of(target->format());
    // Without alpha the stored alpha is opaque; premultiplied formats store the premultiplied colour.
    const quint32 opaque = layout.hasAlpha() ? 0u : 0xff000000u;
    switch (layout.storage) {
    case PixelLayout::Word32: {
        QRgb *dst = reinterpret_cast<QRgb *>(line) + x0;
        if (layout.premultiplied) {
            // Premultiplied at 16 bits and only then rounded to 8, so there is a single rounding
            // to bytes at the end.
            for (int i = 0; i < count; ++i)
                dst[i] = colors[i].premultiplied().toArgb32();
        } else {
            // For RGB32 the mask forces the top byte: 0x80123456 is stored as 0xff123456. For
            // ARGB32 the mask is 0 and alpha stays.
            for (int i = 0; i < count; ++i)
                dst[i] = opaque | colors[i].toArgb32();
        }
        return;
    }
    case PixelLayout::Bytes8888: {
        uchar *dst = line + 4 * x0;
        if (layout.premultiplied) {
            for (int i = 0; i < count; ++i, dst += 4)
                rgbaBytesFromArgb(dst, colors[i].premultiplied().toArgb32());
        } else {
            for (int i = 0; i < count; ++i, dst += 4)
                rgbaBytesFromArgb(dst, opaque | colors[i].toArgb32());
        }
        return;
    }
    case PixelLayout::Bytes888: {
        uchar *dst = line + 3 * x0;
        // Alpha is dropped, not blended: a half-transparent red is stored as full red.
        for (int i = 0; i < count; ++i, dst += 3) {
            const QRgb c = colors[i].toArgb32();
            dst[0] = uchar(qRed(c));
            dst[1] = uchar(qGreen(c));
            dst[2] = uchar(qBlue(c));
        }
        return;
    }
    case PixelLayout::Words64: {
        QRgba64 *dst = reinterpret_cast<QRgba64 *>(line) + x0;
        if (layout.premultiplied) {
            for (int i = 0; i < count; ++i)
                dst[i] = colors[i].premultiplied();
        } else if (layout.hasAlpha()) {
            std::copy(colors, colors + count, dst);
        } else {
            // RGBX64 has no alpha channel, so its fourth word is stored as opaque whatever the
            // colour says.
            for (int i = 0; i < count; ++i) {
                dst[i] = colors[i];
                dst[i].setAlpha(65535);
            }
        }
        return;
    }
    // These targets hold indices or nothing, so a colour cannot be stored. Returning here also
    // keeps them away from the QImage writer below.
    case PixelLayout::NoStorage:
    case PixelLayout::MonoMsb:
    case PixelLayout::MonoLsb:
    case PixelLayout::Index8:
        return;
    default:
        break;
    }
    // The other formats: QImage's own writer on a one-row view of the same memory.
    QImage row(line, x0 + count, 1, target->bytesPerLine(), target->format());
    // The view is x0 + count pixels wide so that x0 + i is a valid position in it. It does not own
    // the memory, and since nothing shares the view, setPixelColor writes straight into the
    // target's row and never detaches the target itself.
    for (int i = 0; i < count; ++i)
        row.setPixelColor(x0 + i, 0, QColor(colors[i]));
}

void PixelRows::writeArgb32(QImage *target, int y, int x0, int count, const QRgb *colors)
{
    uchar *line = PixelRows::line(target, y);
    const PixelLayout &layout = PixelLayout::of(target->format());
    const quint32 opaque = layout.hasAlpha() ? 0u : 0xff000000u;
    // Premultiplied targets skip the direct stores and take the buffered path at the end.
    if (!layout.premultiplied) {
        switch (layout.storage) {
        case PixelLayout::Word32: {
            QRgb *dst = reinterpret_cast<QRgb *>(line) + x0;
            // With an alpha channel the mask is 0 and the colour is stored as it is; otherwise the
            // top byte becomes 0xff.
            for (int i = 0; i < count; ++i)
                dst[i] = opaque | colors[i];
            return;
        }
        case PixelLayout::Bytes8888: {
            uchar *dst = line + 4 * x0;
            for (int i = 0; i < count; ++i, dst += 4)
                rgbaBytesFromArgb(dst, opaque | colors[i]);
            return;
        }
        case PixelLayout::Bytes888: {
            uchar *dst = line + 3 * x0;
            for (int i = 0; i < count; ++i, dst += 3) {
                dst[0] = uchar(qRed(colors[i]));
                dst[1] = uchar(qGreen(colors[i]));
                dst[2] = uchar(qBlue(colors[i]));
            }
            return;
        }
        // BGR888, grey, packed and wider formats are left to writeRgba64.
        default:
            break;
        }
    }
    // Everything else goes through the 16-bit form: premultiplying there rounds differently than in 8 bits.
    QRgba64 buffer[256];
    // Pieces of at most 256 pixels keep the widened colours on the stack. x0 + done places each
    // piece directly after the one before.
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
    // A shared target is replaced rather than detached, because detaching would copy pixels that
    // are about to be overwritten. The result holds old pixels when memory is kept and
    // uninitialised ones when it is new, so the caller must write every pixel.
    if (target->size() != size || target->format() != format || target->isDetached() == false)
        *target = QImage(size, format);
}

// Called for its side effect: the non-const bits() gives target its own copy of shared pixels.
// Copying target afterwards shares them again, so no copy may be taken until the bands are done.
void PixelRows::prepareTarget(QImage *target) { target->bits(); }
