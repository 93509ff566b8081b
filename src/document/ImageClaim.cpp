#include "ImageClaim.h"

#include <QIODevice>
#include <QImageReader>
#include <QVector>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>

namespace {

/// Bytes looked at when the device cannot seek, and in a text header.
constexpr qint64 prefixLimit = qint64(1) << 20;
/// Parts walked in a chunked file before it counts as unmeasurable; real files have a few thousand at most.
constexpr int maxParts = 100000;

quint32 be32(const QByteArray &bytes, int at) { return qFromBigEndian<quint32>(bytes.constData() + at); }
quint16 be16(const QByteArray &bytes, int at) { return qFromBigEndian<quint16>(bytes.constData() + at); }
quint32 le32(const QByteArray &bytes, int at) { return qFromLittleEndian<quint32>(bytes.constData() + at); }
quint16 le16(const QByteArray &bytes, int at) { return qFromLittleEndian<quint16>(bytes.constData() + at); }
quint8 byte(const QByteArray &bytes, int at) { return quint8(bytes.at(at)); }

// A width or height from a header, held within what QSize takes: anything larger is refused all the same.
int dimension(quint64 value) { return int(std::min<quint64>(value, quint64(std::numeric_limits<int>::max()))); }

// Byte counts from headers stop growing here instead of overflowing; anything near it is refused anyway.
constexpr qint64 countLimit = qint64(1) << 60;
qint64 product(qint64 a, qint64 b)
{
    qint64 result = 0;
    return __builtin_mul_overflow(a, b, &result) || result > countLimit ? countLimit : result;
}
qint64 sum(qint64 a, qint64 b) { return std::min(countLimit, a + b); }

const QByteArray pngSignature("\x89PNG\r\n\x1a\n", 8);
const QByteArray mngSignature("\x8aMNG\r\n\x1a\n", 8);
const QByteArray jp2Signature("\0\0\0\x0cjP  \r\n\x87\n", 12);
const QByteArray j2kSignature("\xff\x4f\xff\x51", 4);

struct Alias {
    const char *name;
    const char *reader;
};
// Names files and types give that mean an installed reader's format.
constexpr Alias aliases[]
    = { { "jpg", "jpeg" }, { "jpe", "jpeg" }, { "tif", "tiff" }, { "icon", "ico" }, { "vnd.microsoft.icon", "ico" },
          { "xbitmap", "xbm" }, { "xpixmap", "xpm" }, { "portable-bitmap", "pbm" }, { "portable-graymap", "pgm" },
          { "portable-pixmap", "ppm" }, { "portable-anymap", "ppm" }, { "vnd.wap.wbmp", "wbmp" }, { "targa", "tga" } };

QByteArray readerName(const QByteArray &hint)
{
    const QByteArray lower = hint.trimmed().toLower();
    for (const Alias &alias : aliases)
        if (lower == alias.name)
            return alias.reader;
    return lower;
}

bool installed(const QByteArray &format)
{
    static const QList<QByteArray> formats = QImageReader::supportedImageFormats();
    return formats.contains(format);
}

// The first two "#define name value" lines of an X bitmap's text, as its reader takes them: width, then height.
// Any later define larger than both widens the claim to that value each way, so no reading of the header can
// ask for more than is claimed.
QSize xbmDefines(const QByteArray &text)
{
    QList<quint64> values;
    int lineStart = 0;
    while (lineStart < text.size()) {
        int lineEnd = text.indexOf('\n', lineStart);
        if (lineEnd < 0)
            lineEnd = text.size();
        const QByteArray line = text.mid(lineStart, lineEnd - lineStart).trimmed();
        lineStart = lineEnd + 1;
        if (!line.startsWith("#define"))
            continue;
        const QList<QByteArray> words = line.simplified().split(' ');
        if (words.size() < 3)
            continue;
        QByteArray digits = words.at(2);
        if (digits.startsWith('+'))
            digits.remove(0, 1);
        bool ok = !digits.isEmpty();
        quint64 value = 0;
        for (char c : digits) {
            if (c < '0' || c > '9') {
                ok = false;
                break;
            }
            value = std::min<quint64>(value * 10 + quint64(c - '0'), quint64(1) << 40);
        }
        if (ok)
            values << value;
    }
    if (values.size() < 2)
        return QSize();
    QSize size(dimension(values.at(0)), dimension(values.at(1)));
    const quint64 largest = *std::max_element(values.begin(), values.end());
    if (largest > std::max(values.at(0), values.at(1)))
        size = QSize(dimension(largest), dimension(largest));
    return size;
}

}

/// Random access to the bytes of a device from its current position, which is restored afterwards. A device
/// that cannot seek offers what can be looked at without taking it.
class ImageClaim::Bytes {
public:
    explicit Bytes(QIODevice *device)
        : m_device(device)
        , m_start(device->pos())
    {
        if (device->isSequential()) {
            m_prefix = device->peek(prefixLimit);
            m_size = m_prefix.size();
        } else {
            m_size = std::max<qint64>(0, device->size() - m_start);
        }
    }
    ~Bytes()
    {
        if (!m_device->isSequential())
            m_device->seek(m_start);
    }
    Bytes(const Bytes &) = delete;
    Bytes &operator=(const Bytes &) = delete;

    qint64 size() const { return m_size; }
    /// Whether size() is where the bytes end, not only as far as could be looked.
    bool whole() const { return !m_device->isSequential() || m_prefix.size() < prefixLimit; }

    /// Up to `length` bytes from `offset`; fewer at the end.
    QByteArray at(qint64 offset, qint64 length) const
    {
        if (offset < 0 || offset >= m_size || length <= 0)
            return QByteArray();
        length = std::min(length, m_size - offset);
        if (m_device->isSequential())
            return m_prefix.mid(int(offset), int(length));
        if (!m_device->seek(m_start + offset))
            return QByteArray();
        return m_device->read(length);
    }

private:
    QIODevice *m_device;
    qint64 m_start;
    qint64 m_size = 0;
    QByteArray m_prefix;
};

QByteArray ImageClaim::identify(QIODevice *device, const QByteArray &formatHint)
{
    const QByteArray head = device->peek(16);
    if (head.startsWith(pngSignature))
        return "png";
    if (head.startsWith(mngSignature))
        return "mng";
    if (head.startsWith("\xff\xd8\xff"))
        return "jpeg";
    if (head.startsWith("GIF87a") || head.startsWith("GIF89a"))
        return "gif";
    if (head.startsWith(QByteArray("II*\0", 4)) || head.startsWith(QByteArray("MM\0*", 4)))
        return "tiff";
    if (head.startsWith("RIFF") && head.mid(8, 4) == "WEBP")
        return "webp";
    if (head.startsWith("icns"))
        return "icns";
    if (head.startsWith("/* XPM */"))
        return "xpm";

    const QByteArray hinted = readerName(formatHint);
    if (!hinted.isEmpty() && installed(hinted))
        return hinted;

    if (head.size() >= 6 && le16(head, 0) == 0 && (le16(head, 2) == 1 || le16(head, 2) == 2) && le16(head, 4) > 0)
        return le16(head, 2) == 1 ? "ico" : "cur";
    if (head.startsWith("BM"))
        return "bmp";
    if (head.size() >= 3 && head.at(0) == 'P' && head.at(1) >= '1' && head.at(1) <= '6'
        && QByteArray(" \t\r\n#").contains(head.at(2)))
        return head.at(1) == '1' || head.at(1) == '4' ? "pbm" : head.at(1) == '2' || head.at(1) == '5' ? "pgm" : "ppm";
    // An X bitmap is C text; its reader looks for its defines within the first lines.
    const QByteArray text = device->peek(64 * 1024);
    if (text.startsWith("#define") || text.contains("\n#define"))
        return "xbm";
    return QByteArray();
}

bool ImageClaim::measuredHere(const QByteArray &format)
{
    // GIF decodes its first frame to answer whether it can read; X bitmaps allocate the image to answer it;
    // MNG and ICNS cannot tell their size; ICO and CUR tell that of the directory, not of the image inside.
    static const QList<QByteArray> measured { "gif", "mng", "ico", "cur", "icns", "xbm" };
    return measured.contains(readerName(format));
}

ImageClaim ImageClaim::examine(QIODevice *device, const QByteArray &format)
{
    // Only these look at the bytes: a device that cannot seek is not made to wait for more than its reader.
    using Family = ImageClaim (*)(const Bytes &);
    struct Entry {
        const char *format;
        Family family;
    };
    static const Entry families[] = { { "gif", gif }, { "jpeg", jpeg }, { "tga", tga }, { "mng", mng }, { "ico", ico },
        { "cur", ico }, { "icns", icns }, { "xbm", xbm } };
    const QByteArray reader = readerName(format);
    for (const Entry &entry : families) {
        if (reader == entry.format) {
            const Bytes bytes(device);
            return entry.family(bytes);
        }
    }
    return ImageClaim();
}

QSize ImageClaim::size() const { return m_size; }

qint64 ImageClaim::workingBytes() const { return m_workingBytes; }

QString ImageClaim::failure() const { return m_failure; }

QString ImageClaim::refusal(const DecodeBudget &budget, const QSize &size, QImage::Format format) const
{
    const QString overBudget = budget.refusal(size, format);
    if (!overBudget.isEmpty())
        return overBudget;
    if (m_largestPart > mngMaxPixels)
        return tr("The MNG image has parts of %1 megapixels; MNG images are opened with frames and parts of up to "
                  "%2 megapixels, since their reader cannot be stopped part way.")
            .arg(double(m_largestPart) / 1e6, 0, 'f', 1)
            .arg(double(mngMaxPixels) / 1e6, 0, 'f', 1);
    if (m_workingBytes > 0) {
        const qint64 needed = DecodeBudget::estimatedBytes(size, format) + m_workingBytes;
        if (needed > budget.maxBytes())
            return tr("The image is %1 × %2 pixels and takes %3 MB of memory to decode; images of up to %4 MB can "
                      "be opened.")
                .arg(size.width())
                .arg(size.height())
                .arg((needed + (1 << 20) - 1) >> 20)
                .arg(budget.maxBytes() >> 20);
    }
    return QString();
}

// The icon readers take a part's length from its header and allocate that much before they read it.
ImageClaim ImageClaim::cutShort()
{
    ImageClaim claim;
    claim.m_failure = tr("The file is cut short: a part of it claims more bytes than the file holds.");
    return claim;
}

ImageClaim ImageClaim::unreadable()
{
    ImageClaim claim;
    claim.m_failure = tr("The file is not an image that can be read.");
    return claim;
}

// The logical screen, widened to the first frame: the reader allocates whichever is larger.
ImageClaim ImageClaim::gif(const Bytes &bytes)
{
    // Not the signature: the reader, once asked for GIF, reads whatever stands in its place.
    const QByteArray header = bytes.at(0, 13);
    if (header.size() < 13)
        return unreadable();
    ImageClaim claim;
    claim.m_size = QSize(le16(header, 6), le16(header, 8));
    qint64 at = 13;
    if (byte(header, 10) & 0x80)
        at += 3 << ((byte(header, 10) & 7) + 1);
    for (int part = 0; part < maxParts; ++part) {
        const QByteArray block = bytes.at(at, 10);
        if (block.isEmpty() || block.at(0) == ';')
            break;
        if (block.at(0) == ',') {
            if (block.size() == 10)
                claim.m_size
                    = claim.m_size.expandedTo(QSize(le16(block, 1) + le16(block, 5), le16(block, 3) + le16(block, 7)));
            break;
        }
        if (block.at(0) != '!' || block.size() < 2)
            break;
        // An extension: its label, then sub-blocks until an empty one.
        at += 2;
        for (int sub = 0; sub < maxParts; ++sub) {
            const QByteArray length = bytes.at(at, 1);
            if (length.isEmpty())
                return claim;
            at += 1 + byte(length, 0);
            if (byte(length, 0) == 0)
                break;
        }
    }
    if (claim.m_size.isEmpty())
        return unreadable();
    return claim;
}

// A progressive JPEG, and one whose first scan leaves out components, is decoded from a buffer of every DCT
// coefficient of the image: 64 of 2 bytes for each 8 × 8 block of each component, padded to whole MCUs. The
// size is the reader's.
ImageClaim ImageClaim::jpeg(const Bytes &bytes)
{
    ImageClaim claim;
    qint64 at = 2;
    bool multiScan = false;
    struct Component {
        int h, v;
    };
    QVector<Component> components;
    int width = 0, height = 0;
    int part = 0;
    for (; part < maxParts; ++part) {
        const QByteArray marker = bytes.at(at, 4);
        if (marker.size() < 2 || byte(marker, 0) != 0xff)
            break;
        const int code = byte(marker, 1);
        if (code == 0xff) {
            ++at;
            continue;
        }
        if (code == 0x01 || (code >= 0xd0 && code <= 0xd7)) {
            at += 2;
            continue;
        }
        if (code == 0xd9 || marker.size() < 4)
            break;
        const int length = be16(marker, 2);
        if (length < 2)
            break;
        const bool frame = code >= 0xc0 && code <= 0xcf && code != 0xc4 && code != 0xc8 && code != 0xcc;
        if (frame && components.isEmpty()) {
            const QByteArray sof = bytes.at(at + 4, length - 2);
            if (sof.size() < 6)
                break;
            height = be16(sof, 1);
            width = be16(sof, 3);
            const int count = byte(sof, 5);
            for (int c = 0; c < count && 6 + 3 * c + 2 < sof.size(); ++c) {
                const int sampling = byte(sof, 6 + 3 * c + 1);
                components.append({ std::max(1, sampling >> 4), std::max(1, sampling & 15) });
            }
            multiScan = code == 0xc2 || code == 0xc6 || code == 0xca || code == 0xce;
        }
        if (code == 0xda) {
            const QByteArray scan = bytes.at(at + 4, 1);
            if (!scan.isEmpty() && byte(scan, 0) < components.size())
                multiScan = true;
            break;
        }
        at += 2 + length;
    }
    if (part == maxParts)
        return unreadable();
    if (!multiScan || components.isEmpty())
        return claim;
    int hMax = 1, vMax = 1;
    for (const Component &c : components) {
        hMax = std::max(hMax, c.h);
        vMax = std::max(vMax, c.v);
    }
    const auto blocks = [](qint64 pixels, int factor, int maxFactor) {
        const qint64 count = (pixels * factor + 8 * maxFactor - 1) / (8 * maxFactor);
        return (count + factor - 1) / factor * factor;
    };
    for (const Component &c : components)
        claim.m_workingBytes = sum(claim.m_workingBytes, blocks(width, c.h, hMax) * blocks(height, c.v, vMax) * 64 * 2);
    return claim;
}

// An uncompressed TGA names exactly how many bytes its pixels take. Its reader goes through a file that is
// cut short pixel by pixel, taking minutes for a few kilobytes claiming 8192² pixels, so such a file is turned
// down at once: it holds no more than a sliver of its picture.
ImageClaim ImageClaim::tga(const Bytes &bytes)
{
    ImageClaim claim;
    const QByteArray header = bytes.at(0, 18);
    if (header.size() < 18)
        return claim;
    const qint64 type = byte(header, 2);
    if (type != 1 && type != 2 && type != 3)
        return claim;
    const qint64 colourMap = byte(header, 1) ? qint64(le16(header, 5)) * ((byte(header, 7) + 7) / 8) : 0;
    const qint64 pixels = qint64(le16(header, 12)) * le16(header, 14) * ((byte(header, 16) + 7) / 8);
    // The toolkit's reader takes only TrueVision 2.0 files, which end in a 26-byte footer.
    const qint64 needed = 18 + byte(header, 0) + colourMap + pixels + 26;
    if (bytes.size() < needed)
        claim.m_failure
            = tr("The file is cut short: it holds %1 bytes of the %2 its pixels take.").arg(bytes.size()).arg(needed);
    return claim;
}

// The frame of the MNG header, and every image the stream defines: the reader holds each of them, at 8 bytes a
// pixel (16 for 16-bit samples) besides its 4-byte canvas, enlarged ones and copies included.
ImageClaim ImageClaim::mng(const Bytes &bytes)
{
    const QByteArray header = bytes.at(0, 8 + 8 + 8);
    if (header.size() < 24 || !header.startsWith(mngSignature) || header.mid(12, 4) != "MHDR" || be32(header, 8) < 8)
        return unreadable();
    ImageClaim claim;
    claim.m_size = QSize(dimension(be32(header, 16)), dimension(be32(header, 20)));
    if (claim.m_size.isEmpty())
        return unreadable();
    claim.m_largestPart = qint64(claim.m_size.width()) * claim.m_size.height();
    qint64 largestObject = 0;
    const auto addObject = [&](quint32 width, quint32 height, int depth) {
        const qint64 pixels = product(width, height);
        claim.m_largestPart = std::max(claim.m_largestPart, pixels);
        const qint64 objectBytes = product(pixels, depth > 8 ? 16 : 8);
        largestObject = std::max(largestObject, objectBytes);
        claim.m_workingBytes = sum(claim.m_workingBytes, objectBytes);
    };
    qint64 at = 8;
    int part = 0;
    for (; part < maxParts; ++part) {
        const QByteArray chunk = bytes.at(at, 8 + 16);
        if (chunk.size() < 8)
            break;
        const qint64 length = be32(chunk, 0);
        const QByteArray type = chunk.mid(4, 4);
        const QByteArray data = chunk.mid(8);
        if (length > 0x7fffffff || type == "MEND")
            break;
        if ((type == "IHDR" || type == "BASI") && data.size() >= 9)
            addObject(be32(data, 0), be32(data, 4), byte(data, 8));
        else if (type == "JHDR" && data.size() >= 10)
            addObject(be32(data, 0), be32(data, 4), byte(data, 9));
        else if (type == "DHDR" && length >= 12 && data.size() >= 12)
            addObject(be32(data, 4), be32(data, 8), 8);
        else if (type == "CLON")
            claim.m_workingBytes = sum(claim.m_workingBytes, largestObject);
        else if (type == "MAGN" && data.size() >= 7) {
            const qint64 x = be16(data, 5);
            const qint64 y = data.size() >= 9 ? be16(data, 7) : x;
            const qint64 enlarged = product(product(largestObject, std::max<qint64>(1, x)), std::max<qint64>(1, y));
            claim.m_workingBytes = sum(claim.m_workingBytes, enlarged);
            claim.m_largestPart = std::max(claim.m_largestPart, enlarged / 8);
        }
        at += 12 + length;
    }
    if (part == maxParts)
        return unreadable();
    return claim;
}

// Every image of the directory, by the PNG or bitmap header it points to, or by its entry where it points to
// neither: the entry says at most 256 whatever the image holds. An entry running past the end of the file is
// damage the reader would allocate for.
ImageClaim ImageClaim::ico(const Bytes &bytes)
{
    const QByteArray header = bytes.at(0, 6);
    if (header.size() < 6 || le16(header, 0) != 0 || (le16(header, 2) != 1 && le16(header, 2) != 2))
        return unreadable();
    const int count = le16(header, 4);
    const QByteArray directory = bytes.at(6, qint64(count) * 16);
    if (count == 0 || directory.size() < count * 16)
        return unreadable();
    ImageClaim claim;
    claim.m_size = QSize(0, 0);
    for (int i = 0; i < count; ++i) {
        const QByteArray entry = directory.mid(i * 16, 16);
        if (bytes.whole() && qint64(le32(entry, 12)) + le32(entry, 8) > bytes.size())
            return cutShort();
        QSize size(byte(entry, 0) ? byte(entry, 0) : 256, byte(entry, 1) ? byte(entry, 1) : 256);
        const qint64 offset = le32(entry, 12);
        const QSize embedded = embeddedSize(bytes, offset, le32(entry, 8));
        const QByteArray info = bytes.at(offset, 16);
        if (embedded.isValid()) {
            size = embedded;
        } else if (info.size() >= 8 && le32(info, 0) == 12) {
            size = QSize(le16(info, 4), (le16(info, 6) + 1) / 2);
        } else if (info.size() >= 12) {
            const qint64 height = qAbs(qint64(qint32(le32(info, 8))));
            size = QSize(dimension(qAbs(qint64(qint32(le32(info, 4))))), int((height + 1) / 2));
        }
        claim.m_size = claim.m_size.expandedTo(size);
    }
    return claim;
}

// Every element of the icon family, by the PNG or JPEG 2000 stream it holds, or else by the size its type names;
// an element running past the end of the file is damage the reader would allocate for.
// The reader takes an element of a type it does not size (the one-bit icons, unknown types) for a square icon
// as large as the element's length allows: claimed at one bit a pixel, the largest it can make of it.
ImageClaim ImageClaim::icns(const Bytes &bytes)
{
    struct Nominal {
        const char *type;
        int width, height;
        bool fixed;
    };
    static constexpr Nominal nominal[] = { { "is32", 16, 16, true }, { "s8mk", 16, 16, true }, { "il32", 32, 32, true },
        { "l8mk", 32, 32, true }, { "ih32", 48, 48, true }, { "h8mk", 48, 48, true }, { "it32", 128, 128, true },
        { "t8mk", 128, 128, true }, { "ics4", 16, 16, true }, { "ics8", 16, 16, true }, { "icl4", 32, 32, true },
        { "icl8", 32, 32, true }, { "icm4", 16, 12, true }, { "icm8", 16, 12, true }, { "ich4", 48, 48, true },
        { "ich8", 48, 48, true }, { "icp4", 16, 16, true }, { "icp5", 32, 32, true }, { "icp6", 64, 64, true },
        { "ic04", 16, 16, true }, { "ic05", 32, 32, true }, { "ic07", 128, 128, true }, { "ic08", 256, 256, true },
        { "ic09", 512, 512, true }, { "ic10", 1024, 1024, true }, { "ic11", 32, 32, true }, { "ic12", 64, 64, true },
        { "ic13", 256, 256, true }, { "ic14", 512, 512, true }, { "sb24", 24, 24, true }, { "SB24", 48, 48, true },
        { "TOC ", 0, 0, true }, { "icnV", 0, 0, true }, { "ICON", 32, 32, false }, { "ICN#", 32, 32, false },
        { "icm#", 16, 12, false }, { "ics#", 16, 16, false }, { "ich#", 48, 48, false } };
    const QByteArray header = bytes.at(0, 8);
    if (header.size() < 8 || !header.startsWith("icns"))
        return unreadable();
    // Walked to the end of the file whatever the header says, as a reader may.
    const qint64 end = bytes.size();
    ImageClaim claim;
    claim.m_size = QSize(0, 0);
    qint64 at = 8;
    for (int part = 0; part < maxParts && at + 8 <= end; ++part) {
        const QByteArray element = bytes.at(at, 8);
        const qint64 length = be32(element, 4);
        if (length < 8)
            break;
        if (bytes.whole() && length > end - at)
            return cutShort();
        QSize size = embeddedSize(bytes, at + 8, std::min(length, end - at) - 8);
        if (!size.isValid()) {
            const Nominal *known = std::find_if(std::begin(nominal), std::end(nominal),
                [&element](const Nominal &n) { return std::memcmp(element.constData(), n.type, 4) == 0; });
            const bool fixed = known != std::end(nominal) && known->fixed;
            size = known != std::end(nominal) ? QSize(known->width, known->height) : QSize(0, 0);
            if (!fixed) {
                const int side = int(std::sqrt(double(length - 8) * 8));
                size = size.expandedTo(QSize(side, side));
            }
        }
        claim.m_size = claim.m_size.expandedTo(size);
        at += length;
    }
    if (claim.m_size.isEmpty())
        return unreadable();
    return claim;
}

ImageClaim ImageClaim::xbm(const Bytes &bytes)
{
    const QSize size = xbmDefines(bytes.at(0, prefixLimit));
    if (!size.isValid() || size.isEmpty())
        return unreadable();
    ImageClaim claim;
    claim.m_size = size;
    return claim;
}

QSize ImageClaim::embeddedSize(const Bytes &bytes, qint64 at, qint64 length)
{
    if (length < 16)
        return QSize();
    const QByteArray head = bytes.at(at, 24);
    if (head.startsWith(pngSignature) && head.size() >= 24 && head.mid(12, 4) == "IHDR")
        return QSize(dimension(be32(head, 16)), dimension(be32(head, 20)));
    if (head.startsWith(j2kSignature) && head.size() >= 24)
        return QSize(dimension(be32(head, 8) - std::min(be32(head, 8), be32(head, 16))),
            dimension(be32(head, 12) - std::min(be32(head, 12), be32(head, 20))));
    if (!head.startsWith(jp2Signature))
        return QSize();
    // JPEG 2000 boxes: the header box holds the image header, height first.
    const qint64 end = at + length;
    qint64 box = at;
    for (int part = 0; part < maxParts && box + 8 <= end; ++part) {
        const QByteArray boxHeader = bytes.at(box, 16);
        if (boxHeader.size() < 8)
            break;
        qint64 boxLength = be32(boxHeader, 0);
        qint64 headerLength = 8;
        if (boxLength == 1 && boxHeader.size() >= 16) {
            boxLength = qint64(qFromBigEndian<quint64>(boxHeader.constData() + 8) & 0x7fffffffffffffffULL);
            headerLength = 16;
        } else if (boxLength == 0) {
            boxLength = end - box;
        }
        if (boxHeader.mid(4, 4) == "jp2h") {
            // Into the super box: its first box is the image header.
            box += headerLength;
            continue;
        }
        if (boxHeader.mid(4, 4) == "ihdr") {
            const QByteArray ihdr = bytes.at(box + headerLength, 8);
            if (ihdr.size() < 8)
                break;
            return QSize(dimension(be32(ihdr, 4)), dimension(be32(ihdr, 0)));
        }
        if (boxLength < headerLength || boxLength > end - box)
            break;
        box += boxLength;
    }
    return QSize();
}
