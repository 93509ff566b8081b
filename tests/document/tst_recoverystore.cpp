/*
 * Checks that unsaved work outlives an editor that dies: the snapshots RecoveryStore writes, the
 * files RecoveryFile reads back, and the locks that tell running editors from dead ones. A typical
 * test registers a callback with watch, reports a change, forces the write with flush, and reads
 * the file through readEntry and loadImage. History supplies snapshots that can tell what changed
 * since an earlier one, so that the store can append records instead of whole images. Tests that
 * need a killed editor start this program again with an environment variable, and main runs the
 * matching child function. Crafted files are made by changing bytes at computed offsets, which
 * ties those tests to the file layout.
 */
#include "DecodeBudget.h"
#include "FileSizeLimit.h"
#include "ImageCompare.h"
#include "QtImageList.h"
#include "RecoveryFile.h"
#include "RecoveryStore.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDataStream>
#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/stat.h>

namespace {

// The pattern fills the lines to bytesPerLine, padding included, so that tests can compare images
// byte for byte. Indexed8 values are kept in 0 to 6 because its colour table has just seven
// entries. Colour 0 is fully transparent, so alpha in the table is exercised too.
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
    // The two axes differ so that a swap on the way through the file would show.
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(2835);
    return image;
}

// Flat over areas larger than a tile, so that its thumbnail stays small beside the tiles of a change.
QImage smooth(QImage::Format format, const QSize &size)
{
    QImage image(size, format);
    if (format == QImage::Format_Indexed8) {
        // All 256 entries are filled, since the pattern below can produce any byte value and an
        // index past the table would be invalid.
        QVector<QRgb> greys;
        for (int i = 0; i < 256; ++i)
            greys << qRgb(i, i, 255 - i);
        image.setColorTable(greys);
    }
    if (format == QImage::Format_Mono)
        image.setColorTable({ qRgb(10, 20, 30), qRgb(200, 210, 220) });
    for (int y = 0; y < size.height(); ++y) {
        uchar *line = image.scanLine(y);
        for (int i = 0; i < image.bytesPerLine(); ++i)
            line[i] = uchar((i / 400) * 37 + (y / 100) * 11);
    }
    return image;
}

// The order is pixels, file name, title and format. There is no mark and no way to tell what
// changed, so these snapshots are suited to tests that write whole images.
RecoverySnapshot snapshotOf(const QImage &image)
{
    return { image, QStringLiteral("/photos/beach.jpg"), QStringLiteral("beach.jpg"), "jpeg" };
}

// Hidden files are listed too, so that a leftover temporary file cannot go unnoticed.
QStringList filesIn(const QString &folder) { return QDir(folder).entryList(QDir::Files | QDir::Hidden); }

// A document's history, as a canvas keeps it: changes are recorded tile by tile, and the snapshot says what
// changed since an earlier one.
struct History {
    explicit History(const QImage &image) { list.resetUnsaved(image); }

    RecoverySnapshot snapshot() const
    {
        RecoverySnapshot snapshot { *list.current(), QStringLiteral("/photos/beach.jpg"), QStringLiteral("beach.jpg"),
            "jpeg" };
        // Taken together with the image above, so that asking later what changed since this mark
        // gives exactly what this image lacks.
        snapshot.mark = list.changeMark();
        // The snapshot's function keeps a pointer to the list, so the History must stay where it
        // is and outlive the store's use of its snapshots.
        const QtImageList *history = &list;
        snapshot.changedSince
            = [history](quint64 since, std::vector<QRect> *areas) { return history->changedSince(since, areas); };
        return snapshot;
    }
    // Changes every byte that holds pixels of `area` (whole bytes, so that sub-byte formats change too).
    void change(const QRect &area, int seed)
    {
        // Adds a state and returns its image to draw in. The region is what the history will
        // report as changed, so the loop below has to keep to it.
        QImage *image = list.pushInPlace(QRegion(area));
        const int depth = image->depth();
        for (int y = area.top(); y <= area.bottom(); ++y) {
            uchar *line = image->scanLine(y);
            // For a Mono image and columns 3990 to 4000, first is 3990 / 8 = 498 and last is (4001
            // + 7) / 8 = 501, so bytes 498 to 500 change, which hold columns 3984 to 4007.
            const int first = area.left() * depth / 8;
            const int last = ((area.right() + 1) * depth + 7) / 8;
            // XOR with a value other than 0 changes the byte for certain. The same value a second
            // time would bring the old byte back, so repeated changes to one area take different
            // seeds.
            for (int b = first; b < last; ++b)
                line[b] = uchar(line[b] ^ (0x5a + seed));
        }
    }
    // A deep copy, so that a test keeping it neither sees later changes nor holds pixels the
    // history wants to draw in.
    QImage current() const { return list.current()->copy(); }

    QtImageList list;
};

// Same size, format, colour table and stored bytes.
bool sameBits(const QImage &a, const QImage &b)
{
    // The sizes in bytes are compared before memcmp, which would otherwise read past the shorter
    // image. Padding at the line ends counts as well.
    return a.size() == b.size() && a.format() == b.format() && a.colorTable() == b.colorTable()
        && a.sizeInBytes() == b.sizeInBytes()
        && std::memcmp(a.constBits(), b.constBits(), size_t(a.sizeInBytes())) == 0;
}

QImage loadBytes(const QByteArray &bytes, QString *why = nullptr)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    // Both limits are 2^30, far above the small images used here, so a refusal comes from what the
    // bytes say and not from the budget.
    return RecoveryFile::load(buffer, DecodeBudget(qint64(1) << 30, qint64(1) << 30), why);
}

QByteArray contentsOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// An append keeps a file's inode, while a new file renamed over the old one brings its own. Tests
// use this to tell the two ways of writing apart. A path that cannot be looked up gives -1.
qint64 inodeOf(const QString &path)
{
    struct stat info { };
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? qint64(info.st_ino) : -1;
}

// CRC-32 as zip and PNG compute it, bit by bit.
quint32 referenceCrc(const QByteArray &bytes)
{
    // Written separately from RecoveryFile::checksum, so that an error there is not repeated in
    // the records made here.
    quint32 crc = 0xffffffffu;
    for (char c : bytes) {
        crc ^= quint8(c);
        // The bracket on the right is all ones when the lowest bit is set and 0 otherwise, so the
        // polynomial is mixed in only for a set bit, without a branch.
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A recovery file as the first release wrote it: magic, version 1, the header's length, the header, raw pixels.
QByteArray firstReleaseFile(const QImage &image, const QByteArray &thumbnailPng)
{
    QByteArray header;
    QDataStream out(&header, QIODevice::WriteOnly);
    // Fixes how the stream encodes its values, whatever Qt version the test is built with.
    out.setVersion(QDataStream::Qt_5_15);
    // Strings go in as a 32-bit length followed by their bytes, and numbers are big-endian. Tests
    // that compute offsets into the header rely on this order of fields.
    out << QByteArray("/photos/old.png") << QByteArray("old.png") << QByteArray("png")
        << qint64(QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9)).toMSecsSinceEpoch()) << qint32(image.width())
        << qint32(image.height()) << qint32(image.format()) << qint32(image.bytesPerLine())
        << quint32(image.colorCount());
    for (QRgb colour : image.colorTable())
        out << quint32(colour);
    out << qint32(image.dotsPerMeterX()) << qint32(image.dotsPerMeterY()) << thumbnailPng
        << quint64(image.sizeInBytes());
    QByteArray file("QMRECOVR");
    // Eight bytes of magic and two 32-bit numbers put the header at byte 16. Append makes the
    // stream write after the magic instead of over it.
    QDataStream(&file, QIODevice::Append) << quint32(1) << quint32(header.size());
    file += header;
    // The pixels are stored as QImage lays them out, padding at the line ends included.
    file.append(reinterpret_cast<const char *>(image.constBits()), int(image.sizeInBytes()));
    return file;
}

// What a whole recovery file's header claims about its pixels.
struct PixelClaims {
    qint32 width;
    qint32 height;
    qint32 bytesPerLine;
    quint64 pixelBytes;
};

// A whole recovery file of `version` whose header makes `claims`, followed by `pixelBytes` bytes of pixels (the
// image's own as far as they go, then more of the same pattern).
QByteArray craftedFile(quint32 version, const QImage &image, const PixelClaims &claims, qint64 pixelBytes)
{
    QByteArray header;
    QDataStream out(&header, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_5_15);
    // The number of colours is written as 0 and the thumbnail as empty, so this suits only formats
    // without a colour table. Width, height, line length and byte count come from claims and need
    // not fit the image.
    out << QByteArray("/photos/crafted.png") << QByteArray("crafted.png") << QByteArray("png")
        << qint64(QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5)).toMSecsSinceEpoch()) << claims.width << claims.height
        << qint32(image.format()) << claims.bytesPerLine << quint32(0) << qint32(image.dotsPerMeterX())
        << qint32(image.dotsPerMeterY()) << QByteArray() << claims.pixelBytes;
    QByteArray file("QMRECOVR");
    QDataStream(&file, QIODevice::Append) << version << quint32(header.size());
    file += header;
    // Past the image's own bytes the pattern starts again: with 2520 bytes asked of a 2400-byte
    // image, byte 2400 is byte 0 once more.
    for (qint64 i = 0; i < pixelBytes; ++i)
        file += char(image.constBits()[i % image.sizeInBytes()]);
    return file;
}

// Run in a child process: an editor that records one snapshot and is then killed.
int crashingEditor(const QString &folder)
{
    RecoveryStore store(folder);
    const QImage image = sample(QImage::Format_ARGB32, QSize(61, 33));
    const int id = store.watch([image] { return snapshotOf(image); });
    store.changed(id);
    store.flush();
    // SIGKILL cannot be caught, so the store's destructor never runs, and the lock and the
    // snapshot that flush has finished stay behind. The return below is reached only if the signal
    // could not be raised.
    std::raise(SIGKILL);
    return 1;
}

// Run in a child process: an editor killed before it had any work to keep; only its lock is left.
int lockingEditor(const QString &folder)
{
    RecoveryStore store(folder);
    // Leaving with a code of its own lets the parent see that no lock was taken: it expects a
    // crash exit, which only the signal gives.
    if (!store.isActive())
        return 2;
    std::raise(SIGKILL);
    return 1;
}

// The images the appending editor below goes through: `step` tiles changed one after another.
QImage appendingImage(int step)
{
    // Replays what appendingEditor does, so the size, the rectangles and the seeds must be the
    // same in both. Whoever changes one has to change the other, or killedWhileAppending finds no
    // match.
    History history(sample(QImage::Format_ARGB32, QSize(640, 480)));
    for (int n = 1; n <= step; ++n)
        history.change(QRect(n * 37 % 600, n * 53 % 440, 20 + n % 30, 9), n);
    return history.current();
}

// Run in a child process: an editor that keeps changing its image and saying which snapshot is complete, until
// it is killed.
int appendingEditor(const QString &folder)
{
    RecoveryStore store(folder);
    History history(sample(QImage::Format_ARGB32, QSize(640, 480)));
    // history is captured by reference, so a snapshot shows the image as it is when the store asks
    // for it, not as it was at this line.
    const int id = store.watch([&history] { return history.snapshot(); });
    QTextStream out(stdout);
    for (int step = 1;; ++step) {
        history.change(QRect(step * 37 % 600, step * 53 % 440, 20 + step % 30, 9), step);
        store.changed(id);
        store.flush();
        // The number goes out only after flush has returned, so a parent that reads n knows that
        // snapshot n is complete. Qt::endl also empties the stream's buffer; without that the
        // parent would wait for numbers already counted.
        out << step << Qt::endl;
    }
}

// Starts this same program again; main sees the variable and plays the editor instead of running
// tests. The child works in the folder the variable holds. The caller owns the process object
// returned.
QProcess *startChild(const char *variable, const QString &folder)
{
    auto *child = new QProcess;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(variable), folder);
    child->setProcessEnvironment(environment);
    child->start(QCoreApplication::applicationFilePath(), QStringList());
    return child;
}

}

class TestRecoveryStore : public QObject {
    Q_OBJECT
private slots:
    // What is written comes back pixel for pixel, with what reopens it, in every pixel format.
    void snapshotRoundTrip_data()
    {
        // Some sizes leave padding at the line ends: 13 RGB888 pixels are 39 bytes in a line of
        // 40, and 77 Mono pixels are 10 bytes in a line of 12. RGB32 1x1 is the smallest image
        // there is.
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
        // A short delay, and below a wait for the signal instead of flush, so this test goes
        // through the store's own timing.
        store.setDelay(20);
        const QImage image = sample(QImage::Format(format), size);
        const int id = store.watch([image] { return snapshotOf(image); });
        QSignalSpy written(&store, &RecoveryStore::snapshotWritten);
        store.changed(id);
        QVERIFY(written.wait(5000));
        QCOMPARE(written.first().first().toInt(), id);

        // readEntry gets what a list of files needs, while the pixels are read only by loadImage
        // further down.
        const RecoveryEntry entry = RecoveryStore::readEntry(store.pathOf(id));
        QVERIFY(entry.isValid());
        QCOMPARE(entry.fileName, QStringLiteral("/photos/beach.jpg"));
        QCOMPARE(entry.title, QStringLiteral("beach.jpg"));
        QCOMPARE(entry.format, QByteArray("jpeg"));
        QCOMPARE(entry.imageSize, size);
        // The time written may differ a little from the time of the check, so anything within a
        // minute passes.
        QVERIFY(qAbs(entry.savedAt.secsTo(QDateTime::currentDateTime())) < 60);
        QVERIFY(!entry.thumbnail.isNull());
        // The thumbnail is bounded by 160 pixels each way, whatever the shape of the image; the 9
        // x 300 row puts the height to the test.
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
        // Counts how often the store asks for the image. One call for five changes shows that it
        // asks when it writes, not when it is told of a change.
        int calls = 0;
        const int id = store.watch([&image, &calls] {
            ++calls;
            return snapshotOf(image);
        });
        QSignalSpy written(&store, &RecoveryStore::snapshotWritten);
        for (int n = 0; n < 5; ++n) {
            image.setPixel(n, 0, qRgb(n, n, n));
            store.changed(id);
            // Time passes on purpose between the changes, each within the delay of the one before.
            QTest::qWait(20);
        }
        QVERIFY(written.wait(5000));
        // Anything still pending is written now.
        store.flush();
        // Delivers signals that are still queued, so that a second snapshot would be counted if
        // there had been one.
        QCoreApplication::processEvents();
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
            // The block ends the store's life before the folder is looked at, which is the clean
            // exit under test.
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
            // clean stands for a save: the file goes, but the document stays watched and can be
            // reported as changed again under the same id. unwatch stands for closing it. The
            // third document shows that neither touches the files of others.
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
        // A crash exit proves that the child reached its SIGKILL; had it returned on its own, its
        // store would have tidied up and there would be nothing to find.
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);

        RecoveryStore first(dir.path());
        const QList<RecoveryEntry> found = first.claimOrphans();
        QCOMPARE(found.size(), 1);
        QCOMPARE(found.first().title, QStringLiteral("beach.jpg"));
        QCOMPARE_IMAGES(RecoveryStore::loadImage(found.first(), DecodeBudget::defaults()),
            sample(QImage::Format_ARGB32, QSize(61, 33)));

        // Both stores live in this one process, so holding a claim has to be a matter between
        // stores and cannot rest on the process number alone.
        RecoveryStore second(dir.path());
        QCOMPARE(second.claimOrphans().size(), 0);
        // Claims are held until restored or discarded, also when asked again.
        QCOMPARE(first.claimOrphans().size(), 1);

        const QImage restored = RecoveryStore::loadImage(found.first(), DecodeBudget::defaults());
        const int id = first.watch([restored] { return snapshotOf(restored); });
        // The orphan's file passes to the document watched under id: the old path is gone and the
        // new one exists at once, without a change or a flush in between. At no point after this
        // call is the restored work without a file.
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
            // Ends the claim as well as the file, so asking again finds nothing, unlike in the
            // test above, where a claim that is held is offered again.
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
        // The lock is among these files, so it too looks three days old. The time can be set only
        // through an open file.
        for (const QString &name : filesIn(dir.path())) {
            QFile file(QDir(dir.path()).filePath(name));
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.setFileTime(QDateTime::currentDateTime().addDays(-3), QFileDevice::FileModificationTime));
        }
        // Made while running is still alive, so its age is the only thing that could make the lock
        // look stale.
        RecoveryStore starting(dir.path());
        QCOMPARE(starting.claimOrphans().size(), 0);
    }

    // Recovery files are read without trusting them.
    void damagedFilesAreRefused_data()
    {
        // A positive cut takes that many bytes off the end, a negative one keeps that many from
        // the start, and 0 leaves the length alone. flipAt picks the byte to change: 0 the first
        // of the magic, 1 the width, 2 the bytes per line, -1 none.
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
        // The pixels are the last thing in the file, so 100 bytes off the end come out of them.
        if (cut > 0)
            bytes.chop(cut);
        // Of the 40 bytes kept, 16 are the magic, the version and the length, so the header breaks
        // off after 24 bytes.
        if (cut < 0)
            bytes.truncate(-cut);
        if (flipAt == 0)
            bytes[0] = 'X';
        // Numbers are big-endian, so the last of the four bytes is the lowest: 30 becomes 31.
        if (flipAt == 1)
            bytes[widthAt + 3] = char(bytes[widthAt + 3] + 1);
        // Width, height and format take 4 bytes each, so the line length starts 12 bytes after the
        // width. Its lowest byte goes from 120 to 124.
        if (flipAt == 2)
            bytes[widthAt + 4 + 4 + 4 + 3] = char(bytes[widthAt + 12 + 3] + 4);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        file.close();
        RecoveryEntry entry = RecoveryStore::readEntry(store.pathOf(id));
        // Set by hand so that loadImage goes to the file even where readEntry has refused it; the
        // refusal and its reason must come from loading as well.
        entry.path = store.pathOf(id);
        QString why;
        QVERIFY(RecoveryStore::loadImage(entry, DecodeBudget::defaults(), &why).isNull());
        QVERIFY(!why.isEmpty());
    }

    // A whole file whose header's pixel layout does not add up is refused, whatever it holds: the pixels are read
    // into an image of the claimed width and height only when the byte count is exactly its lines.
    void craftedWholeFilesAreRefused_data()
    {
        // pixelBytes is what the header claims, present is how many bytes of pixels really follow
        // it. The rows differ from a sound file in one or both, or in the shape claimed.
        QTest::addColumn<quint32>("version");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("bytesPerLine");
        QTest::addColumn<qint64>("pixelBytes");
        QTest::addColumn<qint64>("present");
        // The image crafted from: 30 x 20 ARGB32, 120 bytes a line, 2400 bytes.
        const qint64 size = 2400;
        // Both file versions carry the same header fields, so the same false claims have to be
        // refused in both.
        for (quint32 version : { 1u, 2u }) {
            const QByteArray v = " v" + QByteArray::number(version);
            QTest::newRow(("claims a line more than its size, and holds it" + v).constData())
                << version << 30 << 20 << 120 << size + 120 << size + 120;
            QTest::newRow(("claims a line more than its size" + v).constData())
                << version << 30 << 20 << 120 << size + 120 << size;
            QTest::newRow(("claims a line less than its size, and holds that" + v).constData())
                << version << 30 << 20 << 120 << size - 120 << size - 120;
            QTest::newRow(("claims a line less than it holds" + v).constData())
                << version << 30 << 20 << 120 << size - 120 << size;
            QTest::newRow(("claims no pixels" + v).constData()) << version << 30 << 20 << 120 << qint64(0) << size;
            // 21 lines of 120 bytes would be 2520, but 2400 are claimed and present: loading them
            // would leave the last line unfilled.
            QTest::newRow(("height past its pixels" + v).constData()) << version << 30 << 21 << 120 << size << size;
            // The byte count agrees with the lines here, 116 x 20 = 2320, so the sum alone would
            // pass. What gives it away is that 30 pixels of 4 bytes need lines of 120.
            QTest::newRow(("lines shorter than the width" + v).constData())
                << version << 30 << 20 << 116 << 116 * 20LL << 116 * 20LL;
            QTest::newRow(("lines longer than the width" + v).constData())
                << version << 30 << 20 << 124 << 124 * 20LL << 124 * 20LL;
            QTest::newRow(("holds less than its size" + v).constData())
                << version << 30 << 20 << 120 << size << size - 1;
        }
        // A byte count that wraps around when added to the file's position.
        QTest::newRow("claims 2^64 - 1 bytes") << 2u << 30 << 20 << 120 << qint64(-1) << size;
    }
    void craftedWholeFilesAreRefused()
    {
        QFETCH(quint32, version);
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(int, bytesPerLine);
        QFETCH(qint64, pixelBytes);
        QFETCH(qint64, present);
        const QImage image = sample(QImage::Format_ARGB32, QSize(30, 20));
        QCOMPARE(image.sizeInBytes(), qsizetype(2400));
        // The file as the editor would write it is read back, so that only the claim makes the difference.
        const QByteArray sound = craftedFile(version, image, { 30, 20, 120, 2400 }, 2400);
        // Without this check a mistake in craftedFile could make the rows below pass for the wrong
        // reason.
        QVERIFY(sameBits(loadBytes(sound), image));

        // The cast to quint64 turns the last row's -1 into 2^64 - 1.
        const QByteArray file = craftedFile(
            version, image, { qint32(width), qint32(height), qint32(bytesPerLine), quint64(pixelBytes) }, present);
        QString why;
        const QImage back = loadBytes(file, &why);
        QVERIFY2(back.isNull(), qPrintable(QStringLiteral("%1 x %2 loaded").arg(back.width()).arg(back.height())));
        // The word sought shows that the contents were refused, not that a limit of the budget was
        // hit.
        QVERIFY2(why.contains(QStringLiteral("damaged")), qPrintable(why));
    }

    // Sizes at the limits of the header's fields are refused like any claim too large, when listed and when
    // loaded, and nothing computed from them overflows.
    void claimsAtTheLimitsAreRefused_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<qint32>("width");
        QTest::addColumn<qint32>("height");
        // 0x7fffffff is the largest value a signed 32-bit field can hold. At 8 bytes a pixel, one
        // line already comes to about 16 GB.
        QTest::newRow("64-bit pixels, widest and tallest")
            << int(QImage::Format_RGBA64) << qint32(0x7fffffff) << qint32(0x7fffffff);
        QTest::newRow("32-bit pixels, widest and tallest")
            << int(QImage::Format_ARGB32) << qint32(0x7fffffff) << qint32(0x7fffffff);
        // 2^30 x 4 is 2^32 pixels, which a 32-bit product would turn into 0 and so let through.
        QTest::newRow("one line past the pixel count") << int(QImage::Format_ARGB32) << qint32(1 << 30) << qint32(4);
    }
    void claimsAtTheLimitsAreRefused()
    {
        QFETCH(int, format);
        QFETCH(qint32, width);
        QFETCH(qint32, height);
        QTemporaryDir dir;
        RecoveryStore store(dir.path());
        const QImage image = sample(QImage::Format(format), QSize(16, 16));
        const int id = store.watch([image] { return snapshotOf(image); });
        store.changed(id);
        store.flush();
        QByteArray file = contentsOf(store.pathOf(id));
        // After the magic, version, header length and the names and time: width, height, format, line length.
        const int widthAt = file.indexOf(QByteArray("jpeg")) + 4 + 8;
        // Rounds a line up to whole 32-bit words as QImage does, so that the claim is consistent
        // in itself. The sum is done in 64 bits, because the width times the bits per pixel is
        // past 32.
        const qint64 bytesPerLine
            = (qint64(width) * QImage::toPixelFormat(QImage::Format(format)).bitsPerPixel() + 31) / 32 * 4;
        qToBigEndian(quint32(width), file.data() + widthAt);
        qToBigEndian(quint32(height), file.data() + widthAt + 4);
        // The field has 32 bits, so the cast keeps only the low ones: for the 64-bit row the line
        // length is 17179869176 and 4294967288 is written.
        qToBigEndian(quint32(bytesPerLine), file.data() + widthAt + 12);
        QFile out(store.pathOf(id));
        QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(file);
        out.close();
        const RecoveryEntry entry = RecoveryStore::readEntry(store.pathOf(id));
        // Listing reports the size as the header claims it; the refusal comes when the pixels are
        // to be loaded.
        QCOMPARE(entry.imageSize, QSize(width, height));
        QString why;
        QVERIFY(RecoveryStore::loadImage(entry, DecodeBudget::defaults(), &why).isNull());
        // The reason names the claimed width, so the user can see which size was refused.
        QVERIFY2(why.contains(QString::number(width)), qPrintable(why));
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
        // The file is sound, and only the budget stands against it: 300 x 200 is 60000 pixels, far
        // over the first limit of 1000.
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
        // The one file in the folder is removed because rmdir takes only an empty folder.
        QVERIFY(QFile::remove(
            QDir(dir.path() + QStringLiteral("/recovery"))
                .filePath(QDir(dir.path() + QStringLiteral("/recovery")).entryList(QDir::Files).first())));
        QVERIFY(QDir(dir.path()).rmdir(QStringLiteral("recovery")));
        // A plain file now has the folder's name, so the store can neither write there nor make
        // the folder again. Taking away permissions would not stop a test run as root.
        QFile blocker(dir.path() + QStringLiteral("/recovery"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QSignalSpy failed(&store, &RecoveryStore::snapshotFailed);
        store.changed(id);
        store.flush();
        QCOMPARE(failed.count(), 1);
        // The signal's first argument is the reason, which must not be left empty.
        QVERIFY(!failed.first().first().toString().isEmpty());
    }

    // A write that fails says why in the system's words, not "Unknown error".
    void failuresNameTheSystemsReason_data()
    {
        QTest::addColumn<QString>("what");
        QTest::newRow("whole snapshot past a file-size limit") << QStringLiteral("whole");
        QTest::newRow("appended change past a file-size limit") << QStringLiteral("change");
        QTest::newRow("lock past a file-size limit") << QStringLiteral("lock");
    }
    void failuresNameTheSystemsReason()
    {
        QFETCH(QString, what);
        // The system's own text for a file that is too large, so that the test holds in whatever
        // language the system speaks.
        const QString tooLarge = QString::fromLocal8Bit(std::strerror(EFBIG));
        QTemporaryDir dir;
        if (what == QLatin1String("lock")) {
            // Eight bytes are too few for a lock with its process number, program and host.
            // Without its lock a store must not become active.
            FileSizeLimit limit(8);
            QVERIFY(limit.isActive());
            RecoveryStore store(dir.path());
            QVERIFY(!store.isActive());
            QVERIFY2(store.errorString().contains(tooLarge), qPrintable(store.errorString()));
            return;
        }
        RecoveryStore store(dir.path());
        History history(sample(QImage::Format_ARGB32, QSize(300, 200)));
        const int id = store.watch([&history] { return history.snapshot(); });
        QSignalSpy failed(&store, &RecoveryStore::snapshotFailed);
        QSignalSpy written(&store, &RecoveryStore::snapshotWritten);
        QImage kept;
        // Writes a whole snapshot first, so that the next change is an append. The other row
        // starts with no file at all and fails on its first whole image.
        if (what == QLatin1String("change")) {
            store.changed(id);
            store.flush();
            QCOMPARE(written.count(), 1);
            kept = history.current();
        }
        const qint64 before = QFileInfo(store.pathOf(id)).size();
        history.change(QRect(100, 100, 64, 64), 1);
        {
            // The changed area alone is 64 x 64 x 4 = 16384 bytes and the whole image is 240000,
            // so 1000 bytes of room stop the append and the whole file alike. For a missing file
            // before is 0.
            FileSizeLimit limit(rlim_t(std::max<qint64>(before, 0) + 1000));
            QVERIFY(limit.isActive());
            store.changed(id);
            store.flush();
        }
        QCOMPARE(failed.count(), 1);
        const QString message = failed.first().first().toString();
        QVERIFY2(message.contains(tooLarge), qPrintable(message));
        // kept is null only in the row that starts without a file. There the failed write must
        // leave no file, as half an image would be offered as work to restore.
        if (kept.isNull()) {
            QVERIFY(!QFile::exists(store.pathOf(id)));
        } else {
            // Nothing of the failed change stays: the file holds the snapshot before it.
            QCOMPARE(QFileInfo(store.pathOf(id)).size(), before);
            QVERIFY(sameBits(
                RecoveryStore::loadImage(RecoveryStore::readEntry(store.pathOf(id)), DecodeBudget::defaults()), kept));
        }
        // With room again the work is kept in full.
        history.change(QRect(10, 10, 5, 5), 2);
        store.changed(id);
        store.flush();
        // Still the one failure from before, and the file now holds both changes: the one that
        // failed is not forgotten when the next is written.
        QCOMPARE(failed.count(), 1);
        QVERIFY(sameBits(RecoveryStore::loadImage(RecoveryStore::readEntry(store.pathOf(id)), DecodeBudget::defaults()),
            history.current()));
    }

    // The lock of an editor that is gone without leaving work goes at the next start, with what it half wrote;
    // the locks of editors that may still run stay.
    void staleLocksGoAtTheNextStart_data()
    {
        // lock selects how the lock file comes about, in the test below; gone tells whether the
        // next store has to remove it.
        QTest::addColumn<QString>("lock");
        QTest::addColumn<bool>("gone");
        QTest::newRow("editor killed") << QStringLiteral("killed") << true;
        QTest::newRow("process number now another program's") << QStringLiteral("reused") << true;
        QTest::newRow("running editor") << QStringLiteral("running") << false;
        QTest::newRow("another machine's editor") << QStringLiteral("remote") << false;
        QTest::newRow("unreadable, old") << QStringLiteral("garbage-old") << true;
        QTest::newRow("empty, old") << QStringLiteral("empty-old") << true;
        QTest::newRow("empty, being written") << QStringLiteral("empty-new") << false;
    }
    void staleLocksGoAtTheNextStart()
    {
        QFETCH(QString, lock);
        QFETCH(bool, gone);
        QTemporaryDir dir;
        // A made-up name for the rows that write a lock by hand. The killed and running rows have
        // a store make the lock and then point lockPath at it.
        const QString session = QStringLiteral("4242-0badc0de");
        QString lockPath = QDir(dir.path()).filePath(session + QStringLiteral(".lock"));
        const QByteArray host = QSysInfo::machineHostName().toLocal8Bit();
        const auto writeLock = [&lockPath](const QByteArray &bytes, int ageSeconds) {
            QFile file(lockPath);
            // The bytes are flushed before the time is set, since a later write would make the
            // file look new again.
            if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush())
                return false;
            return ageSeconds == 0
                || file.setFileTime(
                    QDateTime::currentDateTime().addSecs(-ageSeconds), QFileDevice::FileModificationTime);
        };
        std::unique_ptr<RecoveryStore> running;
        QProcess other;
        if (lock == QLatin1String("killed")) {
            std::unique_ptr<QProcess> child(startChild("QUILLMARK_RECOVERY_LOCKING_CHILD", dir.path()));
            QVERIFY(child->waitForFinished(60000));
            QCOMPARE(child->exitStatus(), QProcess::CrashExit);
            const QStringList locks = QDir(dir.path()).entryList({ QStringLiteral("*.lock") }, QDir::Files);
            QCOMPARE(locks.size(), 1);
            lockPath = QDir(dir.path()).filePath(locks.first());
        } else if (lock == QLatin1String("reused")) {
            // A harmless process that stays alive for the test. Its number is in use, but not by
            // an editor.
            other.start(QStringLiteral("sleep"), { QStringLiteral("60") });
            QVERIFY(other.waitForStarted());
            // A lock has three lines: process number, program name and host. Number and host fit a
            // running process here, and only the name tells that the process is not the one that
            // wrote the lock.
            QVERIFY(writeLock(QByteArray::number(other.processId()) + '\n'
                    + QCoreApplication::applicationName().toLocal8Bit() + '\n' + host + '\n',
                0));
        } else if (lock == QLatin1String("running")) {
            running = std::make_unique<RecoveryStore>(dir.path());
            QVERIFY(running->isActive());
            lockPath = QDir(dir.path()).filePath(QDir(dir.path()).entryList({ QStringLiteral("*.lock") }).first());
        } else if (lock == QLatin1String("remote")) {
            // Nobody can tell from here whether process 4242 runs on the other machine, so the
            // lock stays although it is an hour old.
            QVERIFY(writeLock("4242\nquillmark\nsomewhere-else.example\n", 3600));
        } else if (lock == QLatin1String("garbage-old")) {
            QVERIFY(writeLock("not a lock at all", 3600));
        } else if (lock == QLatin1String("empty-old")) {
            QVERIFY(writeLock(QByteArray(), 3600));
        } else {
            // An editor starting just now may have made its lock without having written to it yet,
            // so an empty lock counts as stale only once it is old.
            QVERIFY(writeLock(QByteArray(), 0));
        }
        // Takes off the last suffix only, which leaves the session's name. The file made with it
        // carries an extra suffix after .qmrecovery, like a snapshot that was never renamed to its
        // final name.
        const QString leftSession = QFileInfo(lockPath).completeBaseName();
        const QString halfWritten = QDir(dir.path()).filePath(leftSession + QStringLiteral("-1.qmrecovery.a1B2c3"));
        {
            QFile file(halfWritten);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        QVERIFY(QFile::exists(lockPath));

        RecoveryStore starting(dir.path());
        // No row leaves a finished snapshot, so there is nothing to offer even where the lock is
        // removed.
        QCOMPARE(starting.claimOrphans().size(), 0);
        QCOMPARE(!QFile::exists(lockPath), gone);
        // The half-written file shares the fate of its lock: while the editor may still run, it
        // may be in the middle of that write.
        QCOMPARE(!QFile::exists(halfWritten), gone);
        // Only the row with the reused number has started this process.
        if (other.state() != QProcess::NotRunning) {
            other.kill();
            other.waitForFinished();
        }
    }

    // A small change on a large image appends what it changed, not the image; the file restores it exactly.
    void aSmallChangeAppendsItsTilesOnly_data()
    {
        // tiles scales the growth that the test allows for a change of area; tiles are 64 pixels
        // square.
        QTest::addColumn<int>("format");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QRect>("area");
        QTest::addColumn<int>("tiles");
        QTest::newRow("ARGB32, inside one tile")
            << int(QImage::Format_ARGB32) << QSize(2048, 1536) << QRect(700, 520, 10, 10) << 1;
        // The width of 2047 leaves the last column of tiles 63 pixels wide and the height of 1535
        // the last row 63 high, so the record has to follow the image's edge and not the full
        // tile.
        QTest::newRow("ARGB32, the narrow corner tile")
            << int(QImage::Format_ARGB32) << QSize(2047, 1535) << QRect(2040, 1530, 7, 5) << 1;
        // Pixels 60 to 69 lie on both sides of the tile border at 64, across and down, which makes
        // four tiles.
        QTest::newRow("RGB888, odd width, across four tiles")
            << int(QImage::Format_RGB888) << QSize(1001, 777) << QRect(60, 60, 10, 10) << 4;
        QTest::newRow("Mono, the corner")
            << int(QImage::Format_Mono) << QSize(4001, 3003) << QRect(3990, 2990, 11, 13) << 1;
        // Columns 130 to 279 fall in the tiles that start at 128, 192 and 256; rows 900 to 919 all
        // lie in the row of tiles that starts at 896.
        QTest::newRow("Indexed8, a row of three tiles")
            << int(QImage::Format_Indexed8) << QSize(1500, 1000) << QRect(130, 900, 150, 20) << 3;
        QTest::newRow("RGBA64") << int(QImage::Format_RGBA64) << QSize(900, 700) << QRect(640, 0, 64, 64) << 1;
    }
    void aSmallChangeAppendsItsTilesOnly()
    {
        QFETCH(int, format);
        QFETCH(QSize, size);
        QFETCH(QRect, area);
        QFETCH(int, tiles);
        QTemporaryDir dir;
        RecoveryStore store(dir.path());
        History history(smooth(QImage::Format(format), size));
        const int id = store.watch([&history] { return history.snapshot(); });
        store.changed(id);
        store.flush();
        const QString path = store.pathOf(id);
        const qint64 imageBytes = history.list.current()->sizeInBytes();
        // The first snapshot is the whole image with its header, so the file is larger than the
        // pixels. It is the measure for the growth checked below.
        QVERIFY(QFileInfo(path).size() > imageBytes);
        const qint64 inode = inodeOf(path);

        // Three changes to the same area, so that a record is also appended after other records
        // and has to win over them when the file is read.
        for (int seed = 1; seed <= 3; ++seed) {
            const qint64 before = QFileInfo(path).size();
            history.change(area, seed);
            store.changed(id);
            store.flush();
            // Appended to the same file, never rewritten.
            QCOMPARE(inodeOf(path), inode);
            const qint64 grown = QFileInfo(path).size() - before;
            // A line of 64 pixels rounded up to whole bytes, times 64 lines: 16384 bytes for
            // ARGB32, 512 for Mono.
            const qint64 tileBytes = (64 * qint64(history.list.current()->depth()) + 7) / 8 * 64;
            // The tiles, a new header and its thumbnail.
            QVERIFY2(grown > 0 && grown <= tiles * tileBytes + 32 * 1024 && grown < imageBytes / 20,
                qPrintable(QStringLiteral("%1 bytes for a %2-byte image").arg(grown).arg(imageBytes)));
            QString why;
            const QImage back
                = RecoveryStore::loadImage(RecoveryStore::readEntry(path), DecodeBudget::defaults(), &why);
            QVERIFY2(!back.isNull(), qPrintable(why));
            // Compared byte for byte first: pixel by pixel only to say where they differ.
            if (!sameBits(back, history.current()))
                QCOMPARE_IMAGE_BITS(back, history.current());
        }
        // Undoing is a change like any other.
        QVERIFY(history.list.undo());
        // The state undone to differs from the last one in the file, so the store has to append
        // tiles that bring the older pixels back.
        store.changed(id);
        store.flush();
        QCOMPARE(inodeOf(path), inode);
        const QImage undone = RecoveryStore::loadImage(RecoveryStore::readEntry(path), DecodeBudget::defaults());
        if (!sameBits(undone, history.current()))
            QCOMPARE_IMAGE_BITS(undone, history.current());
    }

    // A stroke is drawn in steps; a snapshot between them holds what was drawn so far, the next one the rest,
    // also where the stroke went on in tiles the first snapshot already held.
    void snapshotsDuringAStroke()
    {
        QTemporaryDir dir;
        RecoveryStore store(dir.path());
        History history(smooth(QImage::Format_ARGB32, QSize(512, 384)));
        const int id = store.watch([&history] { return history.snapshot(); });
        store.changed(id);
        store.flush();
        const auto paint = [](QImage *image, const QRect &area, QRgb colour) {
            for (int y = area.top(); y <= area.bottom(); ++y)
                for (int x = area.left(); x <= area.right(); ++x)
                    image->setPixel(x, y, colour);
        };
        // The region given covers all 20 lines of the stroke, but only the first 5 are painted
        // before the first snapshot.
        QImage *image = history.list.pushInPlace(QRegion(QRect(100, 100, 100, 20)));
        paint(image, QRect(100, 100, 100, 5), qRgb(255, 0, 0));
        store.changed(id);
        store.flush();
        QCOMPARE_IMAGE_BITS(
            RecoveryStore::loadImage(RecoveryStore::readEntry(store.pathOf(id)), DecodeBudget::defaults()),
            history.current());
        // Drawn past the pixels the snapshot took, and changed elsewhere through the current image: the history
        // no longer knows where, the snapshot goes whole.
        paint(image, QRect(100, 105, 100, 15), qRgb(0, 0, 255));
        // current() hands out a pointer through which anything can be changed, so after this the
        // history cannot name the areas.
        history.list.current()->setPixel(450, 350, qRgb(1, 2, 3));
        store.changed(id);
        store.flush();
        QCOMPARE_IMAGE_BITS(
            RecoveryStore::loadImage(RecoveryStore::readEntry(store.pathOf(id)), DecodeBudget::defaults()),
            history.current());
        // Taken after the whole file was written anew, so that what follows shows whether
        // appending starts again.
        const qint64 inode = inodeOf(store.pathOf(id));
        // Goes on drawing in the current state and names the region, so the history can tell once
        // more what changed, and the snapshot is appended to the same file.
        image = history.list.editInPlace(QRegion(QRect(300, 300, 10, 10)));
        paint(image, QRect(300, 300, 10, 10), qRgb(0, 255, 0));
        store.changed(id);
        store.flush();
        QCOMPARE(inodeOf(store.pathOf(id)), inode);
        QCOMPARE_IMAGE_BITS(
            RecoveryStore::loadImage(RecoveryStore::readEntry(store.pathOf(id)), DecodeBudget::defaults()),
            history.current());
    }

    // Wherever the file is cut (an editor killed while appending) or a byte of a record is damaged, what is
    // restored is exactly the last snapshot complete before that point.
    void everyCutRestoresTheLastCompleteSnapshot()
    {
        QTemporaryDir dir;
        RecoveryStore store(dir.path());
        History history(smooth(QImage::Format_ARGB32, QSize(256, 128)));
        const int id = store.watch([&history] { return history.snapshot(); });
        QList<QImage> snapshots;
        QList<qint64> ends;
        // Step 0 writes the whole image. Steps 1 to 3 start at columns 74, 138 and 202 and are 20
        // pixels wide, so each stays inside a tile of its own.
        for (int step = 0; step < 4; ++step) {
            // One tile each.
            if (step > 0)
                history.change(QRect(step * 64 + 10, 70, 20, 20), step);
            store.changed(id);
            store.flush();
            snapshots << history.current();
            // The file's length after each snapshot, so record r lies between ends[r - 1] and
            // ends[r].
            ends << QFileInfo(store.pathOf(id)).size();
        }
        const QByteArray file = contentsOf(store.pathOf(id));
        QCOMPARE(qint64(file.size()), ends.last());
        // One whole image and three records after it.
        QVERIFY(std::is_sorted(ends.begin(), ends.end()));
        for (int record = 1; record < ends.size(); ++record) {
            const qint64 from = ends[record - 1];
            const qint64 to = ends[record];
            // Every byte of the record's start and end, a stride through its pixels.
            for (qint64 cut = from; cut <= to; cut += (cut < from + 200 || cut > to - 16) ? 1 : 211) {
                // The bytes near the ends of a record hold its lengths and its checksum and are
                // tried one by one. In the pixels a cut in every 211 bytes is enough and keeps the
                // test quick.
                QString why;
                const QImage back = loadBytes(file.left(int(cut)), &why);
                // Only a cut exactly at the record's end leaves it complete; anywhere before, the
                // snapshot of the record before it is what must come back.
                const QImage &expected = cut == to ? snapshots[record] : snapshots[record - 1];
                QVERIFY2(sameBits(back, expected),
                    qPrintable(QStringLiteral("record %1 cut at %2 of %3..%4: %5")
                                   .arg(record)
                                   .arg(cut)
                                   .arg(from)
                                   .arg(to)
                                   .arg(why)));
            }
            // The rest of the file is left whole here. With record 1 damaged, records 2 and 3 are
            // intact but must not be used either, as they hold only the tiles that changed after
            // it.
            for (qint64 at = from; at < to; at += (at < from + 200 ? 1 : 211)) {
                QByteArray damaged = file;
                damaged[int(at)] = char(damaged[int(at)] ^ 0x10);
                QVERIFY2(sameBits(loadBytes(damaged), snapshots[record - 1]),
                    qPrintable(QStringLiteral("record %1 damaged at %2").arg(record).arg(at)));
            }
        }
        // Listing shows the latest complete snapshot.
        QBuffer buffer;
        // Ends 30 bytes into the third record, so the header has to come from the second, the last
        // that is complete.
        buffer.setData(file.left(int(ends[2] + 30)));
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        RecoveryFile::Header header;
        QVERIFY(RecoveryFile::readHeader(buffer, &header));
        QCOMPARE(header.title, QStringLiteral("beach.jpg"));
        // 0xcbf43926 is the well-known CRC-32 of the digits 1 to 9, which ties the checksum to the
        // standard.
        QCOMPARE(RecoveryFile::checksum("123456789", 9), quint32(0xcbf43926u));
    }

    // Records that claim what the image cannot hold are not applied, and nothing past them is; nothing they
    // claim is allocated or copied out of bounds.
    void craftedRecordsAreIgnored_data()
    {
        // field names the number in the record to overwrite, and value is what goes there. The
        // body row ignores its value and claims the length of the whole file.
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("field");
        QTest::addColumn<qint64>("value");
        // The area is 64 wide and the image 160, so starting at 150 it would end at 214.
        QTest::newRow("area past the right edge") << int(QImage::Format_ARGB32) << QStringLiteral("x") << qint64(150);
        QTest::newRow("area past the bottom")
            << int(QImage::Format_ARGB32) << QStringLiteral("h") << qint64(0x7fffffff);
        QTest::newRow("negative left edge") << int(QImage::Format_ARGB32) << QStringLiteral("x") << qint64(-64);
        QTest::newRow("empty area") << int(QImage::Format_ARGB32) << QStringLiteral("w") << qint64(0);
        // Mono packs eight pixels into a byte, so an area starting at column 3 could not be copied
        // as whole bytes.
        QTest::newRow("mono area starting inside a byte")
            << int(QImage::Format_Mono) << QStringLiteral("x") << qint64(3);
        QTest::newRow("more areas than the body holds")
            << int(QImage::Format_ARGB32) << QStringLiteral("areas") << qint64(2);
        QTest::newRow("areas beyond count")
            << int(QImage::Format_ARGB32) << QStringLiteral("areas") << qint64(0xffffffff);
        QTest::newRow("body longer than the file") << int(QImage::Format_ARGB32) << QStringLiteral("body") << qint64(1);
        QTest::newRow("huge header") << int(QImage::Format_ARGB32) << QStringLiteral("header") << qint64(0xfffffff0);
        QTest::newRow("another width") << int(QImage::Format_ARGB32) << QStringLiteral("width") << qint64(161);
        // RGB32 has the same pixel size and line length as ARGB32, so the numbers still add up and
        // only the format itself differs.
        QTest::newRow("another format") << int(QImage::Format_ARGB32) << QStringLiteral("format")
                                        << qint64(QImage::Format_RGB32);
        QTest::newRow("unknown format") << int(QImage::Format_ARGB32) << QStringLiteral("format") << qint64(9999);
    }
    void craftedRecordsAreIgnored()
    {
        QFETCH(int, format);
        QFETCH(QString, field);
        QFETCH(qint64, value);
        QTemporaryDir dir;
        RecoveryStore store(dir.path());
        History history(sample(QImage::Format(format), QSize(160, 96)));
        const int id = store.watch([&history] { return history.snapshot(); });
        store.changed(id);
        store.flush();
        const QImage base = history.current();
        const qint64 baseEnd = QFileInfo(store.pathOf(id)).size();
        // Exactly one tile, the second in the first row, so that the record holds a single area
        // and its offsets can be worked out.
        history.change(QRect(64, 0, 64, 64), 1);
        store.changed(id);
        store.flush();
        QByteArray file = contentsOf(store.pathOf(id));
        // The untouched record is applied; only then does its rejection below say something about
        // the changed field.
        QVERIFY(sameBits(loadBytes(file), history.current()));

        // One record, one area: "QMRC", header bytes, areas, body bytes, header, x y w h, pixels, checksum.
        const int at = int(baseEnd);
        QCOMPARE(file.mid(at, 4), QByteArray("QMRC"));
        const int headerBytes = int(qFromBigEndian<quint32>(file.constData() + at + 4));
        QCOMPARE(qFromBigEndian<quint32>(file.constData() + at + 8), 1u);
        // The magic, the header's length and the number of areas take 4 bytes each and the body's
        // length 8, which makes 20.
        const int headerAt = at + 20;
        const int areaAt = headerAt + headerBytes;
        // The area's left edge was chosen as 64, so finding it here shows that the offset is right
        // before anything is overwritten.
        QCOMPARE(qFromBigEndian<quint32>(file.constData() + areaAt), 64u);
        const auto put32 = [&file](int offset, quint32 v) { qToBigEndian(v, file.data() + offset); };
        if (field == QLatin1String("x"))
            put32(areaAt, quint32(qint32(value)));
        else if (field == QLatin1String("w"))
            put32(areaAt + 8, quint32(value));
        else if (field == QLatin1String("h"))
            put32(areaAt + 12, quint32(value));
        else if (field == QLatin1String("areas"))
            put32(at + 8, quint32(value));
        else if (field == QLatin1String("body"))
            qToBigEndian(quint64(file.size()), file.data() + at + 12);
        else if (field == QLatin1String("header"))
            put32(at + 4, quint32(value));
        else {
            // Header fields after the names and the time: width, height, format.
            const int nameBytes = int(qFromBigEndian<quint32>(file.constData() + headerAt));
            // Name, title and format have a 32-bit length before their bytes, so they are stepped
            // over one after another, and then the 8 bytes of the time.
            const int titleAt = headerAt + 4 + nameBytes;
            const int formatAt = titleAt + 4 + int(qFromBigEndian<quint32>(file.constData() + titleAt));
            const int widthAt = formatAt + 4 + int(qFromBigEndian<quint32>(file.constData() + formatAt)) + 8;
            // Width, height and format are 4 bytes each, so the format lies 8 bytes after the
            // width.
            put32(field == QLatin1String("width") ? widthAt : widthAt + 8, quint32(value));
        }
        // Checksummed again, so that only the claim itself can make the record fail.
        const int crcAt = file.size() - 4;
        // The checksum covers what lies between the magic at the record's start and the last 4
        // bytes, where it is stored.
        put32(crcAt, referenceCrc(file.mid(at + 4, crcAt - at - 4)));
        QString why;
        const QImage back = loadBytes(file, &why);
        QVERIFY2(sameBits(back, base), qPrintable(why));
    }

    // The file is written whole again when appending would not keep it sound or small.
    void theFileIsWrittenWholeWhenItMustBe_data()
    {
        // how picks one of the branches below, each of which brings about a reason not to append.
        QTest::addColumn<QString>("how");
        QTest::newRow("the image changed size") << QStringLiteral("resize");
        QTest::newRow("the file would grow past twice the image") << QStringLiteral("grow");
        QTest::newRow("the file went behind the store's back") << QStringLiteral("removed");
        QTest::newRow("the file was cut behind the store's back") << QStringLiteral("cut");
        QTest::newRow("the history cannot tell") << QStringLiteral("reset");
    }
    void theFileIsWrittenWholeWhenItMustBe()
    {
        QFETCH(QString, how);
        QTemporaryDir dir;
        RecoveryStore store(dir.path());
        History history(sample(QImage::Format_ARGB32, QSize(256, 256)));
        const int id = store.watch([&history] { return history.snapshot(); });
        QSignalSpy failed(&store, &RecoveryStore::snapshotFailed);
        store.changed(id);
        store.flush();
        const QString path = store.pathOf(id);
        const qint64 whole = QFileInfo(path).size();
        const qint64 inode = inodeOf(path);
        if (how == QLatin1String("resize")) {
            // Tiles of a 300-pixel image cannot be laid over the 256-pixel one in the file.
            history.list.push(sample(QImage::Format_ARGB32, QSize(300, 256)));
        } else if (how == QLatin1String("grow")) {
            // Each change is three quarters of the image: the second would take the file past twice its size.
            history.change(QRect(0, 0, 256, 192), 1);
            store.changed(id);
            store.flush();
            // 262144 bytes of image and 196608 of change make 458752, below twice the image,
            // 524288, so this one is still appended. The next would bring the file to 655360.
            QCOMPARE(inodeOf(path), inode);
            history.change(QRect(0, 64, 256, 192), 2);
        } else if (how == QLatin1String("removed")) {
            // The inode check at the end leaves this row out, as a file system may give a freed
            // inode number to the next file made.
            QVERIFY(QFile::remove(path));
            history.change(QRect(3, 3, 3, 3), 1);
        } else if (how == QLatin1String("cut")) {
            QFile file(path);
            // The first snapshot has lost its last 10 bytes. A record placed after it would follow
            // a broken image, so the store has to notice that the length is not the one it left.
            QVERIFY(file.resize(whole - 10));
            history.change(QRect(3, 3, 3, 3), 1);
        } else {
            // The history starts anew, so it cannot say what changed since the mark of the
            // snapshot in the file.
            history.list.reset(sample(QImage::Format_ARGB32, QSize(256, 256)));
            history.change(QRect(3, 3, 3, 3), 1);
        }
        store.changed(id);
        store.flush();
        // Writing the whole file instead of a change is a normal course and must not be reported
        // as a failure.
        QCOMPARE(failed.count(), 0);
        // Written anew beside the old file and renamed over it: no change appended.
        if (how != QLatin1String("removed"))
            QVERIFY(inodeOf(path) != inode);
        // Room for one image, its header and thumbnail, but not for the image and the large change
        // appended to it.
        QVERIFY(QFileInfo(path).size() < history.list.current()->sizeInBytes() + 64 * 1024);
        QCOMPARE_IMAGE_BITS(
            RecoveryStore::loadImage(RecoveryStore::readEntry(path), DecodeBudget::defaults()), history.current());
    }

    // Files left by the first release (a whole image alone) are still offered and restored.
    void filesOfTheFirstReleaseAreRestored_data()
    {
        QTest::addColumn<int>("format");
        QTest::newRow("ARGB32") << int(QImage::Format_ARGB32);
        QTest::newRow("Indexed8") << int(QImage::Format_Indexed8);
        QTest::newRow("Mono") << int(QImage::Format_Mono);
    }
    void filesOfTheFirstReleaseAreRestored()
    {
        QFETCH(int, format);
        QTemporaryDir dir;
        const QImage image = sample(QImage::Format(format), QSize(93, 41));
        QByteArray thumbnail;
        QBuffer buffer(&thumbnail);
        QVERIFY(buffer.open(QIODevice::WriteOnly));
        // Made from a plain image of its own, so that its size of 12 x 5 is recognised below as
        // the thumbnail stored in the file.
        QVERIFY(QImage(12, 5, QImage::Format_RGB32).save(&buffer, "png"));
        {
            // There is no lock beside this file, so no editor holds it and the store may claim it.
            // It must be in place before the store looks for orphans.
            QFile file(QDir(dir.path()).filePath(QStringLiteral("777-00c0ffee-3.qmrecovery")));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(firstReleaseFile(image, thumbnail));
        }
        RecoveryStore store(dir.path());
        const QList<RecoveryEntry> found = store.claimOrphans();
        QCOMPARE(found.size(), 1);
        QCOMPARE(found.first().title, QStringLiteral("old.png"));
        QCOMPARE(found.first().fileName, QStringLiteral("/photos/old.png"));
        QCOMPARE(found.first().imageSize, image.size());
        // The time stored is in milliseconds since the epoch, made from the local time given in
        // firstReleaseFile, so it reads back as the same local time.
        QCOMPARE(found.first().savedAt, QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9)));
        QCOMPARE(found.first().thumbnail.size(), QSize(12, 5));
        QString why;
        const QImage back = RecoveryStore::loadImage(found.first(), DecodeBudget::defaults(), &why);
        QVERIFY2(!back.isNull(), qPrintable(why));
        QCOMPARE_IMAGE_BITS(back, image);
        QCOMPARE(back.dotsPerMeterX(), 3780);
    }

    // An editor killed at any moment while it appends leaves a file that restores one of its snapshots, no
    // older than the last one it completed.
    void killedWhileAppending()
    {
        for (int round = 0; round < 5; ++round) {
            QTemporaryDir dir;
            std::unique_ptr<QProcess> child(startChild("QUILLMARK_RECOVERY_APPENDING_CHILD", dir.path()));
            QVERIFY(child->waitForStarted());
            int completed = 0;
            // The rounds wait for 3, 7, 11, 15 and 19 snapshots, so the kill comes with more and
            // more records in the file.
            const int wanted = 3 + round * 4;
            // One read may bring several lines, so they are all taken, and completed ends up as
            // the highest number reported. Thirty seconds without output end the loop.
            while (completed < wanted && child->waitForReadyRead(30000))
                while (child->canReadLine())
                    completed = std::max(completed, child->readLine().trimmed().toInt());
            // Waits 1 to 15 milliseconds, picked at random, so that the kill falls on different
            // moments of the child's write.
            QTest::qSleep(1 + QRandomGenerator::global()->bounded(15));
            child->kill();
            QVERIFY(child->waitForFinished(30000));
            // Numbers printed before the kill may still be in the pipe. Missing them would set the
            // bar for the restored snapshot too low.
            while (child->canReadLine())
                completed = std::max(completed, child->readLine().trimmed().toInt());
            // Fails when the loop above ended because the child went silent, before its file is
            // judged.
            QVERIFY(completed >= wanted);

            RecoveryStore next(dir.path());
            const QList<RecoveryEntry> found = next.claimOrphans();
            QCOMPARE(found.size(), 1);
            const QImage back = RecoveryStore::loadImage(found.first(), DecodeBudget::defaults());
            // The child writes before it prints, so the file may already hold a snapshot later
            // than the last one reported. Two steps beyond are tried; an older snapshot than the
            // reported one matches nothing and fails.
            int step = completed;
            while (step <= completed + 2 && !sameBits(back, appendingImage(step)))
                ++step;
            QVERIFY2(step <= completed + 2,
                qPrintable(QStringLiteral("round %1: not one of the snapshots from %2 on").arg(round).arg(completed)));
        }
    }
};

int main(int argc, char **argv)
{
    // Made before the child roles are looked at, as the store in a child needs it too, and
    // startChild asks it for the program's path.
    QCoreApplication app(argc, argv);
    // The three variables are asked for before any test runs. A child that missed its role would
    // run the whole test again and start children of its own.
    const QString childFolder = qEnvironmentVariable("QUILLMARK_RECOVERY_CHILD");
    if (!childFolder.isEmpty())
        return crashingEditor(childFolder);
    const QString lockingFolder = qEnvironmentVariable("QUILLMARK_RECOVERY_LOCKING_CHILD");
    if (!lockingFolder.isEmpty())
        return lockingEditor(lockingFolder);
    const QString appendingFolder = qEnvironmentVariable("QUILLMARK_RECOVERY_APPENDING_CHILD");
    if (!appendingFolder.isEmpty())
        return appendingEditor(appendingFolder);
    // Reached only when none of the variables is set, which is the normal test run.
    TestRecoveryStore test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_recoverystore.moc"
