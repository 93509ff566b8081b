#include "FilePermissionsEnforced.h"
#include "FileSizeLimit.h"
#include "QtApplication.h"
#include "QtImageList.h"
#include "QtWidgetImage.h"

#include <QAction>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageWriter>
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
        } else {
            saved = canvas.saveAs(target);
        }

        QCOMPARE(saved, saves);
        // No temporary file is left behind either way.
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot).size(),
            setup == QLatin1String("folder") ? 0 : 1);
        if (saves) {
            QCOMPARE(readAll(target), png);
            QCOMPARE(canvas.imageList()->count(), 1);
            QVERIFY(!undo.isEnabled());
            return;
        }
        if (setup != QLatin1String("folder"))
            QCOMPARE(readAll(target), original);
        QCOMPARE(canvas.imageList()->count(), 2);
        QCOMPARE(canvas.imageList()->index(), 1);
        QVERIFY(undo.isEnabled());
        QVERIFY(canvas.fileName() != target);
        QVERIFY2(canvas.saveErrorString().contains(reason, Qt::CaseInsensitive), qPrintable(canvas.saveErrorString()));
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
