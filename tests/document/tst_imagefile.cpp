#include "CraftedImages.h"
#include "FilePermissionsEnforced.h"
#include "FileSizeLimit.h"
#include "ImageFile.h"
#include "QtApplication.h"
#include "QtImageList.h"
#include "QtWidgetImage.h"

#include <QAction>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <cerrno>
#include <cstring>

namespace {
// Noise compresses badly, so the PNG is large enough for the write to span many buffered chunks.
QImage noise(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    quint32 state = 12345;
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            state = state * 1664525u + 1013904223u;
            line[x] = state;
        }
    }
    return image;
}

QByteArray encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, format).write(image);
    return bytes;
}

QByteArray readAll(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString &fileName, const QByteArray &bytes)
{
    QFile file(fileName);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QString systemReason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }
}

class TestImageFile : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void failedSaveChangesNothing_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<qint64>("limitFromEnd");
        QTest::addColumn<bool>("saves");
        QTest::addColumn<QString>("reason");

        const QString tooLarge = systemReason(EFBIG);
        // The limit is the encoded size minus this many bytes.
        QTest::newRow("limit far below the size") << QStringLiteral("limit") << qint64(150000) << false << tooLarge;
        QTest::newRow("limit within the last 16 KB") << QStringLiteral("limit") << qint64(9000) << false << tooLarge;
        QTest::newRow("limit one byte short") << QStringLiteral("limit") << qint64(1) << false << tooLarge;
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
        QVERIFY(png.size() > 150000 + 16384);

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
        canvas.pushImage(edited);

        bool saved = false;
        if (setup == QLatin1String("limit")) {
            FileSizeLimit limit(rlim_t(png.size() - limitFromEnd));
            QVERIFY(limit.isActive());
            saved = canvas.saveAs(target);
        } else if (setup == QLatin1String("read-only folder")) {
            QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
            {
                FilePermissionsEnforced enforced;
                QVERIFY(enforced.isActive());
                saved = canvas.saveAs(target);
            }
            QVERIFY(QFile::setPermissions(
                folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        } else if (setup == QLatin1String("rename")) {
            // Called only once every byte is written and flushed.
            bool committing = false;
            ImageFile::setBeforeCommit([&committing](const QString &fileName) {
                committing = true;
                // A folder that is not empty: nothing can be renamed over it.
                QFile::remove(fileName);
                QDir().mkpath(fileName + QStringLiteral("/inside"));
            });
            saved = canvas.saveAs(target);
            ImageFile::setBeforeCommit({});
            QVERIFY(committing);
        } else {
            saved = canvas.saveAs(target);
        }

        const bool targetIsFolder = setup == QLatin1String("folder") || setup == QLatin1String("rename");
        QCOMPARE(saved, saves);
        // No temporary file is left behind either way.
        QCOMPARE(
            QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot).size(), targetIsFolder ? 0 : 1);
        if (saves) {
            QCOMPARE(readAll(target), png);
            QCOMPARE(canvas.imageList()->count(), 1);
            QVERIFY(!undo.isEnabled());
            return;
        }
        if (!targetIsFolder)
            QCOMPARE(readAll(target), original);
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
        canvas.setImage(image.convertToFormat(QImage::Format(format)));
        QSignalSpy messages(&canvas, &QtWidgetImage::messageReported);
        const QString target = m_dir.filePath(name);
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
        QVERIFY(canvas.loadFile(fileName));
        QVERIFY(canvas.currentImage()->isNull());
        QCOMPARE(messages.count(), 1);
        const QString message = messages.at(0).at(0).toString();
        QVERIFY2(message.contains(fileName) && message.contains(error), qPrintable(message));
    }

private:
    QTemporaryDir m_dir;
};

int main(int argc, char **argv)
{
    QtApplication app(argc, argv);
    TestImageFile test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_imagefile.moc"
