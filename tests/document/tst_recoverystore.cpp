#include "DecodeBudget.h"
#include "ImageCompare.h"
#include "RecoveryStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>

namespace {

QImage sample(QImage::Format format, const QSize &size)
{
    QImage image(size, format);
    if (format == QImage::Format_Indexed8)
        for (int i = 0; i < 7; ++i)
            image.setColor(i, qRgba(i * 30, 200 - i * 20, i * 9, i ? 255 : 0));
    if (format == QImage::Format_Mono)
        image.setColorTable({ qRgb(10, 20, 30), qRgb(200, 210, 220) });
    for (int y = 0; y < size.height(); ++y) {
        uchar *line = image.scanLine(y);
        for (int i = 0; i < image.bytesPerLine(); ++i)
            line[i] = uchar(format == QImage::Format_Indexed8 ? (i + y) % 7 : i * 31 + y * 7);
    }
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(2835);
    return image;
}

RecoverySnapshot snapshotOf(const QImage &image)
{
    return { image, QStringLiteral("/photos/beach.jpg"), QStringLiteral("beach.jpg"), "jpeg" };
}

QStringList filesIn(const QString &folder) { return QDir(folder).entryList(QDir::Files | QDir::Hidden); }

// Run in a child process: an editor that records one snapshot and is then killed.
int crashingEditor(const QString &folder)
{
    RecoveryStore store(folder);
    const QImage image = sample(QImage::Format_ARGB32, QSize(61, 33));
    const int id = store.watch([image] { return snapshotOf(image); });
    store.changed(id);
    store.flush();
    std::raise(SIGKILL);
    return 1;
}

}

class TestRecoveryStore : public QObject {
    Q_OBJECT
private slots:
    // What is written comes back pixel for pixel, with what reopens it, in every pixel format.
    void snapshotRoundTrip_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<QSize>("size");
        QTest::newRow("ARGB32") << int(QImage::Format_ARGB32) << QSize(37, 23);
        QTest::newRow("RGB32 1x1") << int(QImage::Format_RGB32) << QSize(1, 1);
        QTest::newRow("RGB888 odd width") << int(QImage::Format_RGB888) << QSize(13, 5);
        QTest::newRow("RGBA64") << int(QImage::Format_RGBA64) << QSize(9, 300);
        QTest::newRow("Grayscale8") << int(QImage::Format_Grayscale8) << QSize(300, 1);
        QTest::newRow("Indexed8") << int(QImage::Format_Indexed8) << QSize(20, 20);
        QTest::newRow("Mono") << int(QImage::Format_Mono) << QSize(77, 9);
    }
    void snapshotRoundTrip()
    {
        QFETCH(int, format);
        QFETCH(QSize, size);
        QTemporaryDir dir;
        RecoveryStore store(dir.path());
        QVERIFY(store.isActive());
        store.setDelay(20);
        const QImage image = sample(QImage::Format(format), size);
        const int id = store.watch([image] { return snapshotOf(image); });
        QSignalSpy written(&store, &RecoveryStore::snapshotWritten);
        store.changed(id);
        QVERIFY(written.wait(5000));
        QCOMPARE(written.first().first().toInt(), id);

        const RecoveryEntry entry = RecoveryStore::readEntry(store.pathOf(id));
        QVERIFY(entry.isValid());
        QCOMPARE(entry.fileName, QStringLiteral("/photos/beach.jpg"));
        QCOMPARE(entry.title, QStringLiteral("beach.jpg"));
        QCOMPARE(entry.format, QByteArray("jpeg"));
        QCOMPARE(entry.imageSize, size);
        QVERIFY(qAbs(entry.savedAt.secsTo(QDateTime::currentDateTime())) < 60);
        QVERIFY(!entry.thumbnail.isNull());
        QVERIFY(entry.thumbnail.width() <= 160 && entry.thumbnail.height() <= 160);
        QString why;
        const QImage back = RecoveryStore::loadImage(entry, DecodeBudget::defaults(), &why);
        QVERIFY2(!back.isNull(), qPrintable(why));
        QCOMPARE(back.format(), image.format());
        QCOMPARE(back.colorTable(), image.colorTable());
        QCOMPARE(back.dotsPerMeterX(), 3780);
        QCOMPARE_IMAGES(back, image);
    }

    // Changes in quick succession make one snapshot, of the latest image; a change while a snapshot is being
    // written makes one more after it.
    void changesAreGathered()
    {
        QTemporaryDir dir;
        RecoveryStore store(dir.path());
        store.setDelay(100);
        QImage image = sample(QImage::Format_RGB32, QSize(40, 40));
        int calls = 0;
        const int id = store.watch([&image, &calls] {
            ++calls;
            return snapshotOf(image);
        });
        QSignalSpy written(&store, &RecoveryStore::snapshotWritten);
        for (int n = 0; n < 5; ++n) {
            image.setPixel(n, 0, qRgb(n, n, n));
            store.changed(id);
            QTest::qWait(20);
        }
        QVERIFY(written.wait(5000));
        QTest::qWait(300);
        QCOMPARE(written.count(), 1);
        QCOMPARE(calls, 1);
        QCOMPARE_IMAGES(
            RecoveryStore::loadImage(RecoveryStore::readEntry(store.pathOf(id)), DecodeBudget::defaults()), image);
    }

    // Saving, closing and a clean exit leave nothing behind, the instance's lock included.
    void cleanCloseAndExitRemoveTheFiles()
    {
        QTemporaryDir dir;
        {
            RecoveryStore store(dir.path());
            const QImage image = sample(QImage::Format_ARGB32, QSize(10, 10));
            const int saved = store.watch([image] { return snapshotOf(image); });
            const int closed = store.watch([image] { return snapshotOf(image); });
            const int open = store.watch([image] { return snapshotOf(image); });
            for (int id : { saved, closed, open })
                store.changed(id);
            store.flush();
            for (int id : { saved, closed, open })
                QVERIFY(QFile::exists(store.pathOf(id)));
            store.clean(saved);
            store.unwatch(closed);
            store.flush();
            QVERIFY(!QFile::exists(store.pathOf(saved)));
            QVERIFY(!QFile::exists(store.pathOf(closed)));
            QVERIFY(QFile::exists(store.pathOf(open)));
            // A change after the save brings the file back.
            store.changed(saved);
            store.flush();
            QVERIFY(QFile::exists(store.pathOf(saved)));
        }
        QCOMPARE(filesIn(dir.path()), QStringList());
    }

    // An editor killed after its snapshot: the next one finds the work and restores it; an editor started
    // meanwhile does not see the same files; a restored document's file becomes the new editor's.
    void workSurvivesAKilledEditor()
    {
        QTemporaryDir dir;
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QUILLMARK_RECOVERY_CHILD"), dir.path());
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(), QStringList());
        QVERIFY(child.waitForFinished(60000));
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);

        RecoveryStore first(dir.path());
        const QList<RecoveryEntry> found = first.claimOrphans();
        QCOMPARE(found.size(), 1);
        QCOMPARE(found.first().title, QStringLiteral("beach.jpg"));
        QCOMPARE_IMAGES(RecoveryStore::loadImage(found.first(), DecodeBudget::defaults()),
            sample(QImage::Format_ARGB32, QSize(61, 33)));

        RecoveryStore second(dir.path());
        QCOMPARE(second.claimOrphans().size(), 0);
        // Claims are held until restored or discarded, also when asked again.
        QCOMPARE(first.claimOrphans().size(), 1);

        const QImage restored = RecoveryStore::loadImage(found.first(), DecodeBudget::defaults());
        const int id = first.watch([restored] { return snapshotOf(restored); });
        QVERIFY(first.adopt(found.first(), id));
        QVERIFY(!QFile::exists(found.first().path));
        QVERIFY(QFile::exists(first.pathOf(id)));
        QCOMPARE(second.claimOrphans().size(), 0);
        QCOMPARE_IMAGES(
            RecoveryStore::loadImage(RecoveryStore::readEntry(first.pathOf(id)), DecodeBudget::defaults()), restored);
    }

    void discardedWorkIsGone()
    {
        QTemporaryDir dir;
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QUILLMARK_RECOVERY_CHILD"), dir.path());
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(), QStringList());
        QVERIFY(child.waitForFinished(60000));
        {
            RecoveryStore store(dir.path());
            const QList<RecoveryEntry> found = store.claimOrphans();
            QCOMPARE(found.size(), 1);
            store.discard(found.first());
            QCOMPARE(store.claimOrphans().size(), 0);
        }
        QCOMPARE(filesIn(dir.path()), QStringList());
    }

    // A running editor's lock is never taken for stale, however old it is.
    void aRunningEditorKeepsItsFiles()
    {
        QTemporaryDir dir;
        RecoveryStore running(dir.path());
        const QImage image = sample(QImage::Format_RGB32, QSize(8, 8));
        running.changed(running.watch([image] { return snapshotOf(image); }));
        running.flush();
        for (const QString &name : filesIn(dir.path())) {
            QFile file(QDir(dir.path()).filePath(name));
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.setFileTime(QDateTime::currentDateTime().addDays(-3), QFileDevice::FileModificationTime));
        }
        RecoveryStore starting(dir.path());
        QCOMPARE(starting.claimOrphans().size(), 0);
    }

    // Recovery files are read without trusting them.
    void damagedFilesAreRefused_data()
    {
        QTest::addColumn<int>("cut");
        QTest::addColumn<int>("flipAt");
        QTest::newRow("pixels cut short") << 100 << -1;
        QTest::newRow("header cut short") << -40 << -1;
        QTest::newRow("another kind of file") << 0 << 0;
        QTest::newRow("width changed") << 0 << 1;
        QTest::newRow("bytes per line changed") << 0 << 2;
    }
    void damagedFilesAreRefused()
    {
        QFETCH(int, cut);
        QFETCH(int, flipAt);
        QTemporaryDir dir;
        RecoveryStore store(dir.path());
        const QImage image = sample(QImage::Format_ARGB32, QSize(30, 30));
        const int id = store.watch([image] { return snapshotOf(image); });
        store.changed(id);
        store.flush();
        QFile file(store.pathOf(id));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QByteArray bytes = file.readAll();
        file.close();
        // Header layout after the magic, version and length: name, title, format, time, then width.
        const int widthAt = bytes.indexOf(QByteArray("jpeg")) + 4 + 8;
        if (cut > 0)
            bytes.chop(cut);
        if (cut < 0)
            bytes.truncate(-cut);
        if (flipAt == 0)
            bytes[0] = 'X';
        if (flipAt == 1)
            bytes[widthAt + 3] = char(bytes[widthAt + 3] + 1);
        if (flipAt == 2)
            bytes[widthAt + 4 + 4 + 4 + 3] = char(bytes[widthAt + 12 + 3] + 4);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        file.close();
        RecoveryEntry entry = RecoveryStore::readEntry(store.pathOf(id));
        entry.path = store.pathOf(id);
        QString why;
        QVERIFY(RecoveryStore::loadImage(entry, DecodeBudget::defaults(), &why).isNull());
        QVERIFY(!why.isEmpty());
    }

    void hugeClaimIsRefusedByTheBudget()
    {
        QTemporaryDir dir;
        RecoveryStore store(dir.path());
        const QImage image = sample(QImage::Format_ARGB32, QSize(300, 200));
        const int id = store.watch([image] { return snapshotOf(image); });
        store.changed(id);
        store.flush();
        QString why;
        const RecoveryEntry entry = RecoveryStore::readEntry(store.pathOf(id));
        QVERIFY(RecoveryStore::loadImage(entry, DecodeBudget(1000, qint64(1) << 30), &why).isNull());
        QVERIFY(why.contains(QStringLiteral("300")));
    }

    // A snapshot that cannot be written says why; the document is not affected.
    void aFailedWriteIsReported()
    {
        QTemporaryDir dir;
        RecoveryStore store(dir.path() + QStringLiteral("/recovery"));
        QVERIFY(store.isActive());
        const QImage image = sample(QImage::Format_ARGB32, QSize(30, 30));
        const int id = store.watch([image] { return snapshotOf(image); });
        QVERIFY(QFile::remove(
            QDir(dir.path() + QStringLiteral("/recovery"))
                .filePath(QDir(dir.path() + QStringLiteral("/recovery")).entryList(QDir::Files).first())));
        QVERIFY(QDir(dir.path()).rmdir(QStringLiteral("recovery")));
        QFile blocker(dir.path() + QStringLiteral("/recovery"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QSignalSpy failed(&store, &RecoveryStore::snapshotFailed);
        store.changed(id);
        store.flush();
        QCOMPARE(failed.count(), 1);
        QVERIFY(!failed.first().first().toString().isEmpty());
    }
};

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString childFolder = qEnvironmentVariable("QUILLMARK_RECOVERY_CHILD");
    if (!childFolder.isEmpty())
        return crashingEditor(childFolder);
    TestRecoveryStore test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_recoverystore.moc"
