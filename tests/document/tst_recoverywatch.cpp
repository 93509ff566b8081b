/*
 * Drives a RecoveryStore and a RecoveryWatch through edits made on a QtWidgetImage, then reads the
 * recovery file back from disk to compare it with the canvas. A test sets an image, attaches a
 * watch, pushes changes and calls flush() so that the file's state can be checked at once; one
 * test waits for the store's own delayed write instead. The watch's id is the link between the two
 * sides, since pathOf() turns it into the file to look at. Each test row gets a new store, but all
 * of them share one temporary directory.
 */
#include "DecodeBudget.h"
#include "ImageCompare.h"
#include "QtImageList.h"
#include "QtWidgetImage.h"
#include "RecoveryStore.h"
#include "RecoveryWatch.h"
#include "TestImages.h"

#include <QApplication>
#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>

namespace {

// Paints a filled rectangle into a copy, so the caller's image stays usable as the expected
// earlier state. The area must lie inside the image, and both edges count: QRect(3, 4, 20, 9)
// covers x 3 to 22 and y 4 to 12.
QImage stroked(const QImage &image, const QRect &area, QRgb colour)
{
    QImage changed = image.copy();
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            changed.setPixel(x, y, colour);
    return changed;
}

// Goes through the file rather than the canvas, so a comparison with its result covers both
// writing and reading.
QImage recovered(const RecoveryStore &store, int id)
{
    return RecoveryStore::loadImage(RecoveryStore::readEntry(store.pathOf(id)), DecodeBudget::defaults());
}

// Tells a file that was extended from one that was replaced by a new file of the same name.
// Returns -1 if the file cannot be examined, so two failed calls compare equal and callers need
// another check that the file exists.
qint64 inodeOf(const QString &path)
{
    struct stat info { };
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? qint64(info.st_ino) : -1;
}

}

// A document's recovery file follows whether it is modified: written after a change, gone once the document
// matches its file again or is closed.
class TestRecoveryWatch : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        m_store = std::make_unique<RecoveryStore>(m_dir.path() + QStringLiteral("/recovery"));
        QVERIFY(m_store->isActive());
        // Keeps the delayed write short for the test that waits for it; the others force the write
        // with flush().
        m_store->setDelay(10);
    }
    // Ends the store before the next init() opens another on the same directory.
    void cleanup() { m_store.reset(); }

    // What each kind of document is reopened with.
    void snapshotNamesWhatReopensTheDocument_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("expectedFile");
        QTest::addColumn<QByteArray>("format");
        // The upper-case suffix is deliberate: the name must come back unchanged while the format
        // is expected in lower case. The path is only a name here, as the test creates no such
        // file.
        QTest::newRow("opened file") << QStringLiteral("/photos/Beach.JPG") << QStringLiteral("/photos/Beach.JPG")
                                     << QByteArray("jpg");
        QTest::newRow("untitled") << QString() << QString() << QByteArray();
    }
    void snapshotNamesWhatReopensTheDocument()
    {
        QFETCH(QString, fileName);
        QFETCH(QString, expectedFile);
        QFETCH(QByteArray, format);
        QtWidgetImage canvas(nullptr, nullptr, nullptr);
        const QImage original = TestImages::photo(QSize(70, 50), QImage::Format_ARGB32);
        if (fileName.isEmpty())
            canvas.setImage(original);
        else
            canvas.setImage(original, fileName);
        auto *watch = new RecoveryWatch(m_store.get(), &canvas);
        // Forces out anything pending, so a missing file means that nothing was due and not that
        // the delay was still running.
        m_store->flush();
        // Nothing is kept for a document that matches its file.
        QVERIFY(!QFile::exists(m_store->pathOf(watch->id())));

        const QImage edited = stroked(original, QRect(3, 4, 20, 9), qRgba(250, 10, 20, 255));
        QVERIFY(canvas.pushImage(edited));
        // The spy has to exist before wait() runs the event loop, or the signal could pass unseen.
        // No flush() is used here, so the write must come from the delay set in init().
        QSignalSpy written(m_store.get(), &RecoveryStore::snapshotWritten);
        QVERIFY(written.wait(5000));
        const RecoveryEntry entry = RecoveryStore::readEntry(m_store->pathOf(watch->id()));
        QVERIFY(entry.isValid());
        QCOMPARE(entry.fileName, expectedFile);
        QCOMPARE(entry.format, format);
        QCOMPARE(entry.title, QFileInfo(canvas.fileName()).fileName());
        QCOMPARE_IMAGES(recovered(*m_store, watch->id()), edited);
    }

    // Every way back to the saved image, or out of the document, removes the file; a new change brings it back.
    void fileGoesWhenTheWorkIsSafe_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("undo to the saved image") << QStringLiteral("undo");
        QTest::newRow("save") << QStringLiteral("save");
        QTest::newRow("close") << QStringLiteral("close");
    }
    void fileGoesWhenTheWorkIsSafe()
    {
        QFETCH(QString, how);
        const QString photo = m_dir.filePath(QStringLiteral("photo.png"));
        const QImage original = TestImages::photo(QSize(40, 30), QImage::Format_ARGB32);
        QVERIFY(original.save(photo));
        auto canvas = std::make_unique<QtWidgetImage>(nullptr, nullptr, nullptr);
        canvas->setImage(original, photo);
        // The id is kept as a plain number because the "close" row destroys the canvas before the
        // path is checked.
        const int id = (new RecoveryWatch(m_store.get(), canvas.get()))->id();
        QVERIFY(canvas->pushImage(stroked(original, QRect(0, 0, 5, 5), qRgb(0, 0, 255))));
        // Builds on the current image so that both strokes are present, which gives the "undo" row
        // two steps to take back.
        QVERIFY(canvas->pushImage(stroked(*canvas->currentImage(), QRect(9, 9, 5, 5), qRgb(0, 255, 0))));
        m_store->flush();
        QVERIFY(QFile::exists(m_store->pathOf(id)));

        if (how == QLatin1String("undo")) {
            canvas->undo();
            m_store->flush();
            // One undo still leaves the first stroke, so the document differs from its file and
            // the recovery file must stay. Only the second undo reaches the saved image.
            QVERIFY(QFile::exists(m_store->pathOf(id)));
            canvas->undo();
        } else if (how == QLatin1String("save")) {
            QVERIFY(canvas->save());
        } else {
            canvas.reset();
        }
        m_store->flush();
        QVERIFY(!QFile::exists(m_store->pathOf(id)));
        // After "close" there is no canvas left to change, so the last part applies to undo and
        // save only.
        if (!canvas)
            return;
        QVERIFY(canvas->pushImage(stroked(*canvas->currentImage(), QRect(20, 2, 3, 3), qRgb(9, 9, 9))));
        m_store->flush();
        QVERIFY(QFile::exists(m_store->pathOf(id)));
    }

    // Restored work is a modified document whose file is kept as its own until it is saved or closed; a
    // further change overwrites it.
    void restoredWorkStaysKept()
    {
        const QImage work = TestImages::photo(QSize(33, 21), QImage::Format_RGB32);
        // As after a crash: the file of an editor that is gone, its lock released.
        QString left;
        {
            RecoveryStore crashed(m_dir.path() + QStringLiteral("/recovery"));
            QtWidgetImage canvas(nullptr, nullptr, nullptr);
            canvas.setImage(QImage(work.size(), work.format()), QStringLiteral("/photos/gone.png"));
            auto *watch = new RecoveryWatch(&crashed, &canvas);
            QVERIFY(canvas.pushImage(work));
            crashed.flush();
            left = crashed.pathOf(watch->id());
            // Leaving the block destroys the canvas first and then the store, and closing a
            // document removes its recovery file. The copy outlives that and stands in for what a
            // crash leaves behind.
            QVERIFY(QFile::copy(left, m_dir.filePath(QStringLiteral("kept"))));
        }
        // QFile::rename() does not overwrite, so its success also shows that closing the canvas
        // had removed the original.
        QVERIFY(QFile::rename(m_dir.filePath(QStringLiteral("kept")), left));

        const QList<RecoveryEntry> found = m_store->claimOrphans();
        // Exactly one entry is expected although the directory is shared, so other tests must not
        // leave recovery files behind.
        QCOMPARE(found.size(), 1);
        QtWidgetImage canvas(nullptr, nullptr, nullptr);
        QVERIFY(canvas.restoreUnsaved(
            RecoveryStore::loadImage(found.first(), DecodeBudget::defaults()), found.first().fileName));
        auto *watch = new RecoveryWatch(m_store.get(), &canvas);
        QVERIFY(watch->adopt(found.first()));
        QCOMPARE(canvas.fileName(), QStringLiteral("/photos/gone.png"));
        // The document counts as modified right after the restore, before anything is pushed.
        QVERIFY(canvas.imageList()->isModified());
        m_store->flush();
        QCOMPARE_IMAGES(recovered(*m_store, watch->id()), work);
        const QImage more = stroked(work, QRect(1, 1, 3, 3), qRgb(1, 2, 3));
        QVERIFY(canvas.pushImage(more));
        m_store->flush();
        QCOMPARE_IMAGES(recovered(*m_store, watch->id()), more);
        // The adopted file now belongs to a live watch and must not be offered as an orphan again.
        QCOMPARE(m_store->claimOrphans().size(), 0);
    }

    // After the first snapshot, a stroke costs the recovery file the tiles it touched, whichever way the canvas
    // records it; undo and redo too.
    void aStrokeAppendsWhatItChanged_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("whole image pushed") << QStringLiteral("push");
        QTest::newRow("painted in place") << QStringLiteral("in place");
        QTest::newRow("undo") << QStringLiteral("undo");
        QTest::newRow("redo") << QStringLiteral("redo");
    }
    void aStrokeAppendsWhatItChanged()
    {
        QFETCH(QString, how);
        QtWidgetImage canvas(nullptr, nullptr, nullptr);
        QImage original(1600, 1200, QImage::Format_ARGB32);
        original.fill(qRgb(90, 140, 200));
        canvas.setImage(original, QStringLiteral("/photos/sky.png"));
        auto *watch = new RecoveryWatch(m_store.get(), &canvas);
        const QString path = m_store->pathOf(watch->id());
        QVERIFY(canvas.pushImage(stroked(original, QRect(10, 10, 40, 4), qRgb(255, 0, 0))));
        QVERIFY(canvas.pushImage(stroked(*canvas.currentImage(), QRect(900, 700, 30, 30), qRgb(0, 255, 0))));
        // Takes back the second stroke before the first snapshot, so that the redo below is a
        // change the file does not yet hold.
        if (how == QLatin1String("redo"))
            canvas.undo();
        m_store->flush();
        const qint64 inode = inodeOf(path);
        const qint64 before = QFileInfo(path).size();
        // The first snapshot is larger than the raw pixels, 1600 x 1200 x 4 = 7,680,000 bytes.
        // This also rules out a missing file, whose size would be 0 and whose inode would read as
        // -1 both times.
        QVERIFY(before > original.sizeInBytes());

        if (how == QLatin1String("push")) {
            QVERIFY(canvas.pushImage(stroked(*canvas.currentImage(), QRect(300, 200, 20, 20), qRgb(1, 2, 3))));
        } else if (how == QLatin1String("in place")) {
            const QRect area(1200, 64, 50, 3);
            QtImage *image = canvas.pushImageInPlace();
            QVERIFY(image);
            // The area is announced before any pixel is written, and the writes go through the
            // pointer returned here, not the one from pushImageInPlace().
            image = canvas.editImageInPlace(area);
            for (int y = area.top(); y <= area.bottom(); ++y)
                for (int x = area.left(); x <= area.right(); ++x)
                    image->setPixel(x, y, qRgb(250, 250, 0));
        } else if (how == QLatin1String("undo")) {
            canvas.undo();
        } else {
            canvas.redo();
        }
        m_store->flush();
        // An unchanged inode means the file was not swapped for a new one, so the growth measured
        // next is what this one change cost.
        QCOMPARE(inodeOf(path), inode);
        // The limit is 65,536 bytes of pixels plus 16,384 for the rest, 81,920 in all, far below a
        // second full snapshot. With 64-pixel tiles counted from the top left, the in-place stroke
        // spans x 1200 to 1249 and y 64 to 66, which is two tiles.
        const qint64 grown = QFileInfo(path).size() - before;
        // At most four tiles, with a header and its thumbnail.
        QVERIFY2(grown > 0 && grown < 4 * 64 * 64 * 4 + 16 * 1024, qPrintable(QString::number(grown)));
        // Small growth alone proves little; the file must also read back as the current image.
        QCOMPARE_IMAGES(recovered(*m_store, watch->id()), *canvas.currentImage());
    }

private:
    // Declared before the store so that it is destroyed after it.
    QTemporaryDir m_dir;
    std::unique_ptr<RecoveryStore> m_store;
};

QTEST_MAIN(TestRecoveryWatch)
#include "tst_recoverywatch.moc"
