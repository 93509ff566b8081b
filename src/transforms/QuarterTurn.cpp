/*
 * Turns images by moving stored pixels. The loops run over the result and ask SourceOf where each
 * pixel comes from, so every result pixel is written from exactly one source pixel. The depth
 * picks the loop: turnBits for one bit per pixel, turnWhole for whole bytes. Metadata follows once
 * the pixels are in place.
 */
#include "QuarterTurn.h"

#include "ImageMemory.h"

#include <QColorSpace>
#include <cstring>

namespace QuarterTurn {

namespace {
    // Blocks of this many pixels a side keep the column-wise reads of a quarter turn within the cache.
    constexpr int blockSide = 64;

    // Where a pixel of the result comes from: (sx, sy) for the result pixel (x, y).
    struct SourceOf {
        int quarters;
        int w;
        int h;
        void at(int x, int y, int &sx, int &sy) const
        {
            // With a source of 4 × 3, the result pixel (0, 0) comes from (3, 0), the top right
            // corner, after one turn, from (3, 2) after two and from (0, 2) after three. The width
            // and height are those of the source, not of the result.
            switch (quarters) {
            case 1:
                sx = w - 1 - y;
                sy = x;
                break;
            case 2:
                sx = w - 1 - x;
                sy = h - 1 - y;
                break;
            default:
                sx = y;
                sy = h - 1 - x;
                break;
            }
        }
    };

    template <int Bytes> void turnWhole(const QImage &source, QImage &target, const SourceOf &from)
    {
        const uchar *bits = source.constBits();
        const qsizetype stride = source.bytesPerLine();
        const int width = target.width();
        const int height = target.height();
        for (int top = 0; top < height; top += blockSide) {
            // The last block is cut at the edge: a height of 100 gives the rows 0 to 63 and 64 to
            // 99.
            const int bottom = qMin(height, top + blockSide);
            for (int left = 0; left < width; left += blockSide) {
                const int right = qMin(width, left + blockSide);
                for (int y = top; y < bottom; ++y) {
                    uchar *line = target.scanLine(y);
                    for (int x = left; x < right; ++x) {
                        int sx = 0;
                        int sy = 0;
                        from.at(x, y, sx, sy);
                        // The offsets are computed as qsizetype, since a row times the stride can
                        // exceed 32 bits in a large image.
                        std::memcpy(line + qsizetype(x) * Bytes, bits + sy * stride + qsizetype(sx) * Bytes, Bytes);
                    }
                }
            }
        }
    }

    // One bit per pixel, most significant first (Format_Mono) or least significant first (Format_MonoLSB).
    void turnBits(const QImage &source, QImage &target, const SourceOf &from)
    {
        const bool lsb = source.format() == QImage::Format_MonoLSB;
        // For x = 10 the byte is 10 >> 3 = 1 and the bit 10 & 7 = 2, so the mask is 0x20 with the
        // most significant bit first and 0x04 with the least.
        const auto mask = [lsb](int x) { return uchar(lsb ? 1u << (x & 7) : 0x80u >> (x & 7)); };
        for (int y = 0; y < target.height(); ++y) {
            uchar *line = target.scanLine(y);
            // The loop below only sets bits and never clears one, so the line has to start as
            // zeros.
            std::memset(line, 0, size_t(target.bytesPerLine()));
            for (int x = 0; x < target.width(); ++x) {
                int sx = 0;
                int sy = 0;
                from.at(x, y, sx, sy);
                if (source.constScanLine(sy)[sx >> 3] & mask(sx))
                    line[x >> 3] |= mask(x);
            }
        }
    }
}

int quartersOf(double angle)
{
    // The comparison is exact on purpose of the contract: 89.999, -90 and 450 all give 0.
    if (angle == 90.0)
        return 1;
    if (angle == 180.0)
        return 2;
    if (angle == 270.0)
        return 3;
    return 0;
}

QImage turned(const QImage &source, int quarters)
{
    // The remainder keeps the sign in C++, hence the added 4: -1 becomes 3 and 5 becomes 1.
    quarters = ((quarters % 4) + 4) % 4;
    if (source.isNull())
        return QImage();
    if (quarters == 0)
        return source;
    const bool across = quarters != 2;
    const QSize size = across ? source.size().transposed() : source.size();
    QImage target = ImageMemory::allocate(size, source.format());
    if (target.isNull())
        return QImage();
    const SourceOf from { quarters, source.width(), source.height() };
    switch (source.depth()) {
    case 1:
        turnBits(source, target, from);
        break;
    case 8:
        turnWhole<1>(source, target, from);
        break;
    case 16:
        turnWhole<2>(source, target, from);
        break;
    case 24:
        turnWhole<3>(source, target, from);
        break;
    case 32:
        turnWhole<4>(source, target, from);
        break;
    case 64:
        turnWhole<8>(source, target, from);
        break;
    default:
        return QImage();
    }
    ImageMemory::copyMetadata(target, source);
    // Done after copyMetadata so that the exchanged values are the ones that stay.
    if (across) {
        target.setDotsPerMeterX(source.dotsPerMeterY());
        target.setDotsPerMeterY(source.dotsPerMeterX());
    }
    if (source.colorSpace().isValid())
        target.setColorSpace(source.colorSpace());
    return target;
}

}
