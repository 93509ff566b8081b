/*
 * Decodes whole scan lines to non-premultiplied colours, choosing the loop from the PixelLayout of
 * the image's format. Formats with 8-bit results go through rgbRow, and rgba64Row widens that
 * result for them; the rest are decoded directly to 16 bits per channel. Each reader owns one
 * buffer per form and overwrites it on the next row, so a returned row must be used before another
 * is asked for, and threads need a reader each.
 */
#include "PixelRowReader.h"

#include "PixelLayout.h"

#include <QColor>

// Only a reference to the image is kept, so the image must outlive the reader. Its format is
// judged once here and must not change afterwards.
PixelRowReader::PixelRowReader(const QImage &image)
    : m_image(image)
    , m_eightBit(isEightBit(image.format()))
{
}

bool PixelRowReader::isEightBit(QImage::Format format)
{
    // Alpha8 is premultiplied too, but its colour is always black, which unpremultiplies to itself.
    const PixelLayout &layout = PixelLayout::of(format);
    // Adds Alpha8 to what PixelLayout::readsEightBit accepts, so this answer differs from
    // PixelRows::readsEightBit for that one format.
    return layout.readsEightBit() || layout.storage == PixelLayout::Alpha8;
}

const QRgb *PixelRowReader::rgbRow(int y)
{
    const int width = m_image.width();
    const uchar *line = m_image.constScanLine(y);
    const PixelLayout &layout = PixelLayout::of(m_image.format());
    // Premultiplied words and bytes read through QImage::pixel, which gives them as they are stored.
    const PixelLayout::Storage storage = layout.premultiplied ? PixelLayout::Packed : layout.storage;
    // Plain ARGB32 is already in the wanted form, so the image's own line is returned without a
    // copy. It is valid only while the image keeps that memory.
    if (storage == PixelLayout::Word32 && layout.hasAlpha())
        return reinterpret_cast<const QRgb *>(line);
    m_rgb.resize(size_t(width));
    QRgb *out = m_rgb.data();
    switch (storage) {
    case PixelLayout::Word32: {
        const QRgb *in = reinterpret_cast<const QRgb *>(line);
        // The top byte of RGB32 may hold anything, so it is forced opaque: 0x00123456 reads as
        // 0xff123456.
        for (int x = 0; x < width; ++x)
            out[x] = 0xff000000u | in[x];
        break;
    }
    // Also takes RGBX8888, whose fourth byte is passed on as alpha unchanged, as pixelColor does.
    case PixelLayout::Bytes8888:
        for (int x = 0; x < width; ++x, line += 4)
            out[x] = qRgba(line[0], line[1], line[2], line[3]);
        break;
    case PixelLayout::Bytes888:
        for (int x = 0; x < width; ++x, line += 3)
            out[x] = qRgb(line[0], line[1], line[2]);
        break;
    case PixelLayout::Bytes888Bgr:
        for (int x = 0; x < width; ++x, line += 3)
            out[x] = qRgb(line[2], line[1], line[0]);
        break;
    case PixelLayout::Gray8:
        for (int x = 0; x < width; ++x)
            out[x] = qRgb(line[x], line[x], line[x]);
        break;
    case PixelLayout::Index8: {
        // An index outside the table reads as 0, as QImage::pixel has it.
        const QVector<QRgb> table = m_image.colorTable();
        const int count = table.size();
        for (int x = 0; x < width; ++x)
            out[x] = line[x] < count ? table[line[x]] : 0u;
        break;
    }
    // Mono, packed and Alpha8 rows end here, the last because premultiplied storage was mapped to
    // Packed above.
    default:
        for (int x = 0; x < width; ++x)
            out[x] = m_image.pixel(x, y);
        break;
    }
    return out;
}

const QRgba64 *PixelRowReader::rgba64Row(int y)
{
    const int width = m_image.width();
    m_rgba64.resize(size_t(width));
    QRgba64 *out = m_rgba64.data();
    const uchar *line = m_image.constScanLine(y);
    // Widening repeats each byte, so 0x80 becomes 0x8080, and no precision is lost by decoding to
    // 8 bits first.
    if (m_eightBit) {
        const QRgb *in = rgbRow(y);
        for (int x = 0; x < width; ++x)
            out[x] = QRgba64::fromArgb32(in[x]);
        return out;
    }
    // The formats that are not eight-bit: premultiplied ones, and those of wider channels.
    const PixelLayout &layout = PixelLayout::of(m_image.format());
    switch (layout.storage) {
    case PixelLayout::Word32: {
        const QRgb *in = reinterpret_cast<const QRgb *>(line);
        // Widening comes before unpremultiplying to keep the fraction: red 50 at alpha 100 is
        // 127.5 in 8 bits, which 16 bits can hold as about 32768.
        for (int x = 0; x < width; ++x)
            out[x] = QRgba64::fromArgb32(in[x]).unpremultiplied();
        break;
    }
    case PixelLayout::Bytes8888:
        for (int x = 0; x < width; ++x, line += 4)
            out[x] = QRgba64::fromArgb32(qRgba(line[0], line[1], line[2], line[3])).unpremultiplied();
        break;
    case PixelLayout::Words64: {
        const QRgba64 *in = reinterpret_cast<const QRgba64 *>(line);
        if (layout.premultiplied) {
            for (int x = 0; x < width; ++x)
                out[x] = in[x].unpremultiplied();
        } else {
            std::copy(in, in + width, out);
        }
        break;
    }
    case PixelLayout::Gray16: {
        const quint16 *in = reinterpret_cast<const quint16 *>(line);
        for (int x = 0; x < width; ++x)
            out[x] = qRgba64(in[x], in[x], in[x], 0xffff);
        break;
    }
    // Only the premultiplied packed formats get here; the others have at most 6 bits per channel
    // and took the eight-bit path.
    case PixelLayout::Packed:
        for (int x = 0; x < width; ++x)
            out[x] = QRgba64::fromArgb32(m_image.pixel(x, y)).unpremultiplied();
        break;
    default:
        // The 30-bit formats: rare enough to take the colour as QImage gives it.
        for (int x = 0; x < width; ++x)
            out[x] = m_image.pixelColor(x, y).rgba64();
        break;
    }
    return out;
}
