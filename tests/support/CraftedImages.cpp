/*
 * Builds image files in memory, byte by byte or by patching what Qt has written, with headers that
 * declare the requested size however little pixel data follows. The inner helpers write integers
 * in the byte order a format needs and frame PNG chunks. Some builders feed others: mng embeds the
 * chunks of png, mngHolding keeps the header of mng, and damagedExif alters the output of
 * exifOrientation.
 */
#include "CraftedImages.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QtEndian>

namespace CraftedImages {

namespace {

    void putLE16(QByteArray &bytes, int at, quint16 value) { qToLittleEndian(value, bytes.data() + at); }
    void putLE32(QByteArray &bytes, int at, quint32 value) { qToLittleEndian(value, bytes.data() + at); }
    void appendLE16(QByteArray &bytes, quint16 value)
    {
        bytes.append(char(value & 0xff));
        bytes.append(char(value >> 8));
    }
    void appendLE32(QByteArray &bytes, quint32 value)
    {
        appendLE16(bytes, quint16(value & 0xffff));
        appendLE16(bytes, quint16(value >> 16));
    }
    void appendBE32(QByteArray &bytes, quint32 value)
    {
        char raw[4];
        qToBigEndian(value, raw);
        bytes.append(raw, 4);
    }

    // Needs a Qt image writer for the format. jpeg and bmp patch the size fields of the result,
    // while webp takes over its chunks.
    QByteArray written(const char *format, bool progressive = false)
    {
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, format);
        writer.setProgressiveScanWrite(progressive);
        writer.write(image);
        return bytes;
    }

    // Works bit by bit, lowest first. The subtraction makes a mask of the low bit: 1 gives
    // 0xffffffff and mixes the polynomial in, 0 gives 0 and leaves the plain shift.
    quint32 crc32(const QByteArray &bytes)
    {
        quint32 crc = 0xffffffffu;
        for (char byte : bytes) {
            crc ^= quint8(byte);
            for (int bit = 0; bit < 8; ++bit)
                crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
        }
        return ~crc;
    }

    // The length counts the data alone, while the CRC covers type and data, so an empty IEND has
    // length 0 and a CRC over its four letters.
    void appendPngChunk(QByteArray &png, const char *type, const QByteArray &data)
    {
        appendBE32(png, quint32(data.size()));
        QByteArray body(type, 4);
        body += data;
        png += body;
        appendBE32(png, crc32(body));
    }

}

// zeroBytes is independent of the declared size: 100x100 needs 100 * (1 + 400) = 40100 bytes,
// counting the filter byte of each row. qCompress puts a four-byte length before the zlib stream;
// IDAT must not contain it, so mid(4) drops it.
QByteArray png(int width, int height, int zeroBytes)
{
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    QByteArray header;
    appendBE32(header, quint32(width));
    appendBE32(header, quint32(height));
    header.append("\x08\x06\x00\x00\x00", 5); // 8-bit RGBA, deflate, no interlace
    appendPngChunk(png, "IHDR", header);
    // Zero rows squeeze about a thousandfold: the body of a real bomb.
    appendPngChunk(png, "IDAT", qCompress(QByteArray(zeroBytes, '\0'), 9).mid(4));
    appendPngChunk(png, "IEND", QByteArray());
    return png;
}

QByteArray jpeg(int width, int height, bool progressive)
{
    QByteArray bytes = written("jpeg", progressive);
    // From the marker on come marker (2 bytes), length (2), precision (1), height (2) and width
    // (2), so height starts at frame + 5. Each side keeps its low 16 bits.
    const int frame = bytes.indexOf(progressive ? "\xff\xc2" : "\xff\xc0");
    bytes[frame + 5] = char(height >> 8);
    bytes[frame + 6] = char(height & 0xff);
    bytes[frame + 7] = char(width >> 8);
    bytes[frame + 8] = char(width & 0xff);
    return bytes;
}

QByteArray jpegScanPerComponent(int width, int height)
{
    QByteArray bytes("\xff\xd8", 2);
    const auto segment = [&bytes](quint8 marker, const QByteArray &body) {
        bytes.append(char(0xff));
        bytes.append(char(marker));
        // The length includes its own two bytes but not the marker.
        bytes.append(char((body.size() + 2) >> 8));
        bytes.append(char((body.size() + 2) & 0xff));
        bytes += body;
    };
    segment(0xdb, QByteArray(1, '\0') + QByteArray(64, '\x01'));
    QByteArray frame(1, char(8));
    frame.append(char(height >> 8));
    frame.append(char(height & 0xff));
    frame.append(char(width >> 8));
    frame.append(char(width & 0xff));
    frame.append(char(3));
    for (int component = 1; component <= 3; ++component) {
        frame.append(char(component));
        frame.append(char(0x11)); // one block each way
        frame.append(char(0)); // quantisation table 0
    }
    segment(0xc0, frame);
    // One code of one bit in each table: a DC difference of 0, and the end of a block.
    const QByteArray oneCode = QByteArray(1, '\x01') + QByteArray(15, '\0') + QByteArray(1, '\0');
    segment(0xc4, QByteArray(1, '\x00') + oneCode);
    segment(0xc4, QByteArray(1, '\x10') + oneCode);
    // Each 8x8 block takes two bits, one for DC and one for the end of the block. 20x10 is 3 * 2
    // blocks, so 12 bits: a zero byte, then 0xff >> 4 = 0x0f, whose ones are padding. The
    // components are sampled equally, so the same data serves each scan.
    const int bits = ((width + 7) / 8) * ((height + 7) / 8) * 2;
    QByteArray data(bits / 8, '\0');
    if (bits % 8)
        data.append(char(0xff >> (bits % 8)));
    for (int component = 1; component <= 3; ++component) {
        QByteArray scan(1, char(1));
        scan.append(char(component));
        scan.append(QByteArray::fromRawData("\x00\x00\x3f\x00", 4));
        segment(0xda, scan);
        bytes += data;
    }
    bytes.append("\xff\xd9", 2);
    return bytes;
}

QByteArray webp(int width, int height)
{
    // An extended-format file: the canvas size is in the VP8X chunk, 24 bits each, minus one.
    QByteArray chunk(10, '\0');
    // A width of 16384 is stored as 16383, the bytes ff 3f 00, low byte first.
    const quint32 w = quint32(width - 1), h = quint32(height - 1);
    chunk[4] = char(w & 0xff);
    chunk[5] = char((w >> 8) & 0xff);
    chunk[6] = char((w >> 16) & 0xff);
    chunk[7] = char(h & 0xff);
    chunk[8] = char((h >> 8) & 0xff);
    chunk[9] = char((h >> 16) & 0xff);
    const QByteArray small = written("webp");
    QByteArray body("WEBP");
    body += "VP8X";
    appendLE32(body, quint32(chunk.size()));
    body += chunk;
    body += small.mid(12); // the small image's own frame chunk
    QByteArray riff("RIFF");
    appendLE32(riff, quint32(body.size()));
    return riff + body;
}

// dataBytes need not match the size; a full picture takes width * height * 4. The 26-byte footer
// is two zero offsets, for no extension and no developer area, then the signature with its closing
// zero.
QByteArray tga(int width, int height, int dataBytes)
{
    QByteArray bytes(18, '\0');
    bytes[2] = 2; // uncompressed true colour
    putLE16(bytes, 12, quint16(width));
    putLE16(bytes, 14, quint16(height));
    bytes[16] = 32;
    bytes[17] = 0x28; // top-left origin, 8 alpha bits
    bytes.append(QByteArray(dataBytes, '\x7f'));
    bytes.append(QByteArray(8, '\0'));
    bytes.append("TRUEVISION-XFILE.", 17);
    bytes.append('\0');
    return bytes;
}

QByteArray tiff(int width, int height)
{
    QByteArray bytes("II*\0", 4);
    appendLE32(bytes, 8);
    struct Entry {
        quint16 tag, type;
        quint32 count, value;
    };
    const Entry entries[] = {
        { 256, 4, 1, quint32(width) }, // ImageWidth
        { 257, 4, 1, quint32(height) }, // ImageLength
        { 258, 3, 1, 8 }, // BitsPerSample
        { 259, 3, 1, 1 }, // no compression
        { 262, 3, 1, 1 }, // min-is-black
        { 273, 4, 1, 0 }, // StripOffsets, patched below
        { 277, 3, 1, 1 }, // SamplesPerPixel
        { 278, 4, 1, quint32(height) }, // RowsPerStrip
        { 279, 4, 1, 4096 }, // StripByteCounts
    };
    const int count = int(sizeof(entries) / sizeof(entries[0]));
    appendLE16(bytes, quint16(count));
    // The header (8), the entry count (2), nine entries of 12 and the next-directory offset (4)
    // put the strip at 122. New entries move it along, but must keep the tags in ascending order.
    const int dataAt = 8 + 2 + count * 12 + 4;
    for (const Entry &entry : entries) {
        appendLE16(bytes, entry.tag);
        appendLE16(bytes, entry.type);
        appendLE32(bytes, entry.count);
        appendLE32(bytes, entry.tag == 273 ? quint32(dataAt) : entry.value);
    }
    appendLE32(bytes, 0);
    bytes.append(QByteArray(4096, '\x40'));
    return bytes;
}

QByteArray gif(int width, int height, const QSize &frame)
{
    // A default QSize is invalid, so the frame then fills the whole logical screen.
    const QSize first = frame.isValid() ? frame : QSize(width, height);
    QByteArray bytes("GIF89a");
    appendLE16(bytes, quint16(width));
    appendLE16(bytes, quint16(height));
    bytes.append(char(0x80)); // global colour table of two entries
    bytes.append('\0');
    bytes.append('\0');
    bytes.append("\x00\x00\x00\xff\xff\xff", 6);
    bytes.append(',');
    appendLE16(bytes, 0);
    appendLE16(bytes, 0);
    appendLE16(bytes, quint16(first.width()));
    appendLE16(bytes, quint16(first.height()));
    bytes.append('\0');
    bytes.append('\x02'); // LZW minimum code size
    // Image data comes in sub-blocks of at most 255 bytes, each led by its length, and the zero
    // after the loop ends them. The 4080 bytes stay the same for every size.
    for (int block = 0; block < 16; ++block) {
        bytes.append(char(255));
        bytes.append(QByteArray(255, '\0'));
    }
    bytes.append('\0');
    bytes.append(';');
    return bytes;
}

QByteArray bmp(int width, int height)
{
    QByteArray bytes = written("bmp");
    // Width follows the 14-byte file header and the info header's own 4-byte size, at 18; height
    // is next, at 22. The pixel data remains that of 8x8.
    putLE32(bytes, 18, quint32(width));
    putLE32(bytes, 22, quint32(height));
    return bytes;
}

// Frame and embedded image have separate sizes, so they can disagree. The PNG loses its 8-byte
// signature because its chunks sit directly in the MNG stream.
QByteArray mng(int frameWidth, int frameHeight, const QSize &image, int zeroBytes)
{
    QByteArray bytes("\x8aMNG\r\n\x1a\n", 8);
    QByteArray header;
    appendBE32(header, quint32(frameWidth));
    appendBE32(header, quint32(frameHeight));
    appendBE32(header, 1); // ticks a second
    appendBE32(header, 0); // layers, frames and play time unknown
    appendBE32(header, 0);
    appendBE32(header, 0);
    appendBE32(header, 1); // simplicity profile: valid, nothing announced
    appendPngChunk(bytes, "MHDR", header);
    const QByteArray png = CraftedImages::png(image.width(), image.height(), zeroBytes);
    bytes += png.mid(8);
    appendPngChunk(bytes, "MEND", QByteArray());
    return bytes;
}

QByteArray mngHolding(const QByteArray &png)
{
    // The IHDR data starts at 16, after signature (8), length (4) and type (4), so png must hold
    // at least 24 bytes.
    const quint32 width = qFromBigEndian<quint32>(png.constData() + 16);
    const quint32 height = qFromBigEndian<quint32>(png.constData() + 20);
    QByteArray bytes = mng(int(width), int(height));
    // Keeps the signature and the MHDR chunk, 28 bytes of data in 12 of framing, and drops the
    // image that mng() embedded.
    bytes.truncate(8 + 12 + 28);
    bytes += png.mid(8);
    appendPngChunk(bytes, "MEND", QByteArray());
    return bytes;
}

// The single directory entry says 256x256 whatever the image holds. The image follows at 22, after
// the 6-byte header and the 16-byte entry.
QByteArray ico(const QByteArray &image, bool cursor)
{
    QByteArray bytes;
    appendLE16(bytes, 0);
    appendLE16(bytes, cursor ? 2 : 1);
    appendLE16(bytes, 1);
    bytes.append('\0'); // 256 wide
    bytes.append('\0'); // 256 high
    bytes.append('\0');
    bytes.append('\0');
    appendLE16(bytes, 1);
    appendLE16(bytes, 32);
    appendLE32(bytes, quint32(image.size()));
    appendLE32(bytes, 6 + 16);
    return bytes + image;
}

QByteArray iconBitmap(int width, int height)
{
    QByteArray bytes;
    appendLE32(bytes, 40);
    appendLE32(bytes, quint32(width));
    // An icon's height counts the colour rows and the mask rows, so 16 is stored as 32.
    appendLE32(bytes, quint32(height) * 2);
    appendLE16(bytes, 1);
    appendLE16(bytes, 32);
    for (int field = 0; field < 6; ++field)
        appendLE32(bytes, 0);
    bytes.append(QByteArray(4096, '\x40'));
    return bytes;
}

// A declaredLength of 0 means the true length, data plus the 8-byte element header. Another value
// goes into the element alone; the outer length still gives the real size.
QByteArray icns(const char *type, const QByteArray &data, quint32 declaredLength)
{
    QByteArray element(type, 4);
    appendBE32(element, declaredLength ? declaredLength : quint32(data.size() + 8));
    element += data;
    QByteArray bytes("icns");
    appendBE32(bytes, quint32(element.size() + 8));
    return bytes + element;
}

// Box lengths include their 8 header bytes: ihdr is 8 + 14 = 22, and jp2h around it 30. The result
// ends after these boxes, without a codestream.
QByteArray jpeg2000(int width, int height)
{
    QByteArray bytes("\0\0\0\x0cjP  \r\n\x87\n", 12);
    appendBE32(bytes, 20);
    bytes += "ftypjp2 ";
    appendBE32(bytes, 0);
    bytes += "jp2 ";
    appendBE32(bytes, 8 + 22);
    bytes += "jp2h";
    appendBE32(bytes, 22);
    bytes += "ihdr";
    appendBE32(bytes, quint32(height));
    appendBE32(bytes, quint32(width));
    bytes.append("\x00\x03\x07\x07\x00\x00", 6); // three 8-bit components, no palette, no IPR
    return bytes;
}

// bytes sets how many values are listed, independent of the (width + 7) / 8 a row needs.
QByteArray xbm(int width, int height, int bytes)
{
    QByteArray text = "#define crafted_width " + QByteArray::number(width) + "\n#define crafted_height "
        + QByteArray::number(height) + "\nstatic char crafted_bits[] = {\n";
    for (int i = 0; i < bytes; ++i)
        text += i + 1 < bytes ? "0x55," : "0x55";
    return text + "};\n";
}

quint32 pngCrc(const QByteArray &typeAndData) { return crc32(typeAndData); }

QByteArray exifOrientation(int orientation, bool bigEndian)
{
    QByteArray tiff;
    const auto put16 = [&](quint16 v) {
        if (bigEndian)
            tiff.append(char(v >> 8)).append(char(v & 0xff));
        else
            tiff.append(char(v & 0xff)).append(char(v >> 8));
    };
    // The halves change order as well as the bytes: 8 becomes 00 00 00 08 or 08 00 00 00.
    const auto put32 = [&](quint32 v) {
        put16(quint16(bigEndian ? v >> 16 : v & 0xffff));
        put16(quint16(bigEndian ? v & 0xffff : v >> 16));
    };
    tiff.append(bigEndian ? "MM" : "II", 2);
    put16(42);
    put32(8);
    // IFD0: one entry, Orientation (0x0112), SHORT, count 1, the value left-aligned in the 4 value bytes.
    put16(1);
    put16(0x0112);
    put16(3);
    put32(1);
    put16(quint16(orientation));
    put16(0);
    put32(0);
    return tiff;
}

// The edits rely on the layout exifOrientation writes: directory offset at 4, entry count at 8,
// value count at 14. Keep both in step.
QVector<QPair<QByteArray, QByteArray>> damagedExif(int orientation)
{
    const QByteArray good = exifOrientation(orientation);
    QByteArray farOffset = good;
    farOffset.replace(4, 4, QByteArray("\xf0\xff\xff\x0f", 4));
    QByteArray manyEntries = good;
    manyEntries.replace(8, 2, QByteArray("\xff\xff", 2));
    QByteArray longCount = good;
    longCount.replace(14, 4, QByteArray("\xff\xff\xff\x7f", 4));
    return {
        { "cut inside the header", good.left(5) },
        { "cut inside the entry", good.left(15) },
        { "directory past the end", farOffset },
        { "65535 entries", manyEntries },
        { "count of 2^31", longCount },
        { "orientation 0", exifOrientation(0) },
        { "orientation 9", exifOrientation(9) },
        { "orientation 65535", exifOrientation(65535) },
        { "no byte order", QByteArray("XX*\0\x08\0\0\0", 8) },
        { "garbage", QByteArray(200, '\xa5') },
        { "empty", QByteArray() },
    };
}

QByteArray withExif(const QByteArray &jpeg, const QByteArray &tiff)
{
    const QByteArray payload = QByteArray("Exif\0\0", 6) + tiff;
    // The length counts itself but not the marker: a 26-byte tiff gives 2 + 6 + 26 = 34. It has 16
    // bits, so tiff may hold at most 65527 bytes.
    const int length = 2 + payload.size();
    QByteArray segment;
    segment.append(char(0xff)).append(char(0xe1)).append(char(length >> 8)).append(char(length & 0xff));
    return jpeg.left(2) + segment + payload + jpeg.mid(2);
}

}
