/*
 * Checks that a photo's EXIF, IPTC and XMP data survive opening, editing and saving, and that
 * damaged EXIF data does not stop a photo from opening or saving. Fixtures are encoded with Qt and
 * given their metadata by Exiv2. ImageDecoder then reads them, the image and metadata go to a
 * QtWidgetImage, and saveAs writes the result. readBack reads the saved file with Exiv2 directly,
 * so that an error in the editor's own reading cannot hide one in its writing. The files of all
 * tests share one temporary folder.
 */
#include "CraftedImages.h"
#include "DecodeBudget.h"
#include "ImageDecoder.h"
#include "ImageFile.h"
#include "PhotoMetadata.h"
#include "QtApplication.h"
#include "QtDialogProperties.h"
#include "QtWidgetImage.h"
#include "TestImages.h"

#include <QBuffer>
#include <QColorSpace>
#include <QFile>
#include <QImageWriter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

// The fixtures are written and checked with the metadata library itself, independently of the editor's use.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <exiv2/exiv2.hpp>

namespace {

// The buffer writes straight into bytes, so the array holds the encoded file once write returns.
// The format is a name Qt's image writers know, such as jpg or png.
QByteArray encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, format).write(image);
    return bytes;
}

bool writeFile(const QString &fileName, const QByteArray &bytes)
{
    QFile file(fileName);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A camera photo's metadata: camera, date, exposure, GPS, the orientation given, sizes and a thumbnail; a
// keyword in IPTC and a creator in XMP.
void addCameraMetadata(const QString &fileName, int orientation, const QSize &stored)
{
    // Exiv2 reports failures by throwing, and nothing here catches them, so a fixture that cannot
    // be made stops the run instead of giving a photo without metadata.
    Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(fileName.toStdString());
    image->readMetadata();
    Exiv2::ExifData exif;
    exif["Exif.Image.Make"] = "Phonemaker";
    exif["Exif.Image.Model"] = "Phonemaker P9";
    // The C++ type decides how the value is stored: uint16_t gives a SHORT, uint32_t below a LONG.
    exif["Exif.Image.Orientation"] = uint16_t(orientation);
    exif["Exif.Photo.DateTimeOriginal"] = "2026:07:14 18:30:05";
    exif["Exif.Photo.ExposureTime"] = Exiv2::URational(1, 250);
    exif["Exif.Photo.FNumber"] = Exiv2::URational(18, 10);
    exif["Exif.Photo.PixelXDimension"] = uint32_t(stored.width());
    exif["Exif.Photo.PixelYDimension"] = uint32_t(stored.height());
    exif["Exif.GPSInfo.GPSLatitudeRef"] = "N";
    // Degrees, minutes and seconds as fractions: 2400/100 is 24 seconds, so this is 48 degrees 51
    // minutes 24 seconds.
    exif["Exif.GPSInfo.GPSLatitude"] = "48/1 51/1 2400/100";
    exif["Exif.GPSInfo.GPSLongitudeRef"] = "E";
    exif["Exif.GPSInfo.GPSLongitude"] = "2/1 21/1 300/100";
    const QByteArray thumbnail = encoded(TestImages::photo(QSize(16, 12), QImage::Format_RGB32), "jpg");
    // The thumbnail goes into exif itself, so this has to come before setExifData, which takes a
    // copy.
    Exiv2::ExifThumb(exif).setJpegThumbnail(
        reinterpret_cast<const Exiv2::byte *>(thumbnail.constData()), thumbnail.size());
    image->setExifData(exif);
    Exiv2::IptcData iptc;
    iptc["Iptc.Application2.Keywords"] = "harbour";
    image->setIptcData(iptc);
    Exiv2::XmpData xmp;
    xmp["Xmp.dc.creator"] = "A. Walker";
    image->setXmpData(xmp);
    // Up to here the data is only set on the object in memory; this call puts it in the file.
    image->writeMetadata();
}

// What readBack found. A field that is absent from the file keeps its empty or false default.
struct Read {
    bool opened = false;
    QString orientation;
    QString date;
    bool gps = false;
    QString width;
    QString height;
    bool thumbnail = false;
    QString keyword;
    QString creator;
};

Read readBack(const QString &fileName)
{
    Read read;
    // Exiv2 throws on files it cannot read. The catch below swallows that, and the caller sees
    // opened still false or the later fields left at their defaults.
    try {
        Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(fileName.toStdString());
        image->readMetadata();
        const Exiv2::ExifData &exif = image->exifData();
        // Searches with findKey, because the indexing operator would add a missing key instead of
        // reporting it. An absent key gives an empty string.
        const auto value = [&exif](const char *key) {
            const auto found = exif.findKey(Exiv2::ExifKey(key));
            return found == exif.end() ? QString() : QString::fromStdString(found->toString());
        };
        // Set only after readMetadata has returned, so a file whose metadata cannot be read does
        // not count as opened.
        read.opened = true;
        read.orientation = value("Exif.Image.Orientation");
        read.date = value("Exif.Photo.DateTimeOriginal");
        read.gps = !value("Exif.GPSInfo.GPSLatitude").isEmpty();
        read.width = value("Exif.Photo.PixelXDimension");
        read.height = value("Exif.Photo.PixelYDimension");
        // Without a thumbnail the copy is an empty buffer of size 0.
        read.thumbnail = Exiv2::ExifThumbC(exif).copy().size_ > 0;
        // IPTC, or XMP's field for it where the format holds no IPTC.
        const auto keyword = image->iptcData().findKey(Exiv2::IptcKey("Iptc.Application2.Keywords"));
        const auto subject = image->xmpData().findKey(Exiv2::XmpKey("Xmp.dc.subject"));
        read.keyword = keyword != image->iptcData().end() ? QString::fromStdString(keyword->toString())
            : subject != image->xmpData().end()           ? QString::fromStdString(subject->toString())
                                                          : QString();
        const auto creator = image->xmpData().findKey(Exiv2::XmpKey("Xmp.dc.creator"));
        read.creator = creator == image->xmpData().end() ? QString() : QString::fromStdString(creator->toString());
    } catch (...) {
    }
    return read;
}

}

#pragma GCC diagnostic pop

// File names are built from the row's name where a test has rows, so the rows do not overwrite one
// another in the shared folder.
class TestPhotoMetadata : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Exiv2's XMP parser must not be set up by several threads at once, so it is made ready
        // here, before the first test uses it.
        Exiv2::XmpParser::initialize();
    }

    // A portrait phone photo opens upright with its metadata, is edited and saved into each format that holds
    // metadata: the date, GPS, keyword and creator stay, the orientation is 1, the sizes are the saved image's
    // and the old thumbnail is gone.
    void savedPhotosKeepTheirMetadata_data()
    {
        // The source format is a QByteArray because the image writer takes its format as a C
        // string; the target only ends up in a file name.
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<QString>("target");
        QTest::newRow("jpeg to jpeg") << QByteArray("jpg") << "jpg";
        QTest::newRow("jpeg to png") << QByteArray("jpg") << "png";
        QTest::newRow("jpeg to tiff") << QByteArray("jpg") << "tif";
        QTest::newRow("png to jpeg") << QByteArray("png") << "jpg";
        // WebP support comes from a plugin that may not be installed, so the row exists only where
        // Qt can write the format.
        if (QImageWriter::supportedImageFormats().contains("webp"))
            QTest::newRow("jpeg to webp") << QByteArray("jpg") << "webp";
    }
    void savedPhotosKeepTheirMetadata()
    {
        QFETCH(QByteArray, source);
        QFETCH(QString, target);
        // Wider than high, so that a turn by 90 degrees shows in the size: 48 x 32 stored becomes
        // 32 x 48 upright.
        const QSize stored(48, 32);
        const QString original = m_dir.filePath(
            QStringLiteral("%1-original.%2")
                .arg(QString::fromLatin1(QTest::currentDataTag()).replace(' ', '-'), QString::fromLatin1(source)));
        QImage photo = TestImages::photo(stored, QImage::Format_RGB32);
        // A profile other than the usual sRGB, so that finding it in the saved file proves that it
        // was carried over.
        photo.setColorSpace(QColorSpace(QColorSpace::DisplayP3));
        QVERIFY(writeFile(original, encoded(photo, source.constData())));
        // Orientation 6 tells viewers to turn the stored pixels 90 degrees clockwise. The PNG
        // source gets 1, which means they already stand upright.
        addCameraMetadata(original, source == "jpg" ? 6 : 1, stored);

        const DecodeResult result = ImageDecoder::decodeFile(original, DecodeBudget::defaults());
        QVERIFY2(result.status == DecodeResult::Decoded, qPrintable(result.reason));
        QVERIFY(result.metadataProblem.isEmpty());
        QVERIFY(!result.metadata.isEmpty());
        const PhotoMetadata::Summary summary = result.metadata.summary();
        QCOMPARE(summary.camera, QStringLiteral("Phonemaker P9"));
        QCOMPARE(summary.taken, QStringLiteral("2026:07:14 18:30:05"));
        // Only the exposure time is looked for, so the rest of the text may be worded freely.
        QVERIFY2(summary.exposure.contains(QStringLiteral("1/250")), qPrintable(summary.exposure));
        QVERIFY(summary.hasGps);

        QtWidgetImage canvas(nullptr, nullptr, nullptr);
        QVERIFY(canvas.setImage(result.image, original));
        canvas.setMetadata(result.metadata);
        // Cropped by two columns: the size tags must follow.
        const QImage edited = result.image.copy(0, 0, result.image.width() - 2, result.image.height());
        QVERIFY(canvas.pushImage(edited));
        // Made after the edit, so that it counts only what saving reports.
        QSignalSpy messages(&canvas, &QtWidgetImage::messageReported);
        const QString saved = m_dir.filePath(
            QStringLiteral("%1-saved.%2").arg(QString::fromLatin1(QTest::currentDataTag()).replace(' ', '-'), target));
        QVERIFY2(canvas.saveAs(saved), qPrintable(canvas.saveErrorString()));
        QCOMPARE(messages.count(), 0);

        const Read back = readBack(saved);
        QVERIFY(back.opened);
        // The pixels are saved upright, so the old value 6 would make a viewer turn them once
        // more.
        QCOMPARE(back.orientation, QStringLiteral("1"));
        QCOMPARE(back.date, QStringLiteral("2026:07:14 18:30:05"));
        QVERIFY(back.gps);
        QCOMPARE(back.width, QString::number(edited.width()));
        QCOMPARE(back.height, QString::number(edited.height()));
        // The camera's thumbnail shows the photo before the edit and would be wrong beside the new
        // pixels.
        QVERIFY(!back.thumbnail);
        QCOMPARE(back.keyword, QStringLiteral("harbour"));
        QCOMPARE(back.creator, QStringLiteral("A. Walker"));
        // Opened again, it stands as saved: not turned a second time.
        const QImage reopened(saved);
        QCOMPARE(reopened.size(), edited.size());
        // The colour profile goes in with the metadata.
        QCOMPARE(reopened.colorSpace(), QColorSpace(QColorSpace::DisplayP3));
        // Properties lists the main fields.
        const QStringList rows = QtDialogProperties(saved, nullptr).rowTexts();
        // contains looks for a row that matches in full, label and value together; a failure
        // prints the rows that were there.
        for (const QString &row : { QStringLiteral("Camera: Phonemaker P9"),
                 QStringLiteral("Date taken: 2026:07:14 18:30:05"), QStringLiteral("GPS position: Yes") })
            QVERIFY2(rows.contains(row), qPrintable(rows.join(QLatin1Char('|'))));
    }

    // A file without metadata is written exactly as before, whatever the document came from.
    void noMetadataWritesAsBefore()
    {
        const QImage image = TestImages::photo(QSize(30, 20), QImage::Format_RGB32);
        const QString plain = m_dir.filePath(QStringLiteral("plain.jpg"));
        QVERIFY(writeFile(plain, encoded(image, "jpg")));
        const DecodeResult result = ImageDecoder::decodeFile(plain, DecodeBudget::defaults());
        QVERIFY(result.metadata.isEmpty());
        QVERIFY(result.metadataProblem.isEmpty());
        const QString a = m_dir.filePath(QStringLiteral("a.png"));
        const QString b = m_dir.filePath(QStringLiteral("b.png"));
        // This call passes the photo's empty metadata, the next one leaves the argument out. The
        // two files must agree byte for byte, so empty metadata may add nothing.
        QVERIFY(ImageFile::write(result.image, a, nullptr, SaveOptions(), result.metadata));
        QVERIFY(ImageFile::write(result.image, b));
        QFile fa(a);
        QFile fb(b);
        QVERIFY(fa.open(QIODevice::ReadOnly) && fb.open(QIODevice::ReadOnly));
        QCOMPARE(fa.readAll(), fb.readAll());
    }

    // Damaged EXIF blocks never stop a photo opening or saving; what cannot be read is left out and said.
    void damagedMetadataOpensAndSaves_data()
    {
        QTest::addColumn<QByteArray>("tiff");
        // The blocks come as pairs of a name, used for the row, and the bytes of the EXIF data.
        for (const auto &block : CraftedImages::damagedExif(1))
            QTest::newRow(block.first.constData()) << block.second;
    }
    void damagedMetadataOpensAndSaves()
    {
        QFETCH(QByteArray, tiff);
        // The block is set into an otherwise good JPEG, so the pixels can be decoded and only the
        // metadata is damaged.
        const QByteArray bytes
            = CraftedImages::withExif(encoded(TestImages::photo(QSize(24, 16), QImage::Format_RGB32), "jpg"), tiff);
        const DecodeResult result = ImageDecoder::decodeData(bytes, "jpg", DecodeBudget::defaults());
        QVERIFY2(result.status == DecodeResult::Decoded, qPrintable(result.reason));
        QtWidgetImage canvas(nullptr, nullptr, nullptr);
        QVERIFY(canvas.setImage(result.image, QStringLiteral("damaged.jpg")));
        // Handed on as the decoder gave it, so that saving too has to cope with whatever was kept
        // of the damaged block.
        canvas.setMetadata(result.metadata);
        const QString saved
            = m_dir.filePath(QStringLiteral("damaged-%1.jpg").arg(QTest::currentDataTag()).replace(' ', '-'));
        QVERIFY2(canvas.saveAs(saved), qPrintable(canvas.saveErrorString()));
        QVERIFY(!QImage(saved).isNull());
    }

private:
    // Made with the test object and removed with it, files included; initTestCase checks that it
    // exists.
    QTemporaryDir m_dir;
};

int main(int argc, char **argv)
{
    QtApplication app(argc, argv);
    TestPhotoMetadata test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_photometadata.moc"
