/*
 * Checks how images reach disk and come back, by running real saves and loads in a temporary
 * folder and comparing the resulting bytes, pixels, undo history and messages. Some tests call
 * ImageFile directly, while others go through a QtWidgetImage canvas so that its history, file
 * name and reported messages can be checked too. Expected files come from a plain QImageWriter run
 * in memory, so a difference of one byte fails. Failed saves are provoked for real, with a file
 * size limit, folder permissions, or a hook that runs just before the commit. The settings tests
 * write small INI files and read them back as SaveOptions.
 */
#include "CraftedImages.h"
#include "FilePermissionsEnforced.h"
#include "FileSizeLimit.h"
#include "ImageFile.h"
#include "QtApplication.h"
#include "QtImageList.h"
#include "QtWidgetImage.h"
#include "SaveOptions.h"
#include "TestImages.h"

#include <QAction>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <cerrno>
#include <cstring>

// The data tables store SaveOptions in QVariant columns, which needs the type known to the
// meta-type system. The declaration has to stand at global scope, ahead of the first addColumn or
// QFETCH that uses the type.
Q_DECLARE_METATYPE(SaveOptions)

namespace {
// Noise compresses badly, so the PNG is large enough for the write to span many buffered chunks.
QImage noise(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    // A fixed start makes each call with the same size return the same picture, so bytes encoded
    // in one place can be compared with a file saved in another.
    quint32 state = 12345;
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            // Unsigned arithmetic wraps at 32 bits, which is intended here. The whole value
            // becomes the pixel, so alpha varies as well as colour.
            state = state * 1664525u + 1013904223u;
            line[x] = state;
        }
    }
    return image;
}

// Encodes in memory with the writer's default settings, as the reference for files on disk. No
// quality is set, which pngDefaultIsTheWritersOwn relies on.
QByteArray encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, format).write(image);
    return bytes;
}

// A file that can't be opened gives an empty array, just as an empty file does, so a missing file
// fails the comparison with expected bytes.
QByteArray readAll(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Replaces whatever the file held, and closes it on return so that the code under test sees the
// full content. Writing an empty array counts as success, since 0 bytes written equals size 0.
bool writeFile(const QString &fileName, const QByteArray &bytes)
{
    QFile file(fileName);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QString systemReason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }
}

// Qt Test runs each private slot as a test, once per row when a slot of the same name ending in
// _data fills a table. Rows share one temporary folder, so they keep apart by file or folder name,
// or overwrite the file first.
class TestImageFile : public QObject {
    Q_OBJECT

private slots:
    // When this check fails, Qt Test runs none of the other tests, so they can rely on the folder
    // being there.
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void failedSaveChangesNothing_data()
    {
        QTest::addColumn<QString>("setup");
        // Used by the "limit" setup alone; the other rows pass 0 as a filler.
        QTest::addColumn<qint64>("limitFromEnd");
        QTest::addColumn<bool>("saves");
        QTest::addColumn<QString>("reason");

        // EFBIG is the error a write gets for going past the process's file size limit.
        const QString tooLarge = systemReason(EFBIG);
        // The limit is the encoded size minus this many bytes.
        QTest::newRow("limit far below the size") << QStringLiteral("limit") << qint64(150000) << false << tooLarge;
        // 9000 is less than 16384, so the write fails only near the very end, when nearly
        // everything has already gone out.
        QTest::newRow("limit within the last 16 KB") << QStringLiteral("limit") << qint64(9000) << false << tooLarge;
        QTest::newRow("limit one byte short") << QStringLiteral("limit") << qint64(1) << false << tooLarge;
        // The boundary case: a file as large as the limit is still allowed. The reason stays empty
        // because the test returns before looking at it.
        QTest::newRow("limit exactly the size") << QStringLiteral("limit") << qint64(0) << true << QString();
        QTest::newRow("read-only folder")
            << QStringLiteral("read-only folder") << qint64(0) << false << systemReason(EACCES);
        QTest::newRow("target is a folder")
            << QStringLiteral("folder") << qint64(0) << false << QStringLiteral("directory");
        // Every byte written, then the rename over the old file fails: the target became a folder meanwhile.
        QTest::newRow("final rename fails")
            << QStringLiteral("rename") << qint64(0) << false << QStringLiteral("directory");
        QTest::newRow("unknown suffix") << QStringLiteral("suffix") << qint64(0) << false
                                        << QStringLiteral("Unsupported image format");
    }

    // A write that fails for any reason keeps the old file byte for byte, the history and the mark, and says why.
    void failedSaveChangesNothing()
    {
        QFETCH(QString, setup);
        QFETCH(qint64, limitFromEnd);
        QFETCH(bool, saves);
        QFETCH(QString, reason);

        const QImage edited = noise(220, 220);
        const QByteArray png = encoded(edited, "png");
        // Keeps the smallest limit meaningful: even with 150000 bytes taken off, more than 16384
        // can be written before the failure, so it strikes in mid-file and the limit can't go
        // negative.
        QVERIFY(png.size() > 150000 + 16384);

        // Each row gets its own folder, such as "limit-one-byte-short", so the later count of
        // files sees only what this row left.
        const QString folder = m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()).replace(' ', '-'));
        QVERIFY(QDir().mkpath(folder));
        QString target = folder + (setup == QLatin1String("suffix") ? "/image.xyz" : "/image.png");
        const QByteArray original = encoded(noise(20, 20), "png");
        if (setup == QLatin1String("folder"))
            QVERIFY(QDir().mkpath(target));
        else
            QVERIFY(writeFile(target, original));

        QtWidgetImage canvas(nullptr, nullptr, nullptr);
        QAction undo(nullptr), redo(nullptr);
        canvas.setImage(noise(20, 20));
        canvas.setUndoRedoActions(&undo, &redo);
        // The history now holds two images with the edited one current, which is the state a
        // failed save must leave alone.
        canvas.pushImage(edited);

        bool saved = false;
        if (setup == QLatin1String("limit")) {
            // Lives only for this block, so the limit surrounds the save and not the later checks.
            // With limitFromEnd at 1, a file of N bytes meets a limit of N - 1.
            FileSizeLimit limit(rlim_t(png.size() - limitFromEnd));
            QVERIFY(limit.isActive());
            saved = canvas.saveAs(target);
        } else if (setup == QLatin1String("read-only folder")) {
            // Without write permission on the folder, no entry can be created or replaced in it,
            // though the old file can still be found and read.
            QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
            {
                FilePermissionsEnforced enforced;
                QVERIFY(enforced.isActive());
                saved = canvas.saveAs(target);
            }
            // Write permission has to come back, or the temporary folder couldn't delete its
            // contents at the end.
            QVERIFY(QFile::setPermissions(
                folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        } else if (setup == QLatin1String("rename")) {
            // Called only once every byte is written and flushed.
            bool committing = false;
            // The hook holds a reference to a local variable and stays set until replaced, so it
            // must be cleared before this block ends.
            ImageFile::setBeforeCommit([&committing](const QString &fileName) {
                committing = true;
                // A folder that is not empty: nothing can be renamed over it.
                QFile::remove(fileName);
                QDir().mkpath(fileName + QStringLiteral("/inside"));
            });
            saved = canvas.saveAs(target);
            // Cleared before the check below, because a failing QVERIFY returns at once and would
            // leave the hook set for later saves.
            ImageFile::setBeforeCommit({});
            // Shows that the save got as far as the commit, and didn't fail earlier for some other
            // reason.
            QVERIFY(committing);
        } else {
            saved = canvas.saveAs(target);
        }

        // In these two setups the target is a directory, which the file count doesn't include, so
        // 0 files are expected instead of 1.
        const bool targetIsFolder = setup == QLatin1String("folder") || setup == QLatin1String("rename");
        QCOMPARE(saved, saves);
        // No temporary file is left behind either way.
        QCOMPARE(
            QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot).size(), targetIsFolder ? 0 : 1);
        if (saves) {
            // A successful save leaves the new bytes in place and a history of one image, with
            // nothing to undo.
            QCOMPARE(readAll(target), png);
            QCOMPARE(canvas.imageList()->count(), 1);
            QVERIFY(!undo.isEnabled());
            return;
        }
        if (!targetIsFolder)
            QCOMPARE(readAll(target), original);
        // After a failure both images remain, the edited one at index 1 is still current and
        // marked as modified, and the canvas hasn't taken on the target's name.
        QCOMPARE(canvas.imageList()->count(), 2);
        QCOMPARE(canvas.imageList()->index(), 1);
        QVERIFY(canvas.imageList()->isModified());
        QVERIFY(undo.isEnabled());
        QVERIFY(canvas.fileName() != target);
        QVERIFY2(canvas.saveErrorString().contains(reason, Qt::CaseInsensitive), qPrintable(canvas.saveErrorString()));
    }

    void keepsAlpha_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("keeps");
        QTest::newRow("png") << QStringLiteral("a.png") << true;
        QTest::newRow("upper-case PNG") << QStringLiteral("a.PNG") << true;
        QTest::newRow("jpg") << QStringLiteral("a.jpg") << false;
        QTest::newRow("jpeg") << QStringLiteral("a.jpeg") << false;
        QTest::newRow("unknown suffix") << QStringLiteral("a.xyz") << false;
        QTest::newRow("no suffix") << QStringLiteral("a") << false;
    }
    void keepsAlpha()
    {
        QFETCH(QString, name);
        QFETCH(bool, keeps);
        // The answer comes from the name alone: none of these files exists.
        QCOMPARE(ImageFile::keepsAlpha(name), keeps);
    }

    void saveSaysWhenTransparencyIsLost_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("format");
        QTest::addColumn<int>("alpha");
        QTest::addColumn<bool>("warned");
        QTest::newRow("translucent to jpg") << QStringLiteral("t.jpg") << int(QImage::Format_ARGB32) << 100 << true;
        QTest::newRow("RGBA64 to jpg") << QStringLiteral("t64.jpg") << int(QImage::Format_RGBA64) << 0 << true;
        QTest::newRow("translucent to png") << QStringLiteral("t.png") << int(QImage::Format_ARGB32) << 100 << false;
        // The format has an alpha channel but every pixel is opaque. No message is expected, so
        // the pixels decide and not the format.
        QTest::newRow("opaque ARGB32 to jpg") << QStringLiteral("o.jpg") << int(QImage::Format_ARGB32) << 255 << false;
        QTest::newRow("RGB32 to jpg") << QStringLiteral("r.jpg") << int(QImage::Format_RGB32) << 255 << false;
    }
    void saveSaysWhenTransparencyIsLost()
    {
        QFETCH(QString, name);
        QFETCH(int, format);
        QFETCH(int, alpha);
        QFETCH(bool, warned);
        QImage image(70, 130, QImage::Format_ARGB32);
        image.fill(QColor(200, 40, 10));
        // One pixel in the last band of rows is enough.
        image.setPixelColor(3, 129, QColor(200, 40, 10, alpha));
        QtWidgetImage canvas(nullptr, nullptr, nullptr);
        // For the RGB32 row this drops the alpha channel altogether.
        canvas.setImage(image.convertToFormat(QImage::Format(format)));
        QSignalSpy messages(&canvas, &QtWidgetImage::messageReported);
        const QString target = m_dir.filePath(name);
        // Losing transparency is reported but doesn't fail the save.
        QVERIFY(canvas.saveAs(target));
        QVERIFY(QFileInfo(target).size() > 0);
        QCOMPARE(messages.count(), warned ? 1 : 0);
        if (warned)
            QVERIFY(messages.at(0).at(0).toString().contains(target));
    }

    void unreadableFileSaysWhy_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("text") << QByteArray("not an image at all\n");
        // 300 bytes keep the PNG signature and header but cut off the pixel data, so the file
        // looks valid until decoding is under way.
        QTest::newRow("truncated png") << encoded(noise(64, 64), "png").left(300);
        // A few kilobytes claiming four gigapixels: refused before anything is allocated.
        QTest::newRow("bomb") << CraftedImages::png(65535, 65535, 4096);
    }
    void unreadableFileSaysWhy()
    {
        QFETCH(QByteArray, bytes);
        const QString fileName = m_dir.filePath(QStringLiteral("unreadable.png"));
        QVERIFY(writeFile(fileName, bytes));
        QString error;
        QVERIFY(ImageFile::read(fileName, &error).isNull());
        QVERIFY(!error.isEmpty());

        // The document still opens, empty, and says why.
        QtWidgetImage canvas(nullptr, nullptr, nullptr);
        QSignalSpy messages(&canvas, &QtWidgetImage::messageReported);
        // Loading reports success although no image could be read. The single message must name
        // the file and carry the same error text as the direct read above.
        QVERIFY(canvas.loadFile(fileName));
        QVERIFY(canvas.currentImage()->isNull());
        QCOMPARE(messages.count(), 1);
        const QString message = messages.at(0).at(0).toString();
        QVERIFY2(message.contains(fileName) && message.contains(error), qPrintable(message));
    }

    // The quality or compression chosen reaches the file: the bytes are the toolkit writer's at that setting, a
    // lower JPEG or WebP quality makes a smaller file, a higher PNG level a smaller file of the same pixels, and
    // lossless WebP keeps every pixel.
    void qualityAndCompressionReachTheFile_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<SaveOptions>("small");
        QTest::addColumn<SaveOptions>("large");
        // The toolkit writer's quality that gives the small file (for PNG, quality 0 is zlib's level 9).
        QTest::addColumn<int>("smallSetting");
        QTest::addColumn<bool>("samePixels");
        SaveOptions jpeg30;
        jpeg30.jpegQuality = 30;
        SaveOptions jpeg95;
        jpeg95.jpegQuality = 95;
        SaveOptions webp30;
        webp30.webpQuality = 30;
        SaveOptions webp95;
        webp95.webpQuality = 95;
        SaveOptions png9;
        png9.pngCompression = 9;
        SaveOptions png0;
        png0.pngCompression = 0;
        QTest::newRow("jpeg 30 and 95") << "jpg" << jpeg30 << jpeg95 << 30 << false;
        QTest::newRow("png 9 and 0") << "png" << png9 << png0 << 0 << true;
        // WebP support comes from an optional plug-in, so the row exists only where a writer is
        // installed.
        if (QImageWriter::supportedImageFormats().contains("webp"))
            QTest::newRow("webp 30 and 95") << "webp" << webp30 << webp95 << 30 << false;
    }
    void qualityAndCompressionReachTheFile()
    {
        QFETCH(QString, suffix);
        QFETCH(SaveOptions, small);
        QFETCH(SaveOptions, large);
        QFETCH(int, smallSetting);
        QFETCH(bool, samePixels);
        const QImage image = TestImages::photo(QSize(160, 120), QImage::Format_RGB32);
        const QString smallName = m_dir.filePath(QStringLiteral("small.") + suffix);
        const QString largeName = m_dir.filePath(QStringLiteral("large.") + suffix);
        QString error;
        QVERIFY2(ImageFile::write(image, smallName, &error, small), qPrintable(error));
        QVERIFY2(ImageFile::write(image, largeName, &error, large), qPrintable(error));
        QByteArray expected;
        {
            QBuffer buffer(&expected);
            buffer.open(QIODevice::WriteOnly);
            QImageWriter writer(&buffer, suffix.toLatin1());
            writer.setQuality(smallSetting);
            QVERIFY(writer.write(image));
        }
        // Equal bytes show that the chosen setting arrived and that nothing else was added to the
        // file.
        QCOMPARE(readAll(smallName), expected);
        // Only the small file is compared byte for byte; the size difference shows that the other
        // setting had an effect too.
        QVERIFY2(QFileInfo(smallName).size() < QFileInfo(largeName).size(),
            qPrintable(QStringLiteral("%1 b, %2 b").arg(QFileInfo(smallName).size()).arg(QFileInfo(largeName).size())));
        if (samePixels) {
            // QImage equality also compares formats, and a reader may pick another one, so both
            // sides are brought to RGB32 first.
            QCOMPARE(QImage(smallName).convertToFormat(QImage::Format_RGB32), image);
            QCOMPARE(QImage(largeName).convertToFormat(QImage::Format_RGB32), image);
        }
    }

    // Every format the editor writes reads back as written through the checked write path, those that go back
    // to fill in offsets (TIFF) included; lossless ones pixel for pixel.
    void everyWritableFormatReadsBack_data()
    {
        QTest::addColumn<QByteArray>("format");
        QTest::addColumn<bool>("lossless");
        const QList<QByteArray> writable = QImageWriter::supportedImageFormats();
        for (const char *name : { "png", "bmp", "tif", "ppm", "xpm", "webp", "jpg" }) {
            const QByteArray format(name);
            if (writable.contains(format))
                QTest::newRow(format.constData()) << format << (format != "jpg" && format != "webp");
        }
    }
    void everyWritableFormatReadsBack()
    {
        QFETCH(QByteArray, format);
        QFETCH(bool, lossless);
        // The odd width exercises row padding: 61 pixels of three bytes make 183, which BMP pads
        // to 184.
        const QImage image = TestImages::photo(QSize(61, 37), QImage::Format_RGB32);
        const QString name = m_dir.filePath(QStringLiteral("back.") + QString::fromLatin1(format));
        QString error;
        QVERIFY2(ImageFile::write(image, name, &error), qPrintable(error));
        const QImage back(name);
        QVERIFY(!back.isNull());
        QCOMPARE(back.size(), image.size());
        if (lossless)
            QCOMPARE(back.convertToFormat(QImage::Format_RGB32), image);
    }

    // Unchosen, PNG files come out as the toolkit writes them unasked.
    void pngDefaultIsTheWritersOwn()
    {
        const QImage image = TestImages::photo(QSize(160, 120), QImage::Format_ARGB32);
        const QString name = m_dir.filePath(QStringLiteral("default.png"));
        QString error;
        QVERIFY2(ImageFile::write(image, name, &error), qPrintable(error));
        QCOMPARE(readAll(name), encoded(image, "png"));
    }

    void losslessWebpKeepsEveryPixel()
    {
        if (!QImageWriter::supportedImageFormats().contains("webp"))
            QSKIP("No WebP writer");
        QImage image = TestImages::photo(QSize(97, 61), QImage::Format_ARGB32);
        // One translucent pixel makes sure that alpha survives along with colour.
        image.setPixel(3, 4, qRgba(10, 200, 30, 77));
        SaveOptions lossless;
        lossless.webpLossless = true;
        const QString name = m_dir.filePath(QStringLiteral("lossless.webp"));
        QString error;
        QVERIFY2(ImageFile::write(image, name, &error, lossless), qPrintable(error));
        QCOMPARE(QImage(name).convertToFormat(QImage::Format_ARGB32), image);
    }

    // Each value comes from its key when it is there and in range, else it is the default; what is written reads
    // back the same.
    void saveOptionsFromSettings_data()
    {
        QTest::addColumn<QString>("ini");
        QTest::addColumn<SaveOptions>("expected");
        SaveOptions all;
        all.jpegQuality = 40;
        all.webpQuality = 70;
        all.webpLossless = true;
        all.pngCompression = 9;
        SaveOptions onlyJpeg;
        onlyJpeg.jpegQuality = 12;
        QTest::newRow("no keys") << QString() << SaveOptions();
        QTest::newRow("every key")
            << "SaveJpegQuality=40\nSaveWebpQuality=70\nSaveWebpLossless=true\nSavePngCompression=9\n"
            << all;
        QTest::newRow("one key") << "SaveJpegQuality=12\n" << onlyJpeg;
        // The numbers lie just outside what is accepted: 0 and 101 for quality, 10 for a PNG level
        // whose top is 9. The word "maybe" is no boolean, so each value falls back to its default.
        QTest::newRow("out of range")
            << "SaveJpegQuality=0\nSaveWebpQuality=101\nSaveWebpLossless=maybe\nSavePngCompression=10\n"
            << SaveOptions();
        QTest::newRow("not numbers") << "SaveJpegQuality=high\nSavePngCompression=-\n" << SaveOptions();
    }
    void saveOptionsFromSettings()
    {
        QFETCH(QString, ini);
        QFETCH(SaveOptions, expected);
        // QSettings shares cached contents between objects on the same path, so each row uses its
        // own file.
        const QString name = m_dir.filePath(QStringLiteral("%1.ini").arg(QTest::currentDataTag()));
        // Keys in the General section are read by QSettings without a group prefix.
        QVERIFY(writeFile(name, QByteArray("[General]\n") + ini.toUtf8()));
        const SaveOptions read = SaveOptions::read(QSettings(name, QSettings::IniFormat));
        QVERIFY(read == expected);
        const QString again = m_dir.filePath(QStringLiteral("%1-again.ini").arg(QTest::currentDataTag()));
        {
            // Destroying this object at the end of the block writes pending changes to disk before
            // the file is read again.
            QSettings settings(again, QSettings::IniFormat);
            read.write(settings);
        }
        QVERIFY(SaveOptions::read(QSettings(again, QSettings::IniFormat)) == expected);
        // Defaults leave no keys behind, so a file of the usual keys stays so.
        if (expected == SaveOptions())
            QCOMPARE(QSettings(again, QSettings::IniFormat).childKeys(), QStringList());
    }

private:
    // Deleted with everything in it when the test object is destroyed.
    QTemporaryDir m_dir;
};

int main(int argc, char **argv)
{
    // Must exist before the tests create any widget. The result of qExec becomes the exit code,
    // nonzero when a test fails.
    QtApplication app(argc, argv);
    TestImageFile test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_imagefile.moc"
