/*
 * Reads the Exif, XMP and IPTC data out of encoded image bytes, sums it up as text, and writes it
 * into newly encoded bytes, all through Exiv2. Reading fills one block of the three kinds, which
 * the summary and the embedding later only read. Exiv2's exceptions are caught in the methods that
 * call it, so that damaged metadata costs the metadata and not the picture. Set-up of the XMP
 * toolkit has to come before the first image is opened, so both reading and embedding ask for it.
 */
#include "PhotoMetadata.h"

#include <QFile>
#include <climits>
#include <mutex>

// The library's image handles are std::auto_ptr, deprecated since C++11.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <exiv2/exiv2.hpp>

struct PhotoMetadata::Blocks {
    Exiv2::ExifData exif;
    Exiv2::XmpData xmp;
    Exiv2::IptcData iptc;
};

namespace {

// Maps spellings to one name, so "JPG" and "jpeg" both give "jpeg". An empty result means that the
// format holds no metadata here, which is what heldBy() tests.
QByteArray normalised(const QByteArray &format)
{
    const QByteArray lower = format.toLower();
    if (lower == "jpg" || lower == "jpeg")
        return "jpeg";
    if (lower == "tif" || lower == "tiff")
        return "tiff";
    if (lower == "png" || lower == "webp")
        return lower;
    return QByteArray();
}

// Not recursive: a thread that locked it twice would hang.
std::mutex xmpMutex;

void lockXmp(void *, bool lock)
{
    if (lock)
        xmpMutex.lock();
    else
        xmpMutex.unlock();
}

// The XMP toolkit is set up once, with a lock, since decodes on several threads may read XMP at once.
void initialiseOnce()
{
    // The language runs the initialiser of a local static once, and other threads arriving
    // meanwhile wait for it to end.
    static const bool done = [] {
        Exiv2::XmpParser::initialize(lockXmp, nullptr);
        // Damage is reported to the user once, in words; the library's own warnings would go to the terminal.
        Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
        return true;
    }();
    Q_UNUSED(done);
}

// The value as the library words it, or an empty string when the tag is absent. The whole set is
// passed to print() because the wording of one tag may depend on others.
QString text(const Exiv2::ExifData &exif, const char *key)
{
    const auto found = exif.findKey(Exiv2::ExifKey(key));
    if (found == exif.end())
        return QString();
    return QString::fromStdString(found->print(&exif)).trimmed();
}

}

PhotoMetadata::PhotoMetadata() = default;
PhotoMetadata::~PhotoMetadata() = default;
// Copies share one block through the pointer, so a block must not be changed once it is set.
PhotoMetadata::PhotoMetadata(const PhotoMetadata &other) = default;
PhotoMetadata &PhotoMetadata::operator=(const PhotoMetadata &other) = default;

bool PhotoMetadata::heldBy(const QByteArray &format) { return !normalised(format).isEmpty(); }

bool PhotoMetadata::isEmpty() const { return !m_blocks; }

// Empty metadata without a `problem` means there was none to find; a `problem` is set only when
// the library threw.
PhotoMetadata PhotoMetadata::read(const QByteArray &bytes, const QByteArray &format, QString *problem)
{
    PhotoMetadata metadata;
    if (!heldBy(format) || bytes.isEmpty())
        return metadata;
    initialiseOnce();
    try {
        Exiv2::Image::AutoPtr image
            = Exiv2::ImageFactory::open(reinterpret_cast<const Exiv2::byte *>(bytes.constData()), long(bytes.size()));
        if (!image.get())
            return metadata;
        image->readMetadata();
        auto blocks = std::make_shared<Blocks>();
        blocks->exif = image->exifData();
        blocks->xmp = image->xmpData();
        blocks->iptc = image->iptcData();
        // A block without entries is dropped, so isEmpty() holds for a plain picture and
        // ImageFile::write() can encode it straight to the file.
        if (!blocks->exif.empty() || !blocks->xmp.empty() || !blocks->iptc.empty())
            metadata.m_blocks = std::move(blocks);
    } catch (const std::exception &error) {
        if (problem)
            *problem
                = tr("The photo's metadata is damaged and was left out: %1").arg(QString::fromLocal8Bit(error.what()));
    } catch (...) {
        if (problem)
            *problem = tr("The photo's metadata is damaged and was left out.");
    }
    return metadata;
}

PhotoMetadata PhotoMetadata::readFile(const QString &fileName, const QByteArray &format, QString *problem)
{
    if (!heldBy(format))
        return PhotoMetadata();
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return PhotoMetadata();
    // Mapped, not read: the metadata is a small part of a large file.
    const qint64 size = file.size();
    // An empty file cannot be mapped; it and files that refuse mapping are read in the ordinary
    // way.
    uchar *mapped = size > 0 ? file.map(0, size) : nullptr;
    if (!mapped)
        return read(file.readAll(), format, problem);
    // These bytes are not copied. The mapping lasts as long as `file`, which outlives the call to
    // read(), and the blocks keep copies of their own.
    const QByteArray bytes
        = QByteArray::fromRawData(reinterpret_cast<const char *>(mapped), int(qMin<qint64>(size, INT_MAX)));
    return read(bytes, format, problem);
}

PhotoMetadata::Summary PhotoMetadata::summary() const
{
    Summary summary;
    if (!m_blocks)
        return summary;
    const Exiv2::ExifData &exif = m_blocks->exif;
    // A throw leaves the whole block: fields set before it stay, those after it keep their
    // defaults.
    try {
        const QString make = text(exif, "Exif.Image.Make");
        const QString model = text(exif, "Exif.Image.Model");
        // Avoids naming the maker twice: "Acme" with "ACME X1" gives "ACME X1", while "Acme" with
        // "X1" gives "Acme X1".
        summary.camera = model.startsWith(make, Qt::CaseInsensitive) || make.isEmpty() ? model
            : model.isEmpty()                                                          ? make
                              : make + QLatin1Char(' ') + model;
        summary.taken = text(exif, "Exif.Photo.DateTimeOriginal");
        if (summary.taken.isEmpty())
            summary.taken = text(exif, "Exif.Image.DateTime");
        const QString time = text(exif, "Exif.Photo.ExposureTime");
        const QString aperture = text(exif, "Exif.Photo.FNumber");
        const QString iso = text(exif, "Exif.Photo.ISOSpeedRatings");
        QStringList parts;
        // Missing values leave no stray comma: "1/125 s", no aperture and "100" give "1/125 s, ISO
        // 100".
        for (const QString &part : { time, aperture, iso.isEmpty() ? QString() : QStringLiteral("ISO ") + iso })
            if (!part.isEmpty())
                parts.append(part);
        summary.exposure = parts.join(QStringLiteral(", "));
        summary.hasGps = exif.findKey(Exiv2::ExifKey("Exif.GPSInfo.GPSLatitude")) != exif.end();
    } catch (...) {
        // A value that cannot be printed leaves its field empty.
    }
    return summary;
}

// True also when there is nothing to embed. On failure `encoded` is untouched, so the caller can
// still write the picture without metadata.
bool PhotoMetadata::embedInto(
    QByteArray *encoded, const QByteArray &format, const QSize &size, const QByteArray &icc, QString *error) const
{
    if (!m_blocks)
        return true;
    if (!heldBy(format))
        return true;
    initialiseOnce();
    try {
        Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(
            reinterpret_cast<const Exiv2::byte *>(encoded->constData()), long(encoded->size()));
        if (!image.get())
            throw Exiv2::Error(Exiv2::kerFileContainsUnknownImageType);
        image->readMetadata();
        if (!icc.isEmpty()) {
            Exiv2::DataBuf profile(reinterpret_cast<const Exiv2::byte *>(icc.constData()), long(icc.size()));
            image->setIccProfile(profile, false);
        }
        // A copy, since the block may be shared with other objects and is needed unchanged for the
        // next save.
        Exiv2::ExifData exif = m_blocks->exif;
        Exiv2::ExifThumb(exif).erase();
        // The decoder has already turned the pixels upright; the old tag would make viewers turn
        // them again. A 4000x3000 photo with orientation 6 is saved as 3000x4000 with orientation
        // 1.
        exif["Exif.Image.Orientation"] = uint16_t(1);
        // Only tags already present are updated, because indexing with an absent key would add it.
        for (const char *key : { "Exif.Photo.PixelXDimension", "Exif.Image.ImageWidth" })
            if (exif.findKey(Exiv2::ExifKey(key)) != exif.end())
                exif[key] = uint32_t(size.width());
        for (const char *key : { "Exif.Photo.PixelYDimension", "Exif.Image.ImageLength" })
            if (exif.findKey(Exiv2::ExifKey(key)) != exif.end())
                exif[key] = uint32_t(size.height());
        Exiv2::XmpData xmp = m_blocks->xmp;
        const auto orientation = xmp.findKey(Exiv2::XmpKey("Xmp.tiff.Orientation"));
        if (orientation != xmp.end())
            xmp["Xmp.tiff.Orientation"] = "1";
        // WebP has no place for IPTC: its fields go to XMP's, where they have one.
        if (normalised(format) == "webp" && !m_blocks->iptc.empty())
            Exiv2::copyIptcToXmp(m_blocks->iptc, xmp);
        else
            image->setIptcData(m_blocks->iptc);
        image->setExifData(exif);
        image->setXmpData(xmp);
        image->writeMetadata();
        Exiv2::BasicIo &io = image->io();
        io.open();
        const long length = long(io.size());
        QByteArray written(int(length), Qt::Uninitialized);
        io.seek(0, Exiv2::BasicIo::beg);
        const long read = io.read(reinterpret_cast<Exiv2::byte *>(written.data()), length);
        io.close();
        // Thrown before the assignment below, so a short read never replaces the good bytes.
        if (read != length)
            throw Exiv2::Error(Exiv2::kerFailedToReadImageData);
        *encoded = written;
        return true;
    } catch (const std::exception &failure) {
        if (error)
            *error = tr("The metadata could not be written: %1").arg(QString::fromLocal8Bit(failure.what()));
    } catch (...) {
        if (error)
            *error = tr("The metadata could not be written.");
    }
    return false;
}

#pragma GCC diagnostic pop
