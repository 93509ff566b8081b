#include "AddressSpaceLimit.h"
#include "CancellableDevice.h"
#include "CraftedImages.h"
#include "DecodeBudget.h"
#include "ImageCompare.h"
#include "ImageDecoder.h"
#include "TestImages.h"

#include <QBuffer>
#include <QColorSpace>
#include <QElapsedTimer>
#include <QImageReader>
#include <QImageWriter>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>
#include <cstring>
#include <sys/resource.h>
#include <thread>

namespace {
qint64 peakResidentBytes()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return qint64(usage.ru_maxrss) * 1024;
}

QByteArray encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, format))
        return QByteArray();
    return bytes;
}

// A picture with edges, gradients and translucency, so a decode that mangles anything shows.
QImage sample(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgba(x * 255 / width, y * 255 / height, (x ^ y) & 0xff, x % 7 == 0 ? 128 : 255));
    return image;
}

// The bytes given, whose reads fail from `failAt` on; it keeps the largest read.
class FailingDevice : public QIODevice {
public:
    FailingDevice(const QByteArray &bytes, qint64 failAt)
        : m_bytes(bytes)
        , m_failAt(failAt)
    {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    qint64 size() const override { return m_bytes.size(); }
    /// The most bytes one read has taken.
    qint64 largestRead() const { return m_largestRead; }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        if (pos() >= m_failAt)
            return -1;
        const qint64 n = std::min(maxSize, std::min<qint64>(m_bytes.size(), m_failAt) - pos());
        std::memcpy(data, m_bytes.constData() + pos(), size_t(n));
        m_largestRead = std::max(m_largestRead, n);
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_bytes;
    qint64 m_failAt;
    qint64 m_largestRead = 0;
};

DecodeResult decodedBy(ImageDecoder &decoder)
{
    QSignalSpy finished(&decoder, &ImageDecoder::finished);
    if (!finished.wait(20000))
        return DecodeResult();
    return finished.first().first().value<DecodeResult>();
}
}

class TestImageDecoder : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    // Headers claiming 60000² pixels or more: refused from the claim alone, quickly, without the memory.
    void bombsAreRefused_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QSize>("claimed");
        // Refused by the budget, or found unreadable: some readers turn such claims down themselves, and a file
        // far too short for its uncompressed pixels is not decoded (the reader would crawl through it).
        QTest::addColumn<int>("status");
        const int refused = DecodeResult::Refused, failed = DecodeResult::Failed;
        QTest::newRow("png") << CraftedImages::png(60000, 60000) << "png" << QSize(60000, 60000) << refused;
        QTest::newRow("png 500000²") << CraftedImages::png(500000, 500000) << "png" << QSize(500000, 500000) << refused;
        QTest::newRow("png wide and flat")
            << CraftedImages::png(1000000, 1100) << "png" << QSize(1000000, 1100) << refused;
        QTest::newRow("png past its reader's width limit")
            << CraftedImages::png(2000000000, 2) << "png" << QSize(2000000000, 2) << failed;
        QTest::newRow("jpeg") << CraftedImages::jpeg(60000, 60000) << "jpg" << QSize(60000, 60000) << refused;
        QTest::newRow("jpeg past its reader's limit")
            << CraftedImages::jpeg(65535, 65535) << "jpg" << QSize(65535, 65535) << failed;
        QTest::newRow("webp") << CraftedImages::webp(60000, 60000) << "webp" << QSize(60000, 60000) << refused;
        QTest::newRow("webp past its reader's limit")
            << CraftedImages::webp(1 << 24, 1 << 24) << "webp" << QSize(1 << 24, 1 << 24) << failed;
        QTest::newRow("tga 8192² in 12 KB") << CraftedImages::tga(8192, 8192) << "tga" << QSize(8192, 8192) << failed;
        QTest::newRow("tga past its reader's limit")
            << CraftedImages::tga(60000, 60000) << "tga" << QSize(60000, 60000) << failed;
        QTest::newRow("tiff") << CraftedImages::tiff(60000, 60000) << "tif" << QSize(60000, 60000) << refused;
        QTest::newRow("tiff 2e9²") << CraftedImages::tiff(2000000000, 2000000000) << "tif"
                                   << QSize(2000000000, 2000000000) << refused;
        QTest::newRow("gif") << CraftedImages::gif(60000, 60000) << "gif" << QSize(60000, 60000) << refused;
        QTest::newRow("gif 65535²") << CraftedImages::gif(65535, 65535) << "gif" << QSize(65535, 65535) << refused;
        QTest::newRow("bmp past its reader's limit")
            << CraftedImages::bmp(60000, 60000) << "bmp" << QSize(60000, 60000) << failed;
    }
    void bombsAreRefused()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, suffix);
        QFETCH(QSize, claimed);
        QFETCH(int, status);
        QVERIFY(bytes.size() < 64 * 1024);
        const QString fileName = m_dir.filePath(QStringLiteral("%1.%2").arg(QTest::currentDataTag()).arg(suffix));
        QFile file(fileName);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();

        ImageDecoder decoder(DecodeBudget::defaults());
        const qint64 peakBefore = peakResidentBytes();
        QElapsedTimer timer;
        timer.start();
        QSignalSpy finished(&decoder, &ImageDecoder::finished);
        decoder.start(fileName);
        // The caller goes on at once: the answer comes from another thread, through the event loop.
        QCOMPARE(finished.count(), 0);
        QVERIFY(finished.wait(5000));
        const DecodeResult result = finished.first().first().value<DecodeResult>();
        QVERIFY2(timer.elapsed() < 1000, qPrintable(QString::number(timer.elapsed())));
        QVERIFY(result.image.isNull());
        QVERIFY(!result.reason.isEmpty());
        QCOMPARE(int(result.status), status);
        if (status == DecodeResult::Refused) {
            QCOMPARE(result.claimedSize, claimed);
            QVERIFY2(result.reason.contains(QString::number(claimed.width())), qPrintable(result.reason));
        }
        QVERIFY(peakResidentBytes() - peakBefore < 100 * 1024 * 1024);

        // Bytes from a drop or the clipboard take the same path.
        const DecodeResult fromBytes = ImageDecoder::decodeData(bytes, QByteArray(), DecodeBudget::defaults());
        QVERIFY(fromBytes.image.isNull());
        if (suffix != QLatin1String("tga")) // a TGA has no signature; only its name tells what it is
            QCOMPARE(fromBytes.status, result.status);
        QVERIFY(peakResidentBytes() - peakBefore < 100 * 1024 * 1024);
    }

    // Formats whose readers cannot tell their size, tell a smaller one or allocate before they tell it, claiming
    // far more than a 10-megapixel budget: refused from the headers alone, whatever name or type comes with the
    // bytes, and never handed to a reader, which has too little memory here to hold such an image (it would fail
    // for want of memory, or crash, instead of being refused).
    void unsizedFormatsAreMeasured_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("hint");
        QTest::addColumn<QSize>("claimed");
        const QByteArray bigPng = CraftedImages::png(8000, 8000);
        QTest::newRow("mng 2147483647 × 1")
            << CraftedImages::mng(2147483647, 1) << QByteArray("mng") << QSize(2147483647, 1);
        QTest::newRow("mng 100000²") << CraftedImages::mng(100000, 100000) << QByteArray("mng")
                                     << QSize(100000, 100000);
        QTest::newRow("mng named png") << CraftedImages::mng(100000, 100000) << QByteArray("png")
                                       << QSize(100000, 100000);
        QTest::newRow("mng without a name") << CraftedImages::mng(8000, 8000) << QByteArray() << QSize(8000, 8000);
        QTest::newRow("mng image beyond its frame")
            << CraftedImages::mng(100, 100, QSize(8000, 8000), 1 << 20) << QByteArray("mng") << QSize(100, 100);
        QTest::newRow("ico holding an 8000² png")
            << CraftedImages::ico(bigPng) << QByteArray("ico") << QSize(8000, 8000);
        QTest::newRow("cur holding an 8000² png")
            << CraftedImages::ico(bigPng, true) << QByteArray("cur") << QSize(8000, 8000);
        QTest::newRow("ico pasted as vnd.microsoft.icon")
            << CraftedImages::ico(bigPng) << QByteArray("vnd.microsoft.icon") << QSize(8000, 8000);
        QTest::newRow("ico holding an 8000² bitmap")
            << CraftedImages::ico(CraftedImages::iconBitmap(8000, 8000)) << QByteArray("ico") << QSize(8000, 8000);
        QTest::newRow("icns holding an 8000² png")
            << CraftedImages::icns("ic08", bigPng) << QByteArray("icns") << QSize(8000, 8000);
        QTest::newRow("icns without a name")
            << CraftedImages::icns("ic10", bigPng) << QByteArray() << QSize(8000, 8000);
        // Its reader makes an icon of an element it does not size as large as the element's length allows.
        QTest::newRow("icns of a 2 MB one-bit icon")
            << CraftedImages::icns("ICN#", QByteArray(2 << 20, '\0')) << QByteArray("icns") << QSize(4096, 4096);
        QTest::newRow("icns holding an 8000² jpeg 2000")
            << CraftedImages::icns("ic09", CraftedImages::jpeg2000(8000, 8000)) << QByteArray("icns")
            << QSize(8000, 8000);
        QTest::newRow("xbm 30000²") << CraftedImages::xbm(30000, 30000) << QByteArray("xbm") << QSize(30000, 30000);
        QTest::newRow("xbm pasted as xbitmap")
            << CraftedImages::xbm(30000, 30000) << QByteArray("xbitmap") << QSize(30000, 30000);
        QTest::newRow("xbm without a name") << CraftedImages::xbm(30000, 30000) << QByteArray() << QSize(30000, 30000);
        QTest::newRow("gif frame beyond its screen")
            << CraftedImages::gif(1, 1, QSize(8000, 8000)) << QByteArray("gif") << QSize(8000, 8000);
    }
    void unsizedFormatsAreMeasured()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, hint);
        QFETCH(QSize, claimed);
        const DecodeBudget budget(10000000, qint64(2) << 30);
        DecodeResult result;
        {
            AddressSpaceLimit limit(64u << 20);
            QVERIFY(limit.isActive());
            result = ImageDecoder::decodeData(bytes, hint, budget);
        }
        QVERIFY2(result.status == DecodeResult::Refused, qPrintable(result.reason));
        QCOMPARE(result.claimedSize, claimed);
        QVERIFY(result.image.isNull());
        QVERIFY(!result.reason.isEmpty());
    }

    // The icon readers allocate as many bytes as a part's header gives before they read it, and a failed
    // allocation ends the program: a part claiming more than the file holds is damage, turned down at once.
    void iconPartsPastTheEndAreDamage_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("hint");
        const QByteArray png = encoded(sample(8, 8), "png");
        QByteArray ico = CraftedImages::ico(png);
        qToLittleEndian<quint32>(0x70000000, ico.data() + 6 + 8);
        QTest::newRow("ico") << ico << QByteArray("ico");
        QTest::newRow("icns") << CraftedImages::icns("ic10", png, 0x70000000) << QByteArray("icns");
        QTest::newRow("icns without a name") << CraftedImages::icns("ic10", png, 0x70000000) << QByteArray();
        QTest::newRow("icns element of 144 MB in 1 KB")
            << CraftedImages::icns("R\0\0\0", QByteArray(1000, '\x05'), 150994952) << QByteArray("icns");
    }
    void iconPartsPastTheEndAreDamage()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, hint);
        DecodeResult result;
        {
            AddressSpaceLimit limit(64u << 20);
            QVERIFY(limit.isActive());
            result = ImageDecoder::decodeData(bytes, hint, DecodeBudget::defaults());
        }
        QCOMPARE(int(result.status), int(DecodeResult::Failed));
        QVERIFY2(result.reason.contains(QStringLiteral("cut short")), qPrintable(result.reason));
    }

    // The same formats within the budget decode as the toolkit's plain loading does, and claim what they hold:
    // an icon's image and not its directory entry, the frame of an MNG.
    void measuredFormatsDecode_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("hint");
        // What the toolkit's plain loading is told the bytes are.
        QTest::addColumn<QByteArray>("format");
        QTest::addColumn<QSize>("size");
        const QByteArray png = encoded(sample(300, 200), "png");
        QTest::newRow("ico of a 300 × 200 png")
            << CraftedImages::ico(png) << QByteArray("ico") << QByteArray("ico") << QSize(300, 200);
        QTest::newRow("icns of a 300 × 200 png")
            << CraftedImages::icns("ic08", png) << QByteArray("icns") << QByteArray("icns") << QSize(300, 200);
        QTest::newRow("mng of a 300 × 200 png")
            << CraftedImages::mngHolding(png) << QByteArray("mng") << QByteArray("mng") << QSize(300, 200);
        QTest::newRow("xbm 24 × 8") << CraftedImages::xbm(24, 8, 24) << QByteArray("xbm") << QByteArray("xbm")
                                    << QSize(24, 8);
        QTest::newRow("png named jpg") << png << QByteArray("jpg") << QByteArray("png") << QSize(300, 200);
        QTest::newRow("jpeg of a scan per component")
            << CraftedImages::jpegScanPerComponent(37, 23) << QByteArray("jpg") << QByteArray("jpeg") << QSize(37, 23);
        QTest::newRow("tga without a name")
            << CraftedImages::tga(37, 23, 37 * 23 * 4) << QByteArray() << QByteArray("tga") << QSize(37, 23);
    }
    void measuredFormatsDecode()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, hint);
        QFETCH(QByteArray, format);
        QFETCH(QSize, size);
        const QImage plain = QImage::fromData(bytes, format.constData());
        QVERIFY(!plain.isNull());
        const DecodeResult result = ImageDecoder::decodeData(bytes, hint, DecodeBudget::defaults());
        QVERIFY2(result.status == DecodeResult::Decoded, qPrintable(result.reason));
        QCOMPARE(result.claimedSize, size);
        QCOMPARE_IMAGES(result.image, plain);
    }

    // Photos open upright: each EXIF orientation turns the stored pixels as the tag says, by file and by bytes,
    // in either byte order, and the claimed size is the upright one.
    void orientationsOpenUpright_data()
    {
        QTest::addColumn<int>("orientation");
        QTest::addColumn<bool>("bigEndian");
        QTest::addColumn<bool>("fromFile");
        for (int orientation = 1; orientation <= 8; ++orientation) {
            QTest::addRow("%d, bytes", orientation) << orientation << false << false;
            QTest::addRow("%d, file, big-endian", orientation) << orientation << true << true;
        }
    }
    void orientationsOpenUpright()
    {
        QFETCH(int, orientation);
        QFETCH(bool, bigEndian);
        QFETCH(bool, fromFile);
        // With a colour profile, which turning must keep.
        QImage photo = sample(24, 16).convertToFormat(QImage::Format_RGB32);
        photo.setColorSpace(QColorSpace(QColorSpace::AdobeRgb));
        const QByteArray bytes
            = CraftedImages::withExif(encoded(photo, "jpg"), CraftedImages::exifOrientation(orientation, bigEndian));
        QBuffer plainBuffer;
        plainBuffer.setData(bytes);
        QImageReader plainReader(&plainBuffer, "jpeg");
        plainReader.setAutoTransform(false);
        const QImage stored = plainReader.read();
        QCOMPARE(stored.size(), QSize(24, 16));
        // Where each upright pixel comes from in the stored image, by the tag's definition.
        const int w = stored.width();
        const int h = stored.height();
        const bool turned = orientation >= 5;
        QImage expected(turned ? h : w, turned ? w : h, stored.format());
        for (int y = 0; y < expected.height(); ++y) {
            for (int x = 0; x < expected.width(); ++x) {
                const QPoint from[] = { { x, y }, { w - 1 - x, y }, { w - 1 - x, h - 1 - y }, { x, h - 1 - y },
                    { y, x }, { y, h - 1 - x }, { w - 1 - y, h - 1 - x }, { w - 1 - y, x } };
                expected.setPixel(x, y, stored.pixel(from[orientation - 1]));
            }
        }
        DecodeResult result;
        if (fromFile) {
            const QString name = m_dir.filePath(QStringLiteral("turned%1.jpg").arg(orientation));
            QFile file(name);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bytes);
            file.close();
            result = ImageDecoder::decodeFile(name, DecodeBudget::defaults());
        } else {
            result = ImageDecoder::decodeData(bytes, QByteArray(), DecodeBudget::defaults());
        }
        QVERIFY2(result.status == DecodeResult::Decoded, qPrintable(result.reason));
        QCOMPARE(result.claimedSize, expected.size());
        QCOMPARE_IMAGES(result.image.convertToFormat(expected.format()), expected);
        QCOMPARE(result.image.colorSpace(), QColorSpace(QColorSpace::AdobeRgb));
    }

    // Damaged or odd EXIF blocks never stop the photo opening, stored or turned, and the claimed size is the
    // size opened.
    void damagedExifOpens_data()
    {
        QTest::addColumn<QByteArray>("tiff");
        for (const auto &block : CraftedImages::damagedExif(6))
            QTest::newRow(block.first.constData()) << block.second;
    }
    void damagedExifOpens()
    {
        QFETCH(QByteArray, tiff);
        const QByteArray bytes = CraftedImages::withExif(encoded(sample(24, 16), "jpg"), tiff);
        const DecodeResult result = ImageDecoder::decodeData(bytes, "jpg", DecodeBudget::defaults());
        QVERIFY2(result.status == DecodeResult::Decoded, qPrintable(result.reason));
        QVERIFY2(result.image.size() == QSize(24, 16) || result.image.size() == QSize(16, 24),
            qPrintable(QStringLiteral("%1 × %2").arg(result.image.width()).arg(result.image.height())));
        QCOMPARE(result.claimedSize, result.image.size());
    }

    // A progressive JPEG, and one whose first scan leaves out components, is decoded from a buffer of all its
    // coefficients (3 to 6 bytes a pixel besides the picture's 4): that memory counts against the budget. A
    // budget of 20 MB takes the 16 MB of a 2000² picture, but not the buffer on top.
    void jpegCoefficientsCount_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("refused");
        QTest::newRow("baseline") << CraftedImages::jpeg(2000, 2000) << false;
        QTest::newRow("progressive") << CraftedImages::jpeg(2000, 2000, true) << true;
        QTest::newRow("a scan per component") << CraftedImages::jpegScanPerComponent(2000, 2000) << true;
    }
    void jpegCoefficientsCount()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, refused);
        const DecodeBudget budget(qint64(1) << 30, 20 << 20);
        const DecodeResult result = ImageDecoder::decodeData(bytes, "jpeg", budget);
        QCOMPARE(result.status == DecodeResult::Refused, refused);
        QCOMPARE(result.claimedSize, QSize(2000, 2000));
        if (refused)
            QVERIFY2(result.reason.contains(QStringLiteral("20 MB")), qPrintable(result.reason));
    }

    // A progressive file within the budget still decodes as the plain path does.
    void progressiveJpegDecodes()
    {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "jpeg");
        writer.setProgressiveScanWrite(true);
        QVERIFY(writer.write(sample(64, 48)));
        QVERIFY(bytes.contains("\xff\xc2"));
        const DecodeResult result = ImageDecoder::decodeData(bytes, "jpeg", DecodeBudget::defaults());
        QVERIFY2(result.status == DecodeResult::Decoded, qPrintable(result.reason));
        QCOMPARE_IMAGES(result.image, QImage::fromData(bytes, "jpeg"));
    }

    // The MNG reader decodes a whole data chunk between two reads of its device: one chunk of 64 MB of zero
    // rows keeps it busy for seconds. A cancel still stops it within a second.
    void mngDecodeIsCancelled()
    {
        const QByteArray bytes = CraftedImages::mng(1, 1, QSize(4000, 4000), 4000 * (4000 * 4 + 1));
        const DecodeBudget budget(qint64(1) << 30, qint64(1) << 30);
        std::atomic<bool> cancel { false };
        std::atomic<int> progress { 0 };
        DecodeResult result;
        std::thread worker([&] { result = ImageDecoder::decodeData(bytes, "mng", budget, &cancel, &progress); });
        // Cancelled once the reader is into the file.
        QVERIFY(QTest::qWaitFor([&] { return progress.load() > 0; }));
        QElapsedTimer timer;
        timer.start();
        cancel.store(true);
        worker.join();
        QVERIFY2(timer.elapsed() < 1000, qPrintable(QString::number(timer.elapsed())));
        QCOMPARE(int(result.status), int(DecodeResult::Cancelled));
    }

    // The MNG reader takes a whole chunk at a time and decodes it before it reads again, so it is handed image
    // data a piece at a time: a piece of compressed data inflates to a few megabytes at most, and a cancel takes
    // effect at the next read.
    void mngReaderTakesImageDataInPieces()
    {
        const QByteArray bytes = CraftedImages::mng(1, 1, QSize(4000, 4000), 4000 * (4000 * 4 + 1));
        FailingDevice source(bytes, bytes.size());
        const DecodeResult result = ImageDecoder::decode(&source, "mng", DecodeBudget::defaults());
        QVERIFY2(result.status == DecodeResult::Decoded, qPrintable(result.reason));
        QCOMPARE(result.image.size(), QSize(1, 1));
        QVERIFY(source.largestRead() > 0);
        QVERIFY2(source.largestRead() <= 4096 + 12, qPrintable(QString::number(source.largestRead())));
    }

    // The MNG reader is fed small chunks: the outcome is the plain path's, for a damaged chunk as well.
    void mngFedInPiecesDecodesAsWhole_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray png = encoded(TestImages::random(QSize(300, 100), QImage::Format_ARGB32, 7), "png");
        const QByteArray whole = CraftedImages::mngHolding(png);
        QTest::newRow("whole") << whole;
        // The checksum of the first image-data chunk, which is longer than a piece.
        QByteArray damaged = whole;
        const int data = damaged.indexOf("IDAT") - 4;
        const int length = int(qFromBigEndian<quint32>(damaged.constData() + data));
        QVERIFY(length > 5000);
        damaged[data + 8 + length] = char(damaged.at(data + 8 + length) ^ 1);
        QTest::newRow("damaged checksum") << damaged;
    }
    void mngFedInPiecesDecodesAsWhole()
    {
        QFETCH(QByteArray, bytes);
        const QImage plain = QImage::fromData(bytes, "mng");
        const DecodeResult result = ImageDecoder::decodeData(bytes, "mng", DecodeBudget::defaults());
        QCOMPARE(result.status == DecodeResult::Decoded, !plain.isNull());
        if (!plain.isNull())
            QCOMPARE_IMAGES(result.image, plain);
        if (QTest::currentDataTag() == QByteArray("whole"))
            QVERIFY(!plain.isNull());
    }

    // A file within the budget whose decoding takes long: cancelling stops it within a second, holding
    // little memory, and no result arrives afterwards.
    void slowDecodeIsCancelled()
    {
        // 64 MB of zero rows in ~64 KB: slow to inflate, read a piece at a time.
        const QByteArray bomb = CraftedImages::png(4000, 4000, 4000 * (4000 * 4 + 1));
        const DecodeBudget budget(qint64(1) << 30, qint64(1) << 30);
        std::atomic<bool> cancel { false };
        std::atomic<int> progress { 0 };
        QElapsedTimer timer;
        DecodeResult result;
        const qint64 peakBefore = peakResidentBytes();
        std::thread worker([&] { result = ImageDecoder::decodeData(bomb, "png", budget, &cancel, &progress); });
        QVERIFY(QTest::qWaitFor([&] { return progress.load() > 0; }));
        timer.start();
        cancel.store(true);
        worker.join();
        QVERIFY2(timer.elapsed() < 1000, qPrintable(QString::number(timer.elapsed())));
        QCOMPARE(int(result.status), int(DecodeResult::Cancelled));
        QVERIFY(result.image.isNull());
        QVERIFY(peakResidentBytes() - peakBefore < 100 * 1024 * 1024);

        ImageDecoder decoder(budget);
        QSignalSpy finished(&decoder, &ImageDecoder::finished);
        decoder.start(bomb, "png");
        QVERIFY(decoder.isBusy());
        decoder.cancel();
        QVERIFY(!decoder.isBusy());
        QCOMPARE(finished.count(), 1);
        QCOMPARE(int(finished.first().first().value<DecodeResult>().status), int(DecodeResult::Cancelled));
        // The cancelled thread ends at its next read; a result it left would come with the next polls.
        QTRY_COMPARE_WITH_TIMEOUT(ImageDecoder::threadsRunning(), 0, 10000);
        QTest::qWait(100);
        QCOMPARE(finished.count(), 1);
    }

    // The device between a reader and its bytes: reports how far reading got, and fails once cancelled.
    void deviceReportsProgressAndStops()
    {
        QBuffer source;
        source.setData(QByteArray(10000, 'x'));
        source.open(QIODevice::ReadOnly);
        std::atomic<bool> cancel { false };
        std::atomic<int> progress { -1 };
        CancellableDevice device(&source, &cancel, &progress);
        char chunk[2500];
        QCOMPARE(device.read(chunk, sizeof chunk), qint64(sizeof chunk));
        QVERIFY(progress.load() >= 250);
        QVERIFY(device.seek(9000));
        QCOMPARE(device.read(chunk, 500), qint64(500));
        QCOMPARE(progress.load(), 950);
        // Going back does not make it look less far.
        QVERIFY(device.seek(0));
        QCOMPARE(device.read(chunk, 100), qint64(100));
        QCOMPARE(progress.load(), 950);
        cancel.store(true);
        QVERIFY(!device.seek(200));
        QCOMPARE(device.read(chunk, 100), qint64(-1));
    }

    // A read that fails, cancelled or not, fails (-1), or ends the data (0) for readers that mishandle a failure.
    void failedReadFailsOrEnds_data()
    {
        QTest::addColumn<bool>("cancelled");
        QTest::addColumn<bool>("endsData");
        QTest::addColumn<qint64>("read");
        QTest::newRow("cancelled") << true << false << qint64(-1);
        QTest::newRow("cancelled, ending the data") << true << true << qint64(0);
        QTest::newRow("source fails") << false << false << qint64(-1);
        QTest::newRow("source fails, ending the data") << false << true << qint64(0);
    }
    void failedReadFailsOrEnds()
    {
        QFETCH(bool, cancelled);
        QFETCH(bool, endsData);
        QFETCH(qint64, read);
        FailingDevice source(QByteArray(1000, 'x'), cancelled ? 1000 : 200);
        std::atomic<bool> cancel { false };
        CancellableDevice device(&source, &cancel, nullptr);
        device.setFailureEndsData(endsData);
        char chunk[200];
        QCOMPARE(device.read(chunk, 200), qint64(200));
        cancel.store(cancelled);
        QCOMPARE(device.read(chunk, 200), read);
    }

    // The MNG reader reads past its buffer when a read fails under it part way through a stream of several
    // image-data chunks; a cancel is such a failure. A source failing anywhere in the stream ends the decode
    // cleanly, saying why.
    void mngReadFailureIsSafe()
    {
        const QByteArray bytes
            = CraftedImages::mngHolding(encoded(TestImages::random(QSize(300, 100), QImage::Format_ARGB32, 7), "png"));
        QVERIFY(bytes.size() > 100000);
        for (int failAt = 1000; failAt < bytes.size(); failAt += 1400) {
            FailingDevice source(bytes, failAt);
            const DecodeResult result = ImageDecoder::decode(&source, "mng", DecodeBudget::defaults());
            QVERIFY2(result.status == DecodeResult::Failed, qPrintable(QString::number(failAt)));
            QVERIFY(result.image.isNull());
            QVERIFY(!result.reason.isEmpty());
        }
    }

    // What the decoder hands back is exactly what the toolkit's plain loading gives.
    void decodesLikeThePlainPath_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QSize>("size");
        for (const char *format : { "png", "bmp", "jpg", "tif", "webp", "ppm", "ico" })
            QTest::newRow(format) << QString::fromLatin1(format) << QSize(37, 23);
        QTest::newRow("png 1x1") << "png" << QSize(1, 1);
        QTest::newRow("png 1x300") << "png" << QSize(1, 300);
    }
    void decodesLikeThePlainPath()
    {
        QFETCH(QString, format);
        QFETCH(QSize, size);
        const QByteArray bytes = encoded(sample(size.width(), size.height()), qPrintable(format));
        QVERIFY(!bytes.isEmpty());
        const QImage plain = QImage::fromData(bytes, qPrintable(format));
        QVERIFY(!plain.isNull());

        const DecodeResult fromBytes = ImageDecoder::decodeData(bytes, format.toLatin1(), DecodeBudget::defaults());
        QCOMPARE(int(fromBytes.status), int(DecodeResult::Decoded));
        QCOMPARE_IMAGES(fromBytes.image, plain);
        QCOMPARE(fromBytes.claimedSize, size);

        const QString fileName = m_dir.filePath(QStringLiteral("sample-%1.%2").arg(size.height()).arg(format));
        QFile file(fileName);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        ImageDecoder decoder(DecodeBudget::defaults());
        decoder.start(fileName);
        const DecodeResult fromFile = decodedBy(decoder);
        QCOMPARE(int(fromFile.status), int(DecodeResult::Decoded));
        QCOMPARE(fromFile.fileName, fileName);
        QVERIFY(!fromFile.format.isEmpty());
        QCOMPARE_IMAGES(fromFile.image, plain);
    }

    // The GIF reader reports an empty first frame here, yet would allocate the whole 4193 × 59904 screen: the
    // screen is what counts (found by fuzzing).
    void gifClaimIsItsScreen()
    {
        const QByteArray gif = QByteArray::fromBase64("RwBGSTk4YRAA6oAAYAAAAP///ywAAABgAAAAAAAAADg=");
        const DecodeResult result = ImageDecoder::decodeData(gif, "gif", DecodeBudget(100000000, qint64(1) << 32));
        QCOMPARE(int(result.status), int(DecodeResult::Refused));
        QCOMPARE(result.claimedSize, QSize(4193, 59904));
        QVERIFY(result.image.isNull());
    }

    // A JPEG 2000 box of the largest length a header can give, inside an icon family, ends the look into it
    // (found by fuzzing).
    void hugeJpeg2000BoxEndsTheLook()
    {
        QByteArray jp2("\0\0\0\x0cjP  \r\n\x87\n", 12);
        jp2 += QByteArray("\0\0\0\x01xml \x7f\xff\xff\xff\xff\xff\xff\xff", 16);
        jp2 += QByteArray(16, 'x');
        const DecodeResult result
            = ImageDecoder::decodeData(CraftedImages::icns("ic09", jp2), "icns", DecodeBudget::defaults());
        QCOMPARE(int(result.status), int(DecodeResult::Failed));
        QVERIFY(!result.reason.isEmpty());
    }

    // Only a TGA too short for its pixels is turned down; a whole one, and one with a little to spare, open.
    void tgaLengthCheck_data()
    {
        QTest::addColumn<int>("dataBytes");
        QTest::addColumn<int>("status");
        QTest::newRow("whole") << 37 * 23 * 4 << int(DecodeResult::Decoded);
        QTest::newRow("trailing bytes") << 37 * 23 * 4 + 100 << int(DecodeResult::Decoded);
        QTest::newRow("one byte short") << 37 * 23 * 4 - 1 << int(DecodeResult::Failed);
    }
    void tgaLengthCheck()
    {
        QFETCH(int, dataBytes);
        QFETCH(int, status);
        const QByteArray bytes = CraftedImages::tga(37, 23, dataBytes);
        const DecodeResult result = ImageDecoder::decodeData(bytes, "tga", DecodeBudget::defaults());
        QCOMPARE(int(result.status), status);
        if (status == DecodeResult::Decoded)
            QCOMPARE_IMAGES(result.image, QImage::fromData(bytes, "tga"));
        else
            QVERIFY(result.reason.contains(QString::number(bytes.size())));
    }

    void unreadableFilesSayWhy_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("missing") << "missing.png" << QByteArray();
        QTest::newRow("empty") << "empty.png" << QByteArray("");
        QTest::newRow("text") << "notes.png" << QByteArray("just some words, no picture\n");
        QTest::newRow("cut short") << "cut.png" << encoded(sample(40, 40), "png").left(60);
        QTest::newRow("folder") << "folder.png" << QByteArray();
    }
    void unreadableFilesSayWhy()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        const QString fileName = m_dir.filePath(name);
        if (name == QLatin1String("folder.png")) {
            QVERIFY(QDir(m_dir.path()).mkpath(name));
        } else if (!bytes.isNull()) {
            QFile file(fileName);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        }
        const DecodeResult result = ImageDecoder::decodeFile(fileName, DecodeBudget::defaults());
        QCOMPARE(int(result.status), int(DecodeResult::Failed));
        QVERIFY(result.image.isNull());
        QVERIFY(!result.reason.isEmpty());
        QCOMPARE(result.fileName, fileName);
    }

    void budgetRefusesByPixelsAndByBytes_data()
    {
        QTest::addColumn<qint64>("maxPixels");
        QTest::addColumn<qint64>("maxBytes");
        QTest::addColumn<int>("status");
        QTest::newRow("fits exactly") << qint64(100 * 80) << qint64(100 * 80 * 4) << int(DecodeResult::Decoded);
        QTest::newRow("one pixel over") << qint64(100 * 80 - 1) << (qint64(1) << 40) << int(DecodeResult::Refused);
        QTest::newRow("one byte over") << qint64(100 * 80) << qint64(100 * 80 * 4 - 1) << int(DecodeResult::Refused);
    }
    void budgetRefusesByPixelsAndByBytes()
    {
        QFETCH(qint64, maxPixels);
        QFETCH(qint64, maxBytes);
        QFETCH(int, status);
        const QByteArray bytes = encoded(sample(100, 80), "png");
        const DecodeResult result = ImageDecoder::decodeData(bytes, "png", DecodeBudget(maxPixels, maxBytes));
        QCOMPARE(int(result.status), status);
        QCOMPARE(result.image.isNull(), status != DecodeResult::Decoded);
        QCOMPARE(result.reason.isEmpty(), status == DecodeResult::Decoded);
    }

    // The settings file can move the limits, but not to nonsense.
    void budgetFromSettings_data()
    {
        QTest::addColumn<QVariant>("pixels");
        QTest::addColumn<QVariant>("megabytes");
        QTest::addColumn<qint64>("expectedPixels");
        QTest::addColumn<qint64>("expectedBytes");
        const DecodeBudget fallback = DecodeBudget::defaults();
        QTest::newRow("missing") << QVariant() << QVariant() << fallback.maxPixels() << fallback.maxBytes();
        QTest::newRow("set") << QVariant(5000000) << QVariant(300) << qint64(5000000) << (qint64(300) << 20);
        QTest::newRow("zero and negative")
            << QVariant(0) << QVariant(-5) << fallback.maxPixels() << fallback.maxBytes();
        QTest::newRow("words") << QVariant("many") << QVariant("lots") << fallback.maxPixels() << fallback.maxBytes();
        QTest::newRow("beyond the machine")
            << QVariant(QStringLiteral("99999999999999")) << QVariant(QStringLiteral("999999999"))
            << fallback.maxPixels() << fallback.maxBytes();
    }
    void budgetFromSettings()
    {
        QFETCH(QVariant, pixels);
        QFETCH(QVariant, megabytes);
        QFETCH(qint64, expectedPixels);
        QFETCH(qint64, expectedBytes);
        QSettings settings(m_dir.filePath(QStringLiteral("budget.ini")), QSettings::IniFormat);
        settings.clear();
        if (pixels.isValid())
            settings.setValue(QStringLiteral("OpenMaxPixels"), pixels);
        if (megabytes.isValid())
            settings.setValue(QStringLiteral("OpenMaxMegabytes"), megabytes);
        const DecodeBudget budget = DecodeBudget::fromSettings(settings);
        QCOMPARE(budget.maxPixels(), expectedPixels);
        QCOMPARE(budget.maxBytes(), expectedBytes);
        QVERIFY(budget.maxPixels() <= (qint64(1) << 30) || pixels.isValid());
    }

private:
    QTemporaryDir m_dir;
};

QTEST_GUILESS_MAIN(TestImageDecoder)
#include "tst_imagedecoder.moc"
