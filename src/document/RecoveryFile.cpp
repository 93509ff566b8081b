/*
 * Stores an image with its document details in a file that can grow by small changes. writeWhole()
 * replaces the file with a header and the raw pixels; append() adds a record with a fresh header,
 * the changed areas that changeOf() collected and a CRC-32. Reading goes through scanned(), which
 * walks the records up to the first one that is incomplete or damaged, so load() rebuilds the
 * state of the last good record and readHeader() returns its header. The caller carries the file's
 * length from writeWhole() to each append(), which refuses a file of another length.
 */
#include "RecoveryFile.h"

#include <QBuffer>
#include <QDataStream>
#include <QFile>
#include <QSaveFile>
#include <QtEndian>
#include <algorithm>
#include <limits>

namespace {

const QByteArray magic("QMRECOVR");
const QByteArray recordMagic("QMRC");
// Files of this version are read for their whole image alone: scanned() looks for records in files
// of the newer version.
constexpr quint32 firstVersion = 1;
constexpr quint32 version = 2;
// Far beyond any real header; a larger claim means the file is not ours.
constexpr quint32 maxHeaderBytes = 4 << 20;
constexpr int thumbnailSide = 160;
// A record's counts: header bytes, areas, body bytes.
constexpr int countsBytes = 4 + 4 + 8;
// Each area in a record's body starts with x, y, width and height, 32 bits each.
constexpr int areaBytes = 4 * 4;
// Checking a record reads its pixels in pieces of this size, so the memory needed does not grow
// with the record.
constexpr qint64 chunkBytes = 64 * 1024;

// Tables for CRC-32 eight bytes at a time: the first is the byte-wise table, each next one a byte further on.
struct CrcTables {
    quint32 table[8][256];

    CrcTables()
    {
        // The byte-wise table of the reflected CRC-32 polynomial, eight shift steps for each byte
        // value.
        for (quint32 n = 0; n < 256; ++n) {
            quint32 c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            table[0][n] = c;
        }
        // table[k][n] is the effect of byte n with k zero bytes after it, which lets checksum()
        // combine eight lookups in one step.
        for (int k = 1; k < 8; ++k)
            for (int n = 0; n < 256; ++n)
                table[k][n] = (table[k - 1][n] >> 8) ^ table[0][table[k - 1][n] & 0xffu];
    }
};

// Built at the first call; C++ lets one thread initialise a local static while others wait, so
// concurrent first calls share one set of tables.
const CrcTables &crcTables()
{
    static const CrcTables tables;
    return tables;
}

// The stream carries no field names, so the order and integer widths here must match
// decodedHeader(). The time written is the moment of encoding, not header.savedAt, so each append
// stamps the document's state anew.
QByteArray encodedHeader(const RecoveryFile::Header &header)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // Fixed on both sides, so that the encoding does not change with the Qt release that writes or
    // reads it.
    out.setVersion(QDataStream::Qt_5_15);
    out << header.fileName.toUtf8() << header.title.toUtf8() << header.format
        << qint64(QDateTime::currentMSecsSinceEpoch()) << header.width << header.height << header.pixelFormat
        << header.bytesPerLine << quint32(header.colorTable.size());
    for (QRgb colour : header.colorTable)
        out << quint32(colour);
    out << header.dotsPerMeterX << header.dotsPerMeterY << header.thumbnail << header.pixelBytes;
    return bytes;
}

// On failure `header` may be partly filled, so a caller may use it only after true.
bool decodedHeader(const QByteArray &bytes, RecoveryFile::Header *header)
{
    QDataStream fields(bytes);
    fields.setVersion(QDataStream::Qt_5_15);
    QByteArray fileName, title;
    qint64 savedAt = 0;
    quint32 colours = 0;
    fields >> fileName >> title >> header->format >> savedAt >> header->width >> header->height >> header->pixelFormat
        >> header->bytesPerLine >> colours;
    // The count is checked before the loop runs on it; 256 is the most colours that an 8-bit index
    // can reach.
    if (fields.status() != QDataStream::Ok || colours > 256)
        return false;
    header->colorTable.clear();
    for (quint32 i = 0; i < colours; ++i) {
        quint32 colour = 0;
        fields >> colour;
        header->colorTable << QRgb(colour);
    }
    fields >> header->dotsPerMeterX >> header->dotsPerMeterY >> header->thumbnail >> header->pixelBytes;
    // The stream keeps its first error, so this one test also covers the reads of the colour
    // table.
    if (fields.status() != QDataStream::Ok)
        return false;
    header->fileName = QString::fromUtf8(fileName);
    header->title = QString::fromUtf8(title);
    header->savedAt = QDateTime::fromMSecsSinceEpoch(savedAt);
    return true;
}

// The pixel layout a header claims, checked: a known format, a positive size, the toolkit's line length and
// no more colours than the depth can index.
struct Layout {
    qint64 width = 0;
    qint64 height = 0;
    qint64 depth = 0;
    qint64 bytesPerLine = 0;

    // The pixel format is not compared here, though two formats can share a depth; readRecord()
    // compares it separately.
    bool operator==(const Layout &other) const
    {
        return width == other.width && height == other.height && depth == other.depth
            && bytesPerLine == other.bytesPerLine;
    }
};

bool layoutOf(const RecoveryFile::Header &header, Layout *layout)
{
    if (header.pixelFormat <= QImage::Format_Invalid || header.pixelFormat >= QImage::NImageFormats || header.width <= 0
        || header.height <= 0)
        return false;
    layout->depth = QImage::toPixelFormat(QImage::Format(header.pixelFormat)).bitsPerPixel();
    if (layout->depth <= 0)
        return false;
    layout->width = header.width;
    layout->height = header.height;
    // Lines are padded to whole 32-bit words: 5 pixels of 24 bits make 120 bits, (120 + 31) / 32 =
    // 4 words, so 16 bytes.
    layout->bytesPerLine = (layout->width * layout->depth + 31) / 32 * 4;
    // The sizes claimed must equal the computed ones, since later offsets are built on them. A
    // 1-bit image may have 2 colours, an 8-bit one 256, a deeper one none.
    return header.bytesPerLine == layout->bytesPerLine
        && header.pixelBytes == quint64(layout->bytesPerLine * layout->height)
        && header.colorTable.size() <= (layout->depth <= 8 ? 1 << layout->depth : 0);
}

// Where an area's pixels lie in each of its lines. Areas start on a whole byte and end on one or at the
// image's right edge.
bool areaSpan(const Layout &layout, qint32 x, qint32 y, qint32 w, qint32 h, qint64 *start, qint64 *lineBytes)
{
    // The sums are made in 64 bits, because x + w of two large 32-bit values would overflow and
    // could slip past the test.
    if (x < 0 || y < 0 || w <= 0 || h <= 0 || qint64(x) + w > layout.width || qint64(y) + h > layout.height)
        return false;
    // Positions in bits. In a 1-bit image 13 pixels wide, x = 8 and w = 5 give bits 8 to 13: the
    // end is no whole byte but is the right edge, so the area starts at byte 1 and takes (13 + 7)
    // / 8 - 1 = 1 byte a line.
    const qint64 first = qint64(x) * layout.depth;
    const qint64 end = (qint64(x) + w) * layout.depth;
    if (first % 8 != 0 || (end % 8 != 0 && qint64(x) + w != layout.width))
        return false;
    *start = first / 8;
    *lineBytes = (end + 7) / 8 - *start;
    return true;
}

quint32 bigEndian32(const char *at) { return qFromBigEndian<quint32>(at); }

void appendBigEndian32(QByteArray &bytes, quint32 value)
{
    char buffer[4];
    qToBigEndian(value, buffer);
    bytes.append(buffer, 4);
}

void appendBigEndian64(QByteArray &bytes, quint64 value)
{
    char buffer[8];
    qToBigEndian(value, buffer);
    bytes.append(buffer, 8);
}

// Writes everything or fails with the system's reason set: a short write (a nearly full disk, a file-size limit)
// is followed by another, which then fails with the reason instead of none.
bool writeAll(QFileDevice &file, const char *data, qint64 size)
{
    while (size > 0) {
        const qint64 written = file.write(data, size);
        // Zero counts as failure too, or the loop could go on without progress.
        if (written <= 0)
            return false;
        data += written;
        size -= written;
    }
    return true;
}

// writeWhole() and append() return an empty string for success, so a failure without a reason of
// its own needs this fallback text.
QString reasonOf(const QFileDevice &file)
{
    return file.error() != QFileDevice::NoError ? file.errorString()
                                                : RecoveryFile::tr("The file could not be written.");
}

// Fails at the end of the data as well as on an error; the buffer then holds whatever was read
// before.
bool readExactly(QIODevice &device, char *data, qint64 size)
{
    while (size > 0) {
        const qint64 got = device.read(data, std::min(size, chunkBytes * 16));
        if (got <= 0)
            return false;
        data += got;
        size -= got;
    }
    return true;
}

// What a file holds: the whole image, then the records found complete, in order.
struct Scan {
    int version = 0;
    // The header in front of the whole image; the records must agree with its layout and format.
    RecoveryFile::Header base;
    /// The header of the last complete snapshot.
    RecoveryFile::Header last;
    // Where the raw pixels of the whole image start; the first record follows them directly.
    qint64 pixelsAt = 0;
    struct Record {
        // Position of the first area, behind the record's own header, so that load() can go
        // straight to it.
        qint64 bodyAt;
        quint32 areas;
        quint64 bodyBytes;
    };
    std::vector<Record> records;
};

// Reads and checks one record at `at`; false when there is none, or it is cut short or damaged.
bool readRecord(QIODevice &device, qint64 at, const Layout &layout, const RecoveryFile::Header &base,
    RecoveryFile::Header *header, Scan::Record *record, qint64 *end)
{
    const qint64 size = device.size();
    // The smallest possible record is 24 bytes: 4 of magic, 16 of counts and 4 of CRC.
    if (at > size - (4 + countsBytes + 4) || !device.seek(at))
        return false;
    char prefix[4 + countsBytes];
    if (!readExactly(device, prefix, sizeof prefix) || QByteArray(prefix, 4) != recordMagic)
        return false;
    const char *counts = prefix + 4;
    const quint32 headerBytes = bigEndian32(counts);
    const quint32 areas = bigEndian32(counts + 4);
    const quint64 bodyBytes = qFromBigEndian<quint64>(counts + 8);
    // What remains for header and body once the prefix and the closing CRC are set aside. The
    // claimed sizes are held against it before memory is reserved for them, and the header is
    // subtracted first so that no sum of claims can wrap around.
    const qint64 room = size - at - qint64(sizeof prefix) - 4;
    if (headerBytes > maxHeaderBytes || qint64(headerBytes) > room || bodyBytes > quint64(room - headerBytes)
        || areas > bodyBytes / areaBytes)
        return false;
    // The CRC starts behind the magic and then runs over counts, header and body, in the order
    // append() computes it.
    quint32 crc = RecoveryFile::checksum(counts, countsBytes);
    QByteArray headerData(int(headerBytes), Qt::Uninitialized);
    if (!readExactly(device, headerData.data(), headerBytes))
        return false;
    crc = RecoveryFile::checksum(headerData.constData(), headerData.size(), crc);
    // A record replaces pixels inside the whole image, so its header must describe the same size,
    // line length and format.
    Layout recordLayout;
    if (!decodedHeader(headerData, header) || !layoutOf(*header, &recordLayout) || !(recordLayout == layout)
        || header->pixelFormat != base.pixelFormat)
        return false;
    record->bodyAt = device.pos();
    record->areas = areas;
    record->bodyBytes = bodyBytes;
    // Stays at or below bodyBytes, because each addition is checked first; the unsigned
    // differences below therefore cannot wrap.
    quint64 consumed = 0;
    QByteArray chunk(int(chunkBytes), Qt::Uninitialized);
    for (quint32 i = 0; i < areas; ++i) {
        char area[areaBytes];
        if (bodyBytes - consumed < areaBytes || !readExactly(device, area, areaBytes))
            return false;
        crc = RecoveryFile::checksum(area, areaBytes, crc);
        consumed += areaBytes;
        qint64 start = 0, lineBytes = 0;
        if (!areaSpan(layout, qint32(bigEndian32(area)), qint32(bigEndian32(area + 4)), qint32(bigEndian32(area + 8)),
                qint32(bigEndian32(area + 12)), &start, &lineBytes))
            return false;
        // areaSpan() has established that the height is positive, so reading it as unsigned gives
        // the same number.
        const quint64 pixels = quint64(lineBytes) * bigEndian32(area + 12);
        if (pixels > bodyBytes - consumed)
            return false;
        // For 150000 bytes the pieces are 65536, 65536 and 18928.
        for (quint64 left = pixels; left > 0;) {
            const qint64 piece = qint64(std::min<quint64>(left, quint64(chunkBytes)));
            if (!readExactly(device, chunk.data(), piece))
                return false;
            crc = RecoveryFile::checksum(chunk.constData(), piece, crc);
            left -= quint64(piece);
        }
        consumed += pixels;
    }
    char stored[4];
    // The areas must use up the body exactly, or the four bytes read here would not be the CRC.
    if (consumed != bodyBytes || !readExactly(device, stored, 4) || bigEndian32(stored) != crc)
        return false;
    *end = device.pos();
    return true;
}

// True once the head of the file can be decoded, even if the layout is wrong or the pixels are cut
// short: the scan then holds no records, and load() checks both again to choose its reason.
bool scanned(QIODevice &device, Scan *scan, bool withRecords)
{
    if (!device.seek(0))
        return false;
    char prefix[8 + 4 + 4];
    if (!readExactly(device, prefix, sizeof prefix) || QByteArray(prefix, 8) != magic)
        return false;
    const quint32 fileVersion = bigEndian32(prefix + 8);
    const quint32 headerBytes = bigEndian32(prefix + 12);
    // The header's claimed length is bounded by the limit and by what the file still holds before
    // a buffer of that size is made.
    if ((fileVersion != firstVersion && fileVersion != version) || headerBytes > maxHeaderBytes
        || qint64(headerBytes) > device.size() - device.pos())
        return false;
    QByteArray headerData(int(headerBytes), Qt::Uninitialized);
    if (!readExactly(device, headerData.data(), headerBytes) || !decodedHeader(headerData, &scan->base))
        return false;
    scan->version = int(fileVersion);
    scan->pixelsAt = device.pos();
    scan->last = scan->base;
    Layout layout;
    // The first record's position follows from pixelBytes, so records are sought only when the
    // layout holds and the pixels are complete.
    if (!withRecords || fileVersion != version || !layoutOf(scan->base, &layout)
        || scan->base.pixelBytes > quint64(device.size() - scan->pixelsAt))
        return true;
    qint64 at = scan->pixelsAt + qint64(scan->base.pixelBytes);
    RecoveryFile::Header header;
    Scan::Record record {};
    // `at` goes in by value and comes back as the record's end, so each pass starts where the last
    // one stopped. A failed record may leave `header` half filled, which is why it is copied to
    // `last` inside the loop.
    while (readRecord(device, at, layout, scan->base, &header, &record, &at)) {
        scan->records.push_back(record);
        scan->last = header;
    }
    return true;
}

}

// Fills in what the image itself tells; file name, title, format and thumbnail are not set here.
RecoveryFile::Header RecoveryFile::headerOf(const QImage &image)
{
    Header header;
    header.width = image.width();
    header.height = image.height();
    header.pixelFormat = qint32(image.format());
    header.bytesPerLine = qint32(image.bytesPerLine());
    header.colorTable = image.colorTable();
    header.dotsPerMeterX = image.dotsPerMeterX();
    header.dotsPerMeterY = image.dotsPerMeterY();
    header.pixelBytes = quint64(image.sizeInBytes());
    return header;
}

// Keeps the proportions: 4000 x 3000 becomes 160 x 120. Smaller images are enlarged to the same
// bounds.
QImage RecoveryFile::thumbnailOf(const QImage &image)
{
    return image.scaled(thumbnailSide, thumbnailSide, Qt::KeepAspectRatio, Qt::FastTransformation);
}

// A null thumbnail gives an empty array.
QByteArray RecoveryFile::encodedThumbnail(const QImage &thumbnail)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    thumbnail.save(&buffer, "png");
    return bytes;
}

// Returns an empty string on success, else the reason. `header` must describe `image` as
// headerOf() does, since load() rejects sizes that do not fit together. `fileBytes` is set on
// success alone and is the length the next append() expects.
QString RecoveryFile::writeWhole(const QString &path, const Header &header, const QImage &image, qint64 *fileBytes)
{
    const QByteArray encoded = encodedHeader(header);
    QSaveFile file(path);
    // QSaveFile writes to a temporary file, so a file already at `path` stays as it is until
    // commit(). Unbuffered writing lets writeAll() see a failure at the write that caused it.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return reasonOf(file);
    QByteArray prefix = magic;
    appendBigEndian32(prefix, version);
    appendBigEndian32(prefix, quint32(encoded.size()));
    // Raw pixels: writing 96 MB this way costs what the disk takes, no compression.
    const bool ok = writeAll(file, prefix.constData(), prefix.size())
        && writeAll(file, encoded.constData(), encoded.size())
        && writeAll(file, reinterpret_cast<const char *>(image.constBits()), image.sizeInBytes());
    if (!ok) {
        // Taken first, because cancelWriting() sets an error of its own.
        const QString error = reasonOf(file);
        file.cancelWriting();
        return error;
    }
    if (!file.commit())
        return reasonOf(file);
    *fileBytes = prefix.size() + encoded.size() + image.sizeInBytes();
    return QString();
}

// Copies the pixels of `areas` into a record body. False, with `change` left empty, when the body
// would exceed `maxBytes` or the range of int. Areas may reach outside the image; those parts are
// cut off.
bool RecoveryFile::changeOf(const QImage &image, std::vector<QRect> areas, qint64 maxBytes, Change *change)
{
    *change = Change();
    const int depth = image.depth();
    // Pixels smaller than a byte: areas are widened to whole bytes.
    const int perByte = depth < 8 ? 8 / depth : 1;
    for (QRect &area : areas) {
        area = area.intersected(image.rect());
        if (area.isEmpty())
            continue;
        // With 1-bit pixels, columns 10 to 17 widen to 8 to 23: 10 - 10 % 8 = 8 and (17 + 8) / 8 *
        // 8 - 1 = 23. In an image 20 wide the area ends at 19, the right edge, which areaSpan()
        // accepts.
        const int left = area.left() - area.left() % perByte;
        const int right = std::min(image.width(), (area.right() + perByte) / perByte * perByte);
        area = QRect(QPoint(left, area.top()), QPoint(right - 1, area.bottom()));
    }
    areas.erase(
        std::remove_if(areas.begin(), areas.end(), [](const QRect &area) { return area.isEmpty(); }), areas.end());
    // Sorting by row and then by column puts neighbours next to each other, as the merge below
    // compares each area with the last one kept.
    std::sort(areas.begin(), areas.end(),
        [](const QRect &a, const QRect &b) { return a.top() != b.top() ? a.top() < b.top() : a.left() < b.left(); });
    // Neighbouring tiles of one row go as one area.
    std::vector<QRect> merged;
    // Two 64-pixel tiles at left 0 and 64, with equal top and height, become one area 128 wide and
    // save one 16-byte area head.
    for (const QRect &area : areas) {
        if (!merged.empty() && merged.back().top() == area.top() && merged.back().height() == area.height()
            && merged.back().right() + 1 == area.left())
            merged.back().setRight(area.right());
        else
            merged.push_back(area);
    }
    // These must give the same start and length as areaSpan(), by which readRecord() and load()
    // find the bytes again.
    const auto startOf = [depth](const QRect &area) { return qint64(area.left()) * depth / 8; };
    const auto lineBytesOf
        = [depth, &startOf](const QRect &area) { return ((qint64(area.right()) + 1) * depth + 7) / 8 - startOf(area); };
    // The size is summed before anything is copied, so a change that is too large costs no memory.
    // A 64 x 64 area of 32-bit pixels counts 16 + 256 * 64 = 16400 bytes.
    qint64 total = 0;
    for (const QRect &area : merged) {
        total += areaBytes + lineBytesOf(area) * area.height();
        if (total > maxBytes || total > qint64(std::numeric_limits<int>::max()))
            return false;
    }
    change->body.reserve(int(total));
    for (const QRect &area : merged) {
        const qint64 start = startOf(area);
        const int lineBytes = int(lineBytesOf(area));
        appendBigEndian32(change->body, quint32(area.left()));
        appendBigEndian32(change->body, quint32(area.top()));
        appendBigEndian32(change->body, quint32(area.width()));
        appendBigEndian32(change->body, quint32(area.height()));
        for (int y = area.top(); y <= area.bottom(); ++y)
            change->body.append(reinterpret_cast<const char *>(image.constScanLine(y)) + start, lineBytes);
        // Counts the merged areas, the number that readRecord() loops over.
        ++change->areas;
    }
    return true;
}

// An empty string with `stale` set means that nothing was written and the file has to be written
// whole; with `stale` clear it means success, and `fileBytes` has grown by the record. The image
// must have the size and format of the one last written whole, or readRecord() will reject the
// record.
QString RecoveryFile::append(
    const QString &path, qint64 *fileBytes, const Header &header, const Change &change, bool *stale)
{
    *stale = false;
    QFile file(path);
    // Only onto the file as the last write left it: anything else is written whole instead.
    if (!file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly | QIODevice::Unbuffered) || file.size() != *fileBytes
        || !file.seek(*fileBytes)) {
        *stale = true;
        return QString();
    }
    const QByteArray encoded = encodedHeader(header);
    QByteArray prefix = recordMagic;
    appendBigEndian32(prefix, quint32(encoded.size()));
    appendBigEndian32(prefix, change.areas);
    appendBigEndian64(prefix, quint64(change.body.size()));
    // The magic stays outside the checksum, as readRecord() expects.
    quint32 crc = checksum(prefix.constData() + recordMagic.size(), prefix.size() - recordMagic.size());
    crc = checksum(encoded.constData(), encoded.size(), crc);
    crc = checksum(change.body.constData(), change.body.size(), crc);
    QByteArray suffix;
    appendBigEndian32(suffix, crc);
    // The CRC goes last, so a record that was cut off while being written is not taken for a
    // complete one.
    const bool ok = writeAll(file, prefix.constData(), prefix.size())
        && writeAll(file, encoded.constData(), encoded.size())
        && writeAll(file, change.body.constData(), change.body.size())
        && writeAll(file, suffix.constData(), suffix.size());
    if (!ok) {
        // Read before resize(), which can clear the file's error.
        const QString error = reasonOf(file);
        // A record cut short is ignored when read, but nothing may follow it.
        file.resize(*fileBytes);
        return error;
    }
    *fileBytes += prefix.size() + encoded.size() + change.body.size() + suffix.size();
    return QString();
}

// Gives the name, time and thumbnail of the latest good state. It reads through the records to
// check them but skips the pixels of the whole image. True does not promise that load() succeeds,
// as those pixels may be cut short.
bool RecoveryFile::readHeader(QIODevice &device, Header *header)
{
    Scan scan;
    if (!scanned(device, &scan, true))
        return false;
    *header = scan.last;
    return true;
}

QImage RecoveryFile::load(QIODevice &device, const DecodeBudget &budget, QString *why)
{
    // Lets each failure below set the reason, if the caller wants one, and return a null image in
    // one statement.
    const auto fail = [why](const QString &reason) {
        if (why)
            *why = reason;
        return QImage();
    };
    const QString damaged = tr("The recovery file is damaged.");
    Scan scan;
    if (!scanned(device, &scan, true))
        return fail(damaged);
    const Header &base = scan.base;
    Layout layout;
    if (!layoutOf(base, &layout)) {
        // Said before the layout's details, so that a claim too large is refused as such.
        if (base.width > 0 && base.height > 0 && base.pixelFormat > QImage::Format_Invalid
            && base.pixelFormat < QImage::NImageFormats) {
            const QString refusal = budget.refusal(QSize(base.width, base.height), QImage::Format(base.pixelFormat));
            if (!refusal.isEmpty())
                return fail(refusal);
        }
        return fail(damaged);
    }
    const QSize size(base.width, base.height);
    const auto format = QImage::Format(base.pixelFormat);
    // The budget is asked before pixel memory is reserved, so a header claiming a huge image is
    // refused without the allocation.
    const QString refusal = budget.refusal(size, format);
    if (!refusal.isEmpty())
        return fail(refusal);
    if (device.size() - scan.pixelsAt < qint64(base.pixelBytes))
        return fail(damaged);
    QImage image(size, format);
    // The line length must match too, since the pixels are read as one block with their padding.
    if (image.isNull() || image.bytesPerLine() != layout.bytesPerLine)
        return fail(tr("There is not enough memory for the recovered image."));
    if (!device.seek(scan.pixelsAt)
        || !readExactly(device, reinterpret_cast<char *>(image.bits()), qint64(base.pixelBytes)))
        return fail(damaged);
    // Replayed in file order, so where records overlap the newest pixels remain.
    for (const Scan::Record &record : scan.records) {
        if (!device.seek(record.bodyAt))
            return fail(damaged);
        for (quint32 i = 0; i < record.areas; ++i) {
            char area[areaBytes];
            qint64 start = 0, lineBytes = 0;
            // The area is read from the device again, so it is checked again before it decides
            // where in the image to write.
            if (!readExactly(device, area, areaBytes)
                || !areaSpan(layout, qint32(bigEndian32(area)), qint32(bigEndian32(area + 4)),
                    qint32(bigEndian32(area + 8)), qint32(bigEndian32(area + 12)), &start, &lineBytes))
                return fail(damaged);
            const int top = int(bigEndian32(area + 4));
            const int lines = int(bigEndian32(area + 12));
            for (int y = top; y < top + lines; ++y)
                if (!readExactly(device, reinterpret_cast<char *>(image.scanLine(y)) + start, lineBytes))
                    return fail(damaged);
        }
    }
    // The pixels come from the whole image and the records together, but the colour table and
    // resolution are those of the last snapshot.
    const Header &last = scan.last;
    if (!last.colorTable.isEmpty())
        image.setColorTable(last.colorTable);
    image.setDotsPerMeterX(last.dotsPerMeterX);
    image.setDotsPerMeterY(last.dotsPerMeterY);
    return image;
}

// `crc` is the result for the data before this piece: the inversion on entry undoes the one on
// exit, so the CRC of A followed by B is checksum(B, size of B, CRC of A).
quint32 RecoveryFile::checksum(const char *data, qint64 size, quint32 crc)
{
    const auto &t = crcTables().table;
    const auto *p = reinterpret_cast<const uchar *>(data);
    crc = ~crc;
    // The running CRC is mixed into the first four bytes, put together low byte first whatever the
    // machine's byte order. The first byte uses table 7, because seven more bytes follow it in the
    // step, and the last uses table 0.
    for (; size >= 8; p += 8, size -= 8) {
        const quint32 low = crc ^ (quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24);
        crc = t[7][low & 0xffu] ^ t[6][(low >> 8) & 0xffu] ^ t[5][(low >> 16) & 0xffu] ^ t[4][low >> 24] ^ t[3][p[4]]
            ^ t[2][p[5]] ^ t[1][p[6]] ^ t[0][p[7]];
    }
    // Takes the remaining bytes, at most seven, singly: 20 bytes make two steps of eight and four
    // of one.
    for (; size > 0; ++p, --size)
        crc = t[0][(crc ^ *p) & 0xffu] ^ (crc >> 8);
    return ~crc;
}
