// The main window's side of never losing work: hostile files and bytes are turned down without holding up
// the window, the histories' memory limit is told once, and unsaved work of an editor that is gone comes
// back as modified documents.

#include "CraftedImages.h"
#include "DecodeBudget.h"
#include "HistoryBudget.h"
#include "ImageCompare.h"
#include "MainWindow.h"
#include "ModalWatcher.h"
#include "QtApplication.h"
#include "QtImageList.h"
#include "QtMdiArea.h"
#include "QtMdiWindow.h"
#include "QtStatusBar.h"
#include "QtWidgetImage.h"
#include "RecoveryStore.h"
#include "RecoveryWatch.h"
#include "TestImages.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QMimeData>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/resource.h>

namespace {

qint64 peakResidentBytes()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return qint64(usage.ru_maxrss) * 1024;
}

// The longest the event loop went without running a 10 ms timer, while `work` ran.
template <typename Work> qint64 longestStall(Work work)
{
    QElapsedTimer sinceTick;
    qint64 longest = 0;
    QTimer ticker;
    ticker.setInterval(10);
    QObject::connect(&ticker, &QTimer::timeout, [&] { longest = std::max(longest, sinceTick.restart()); });
    sinceTick.start();
    ticker.start();
    work();
    longest = std::max(longest, sinceTick.elapsed());
    return longest;
}

int documentCount(MainWindow &window) { return window.mdiArea()->subWindowList().size(); }

}

class TestSafeOpen : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Left by an earlier run that did not end.
        QDir(RecoveryStore::defaultFolder()).removeRecursively();
    }
    void init()
    {
        m_window = std::make_unique<MainWindow>();
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }
    void cleanup()
    {
        m_window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Files claiming 60000² pixels or more, opened as a user opens them: turned down within a second, in one
    // status bar message naming the file, without the memory and without a document; the window keeps running
    // its event loop throughout.
    void bombsAreTurnedDown_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("refused");
        // Refused by the budget; the others are turned down by their own readers and open empty, saying why.
        QTest::newRow("jpeg") << CraftedImages::jpeg(60000, 60000) << "bomb.jpg" << true;
        QTest::newRow("png") << CraftedImages::png(60000, 60000) << "bomb.png" << true;
        QTest::newRow("webp") << CraftedImages::webp(60000, 60000) << "bomb.webp" << true;
        QTest::newRow("tiff") << CraftedImages::tiff(60000, 60000) << "bomb.tif" << true;
        QTest::newRow("gif") << CraftedImages::gif(65535, 65535) << "bomb.gif" << true;
        // Formats whose readers cannot size them, or allocate first: measured before any reader sees them.
        QTest::newRow("mng 2147483647 × 1") << CraftedImages::mng(2147483647, 1) << "bomb.mng" << true;
        QTest::newRow("mng 100000² named png") << CraftedImages::mng(100000, 100000) << "mng.png" << true;
        QTest::newRow("ico") << CraftedImages::ico(CraftedImages::png(60000, 60000)) << "bomb.ico" << true;
        QTest::newRow("icns") << CraftedImages::icns("ic08", CraftedImages::png(60000, 60000)) << "bomb.icns" << true;
        QTest::newRow("xbm") << CraftedImages::xbm(60000, 60000) << "bomb.xbm" << true;
        QTest::newRow("gif frame beyond its screen")
            << CraftedImages::gif(1, 1, QSize(65535, 65535)) << "frame.gif" << true;
        QTest::newRow("tga 8192² in 12 KB") << CraftedImages::tga(8192, 8192) << "bomb.tga" << false;
        QTest::newRow("bmp") << CraftedImages::bmp(60000, 60000) << "bomb.bmp" << false;
    }
    void bombsAreTurnedDown()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, name);
        QFETCH(bool, refused);
        const QString fileName = m_dir.filePath(name);
        QFile file(fileName);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
        file.close();
        const qint64 peakBefore = peakResidentBytes();
        QElapsedTimer clock;
        clock.start();
        const qint64 stall = longestStall([&] { m_window->openFile(fileName); });
        QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
        QVERIFY2(stall < 250, qPrintable(QString::number(stall)));
        QVERIFY(peakResidentBytes() - peakBefore < 100 * 1024 * 1024);
        const QString message = m_window->statusBarWidget()->currentMessage();
        if (refused) {
            QCOMPARE(documentCount(*m_window), 0);
            QVERIFY2(message.startsWith(QStringLiteral("\"%1\" cannot be opened. ").arg(name)), qPrintable(message));
        } else {
            QCOMPARE(documentCount(*m_window), 1);
            QVERIFY(m_window->activeCanvas()->currentImage()->isNull());
            QVERIFY2(
                message.startsWith(QStringLiteral("\"%1\" could not be read: ").arg(fileName)), qPrintable(message));
        }
    }

    // Image bytes pasted or dropped from another program take the same bounded path.
    void pastedBombIsTurnedDown()
    {
        QMimeData offer;
        offer.setData(QStringLiteral("image/png"), CraftedImages::png(60000, 60000, 3 << 20));
        const qint64 peakBefore = peakResidentBytes();
        QElapsedTimer clock;
        clock.start();
        const qint64 stall = longestStall([&] { m_window->openMimeData(&offer); });
        QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
        QVERIFY2(stall < 250, qPrintable(QString::number(stall)));
        QVERIFY(peakResidentBytes() - peakBefore < 100 * 1024 * 1024);
        QCOMPARE(documentCount(*m_window), 0);
        QVERIFY(m_window->statusBarWidget()->currentMessage().contains(QStringLiteral("60000 × 60000")));

        // A good image offered the same way opens as an untitled document, pixel for pixel.
        const QImage image = TestImages::photo(QSize(23, 19), QImage::Format_ARGB32);
        QByteArray png;
        QBuffer buffer(&png);
        QVERIFY(buffer.open(QIODevice::WriteOnly) && image.save(&buffer, "png"));
        QMimeData good;
        good.setData(QStringLiteral("image/png"), png);
        m_window->openMimeData(&good);
        QCOMPARE(documentCount(*m_window), 1);
        QCOMPARE_IMAGES(QImage(*m_window->activeCanvas()->currentImage()), image);
    }

    // Every image type the clipboard or a drop may carry takes the bounded path: bombs of the formats whose readers
    // cannot size them are turned down at once, without the memory, saying how large they claim to be.
    void pastedBombsOfEveryTypeAreTurnedDown_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("claimed");
        const QByteArray png = CraftedImages::png(60000, 60000);
        const QString mng = QStringLiteral("100000 × 100000"), big = QStringLiteral("60000 × 60000");
        QTest::newRow("mng") << "image/x-mng" << CraftedImages::mng(100000, 100000) << mng;
        QTest::newRow("mng offered as png") << "image/png" << CraftedImages::mng(100000, 100000) << mng;
        QTest::newRow("ico") << "image/vnd.microsoft.icon" << CraftedImages::ico(png) << big;
        QTest::newRow("x-icon") << "image/x-icon" << CraftedImages::ico(png) << big;
        QTest::newRow("icns") << "image/x-icns" << CraftedImages::icns("ic08", png) << big;
        QTest::newRow("xbm") << "image/x-xbitmap" << CraftedImages::xbm(60000, 60000) << big;
        QTest::newRow("gif frame beyond its screen")
            << "image/gif" << CraftedImages::gif(1, 1, QSize(60000, 60000)) << big;
        QTest::newRow("jpeg") << "image/jpeg" << CraftedImages::jpeg(60000, 60000) << big;
    }
    void pastedBombsOfEveryTypeAreTurnedDown()
    {
        QFETCH(QString, type);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, claimed);
        QMimeData offer;
        offer.setData(type, bytes);
        const qint64 peakBefore = peakResidentBytes();
        QElapsedTimer clock;
        clock.start();
        const qint64 stall = longestStall([&] { m_window->openMimeData(&offer); });
        QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
        QVERIFY2(stall < 250, qPrintable(QString::number(stall)));
        QVERIFY(peakResidentBytes() - peakBefore < 100 * 1024 * 1024);
        QCOMPARE(documentCount(*m_window), 0);
        const QString message = m_window->statusBarWidget()->currentMessage();
        QVERIFY2(message.contains(claimed), qPrintable(message));
    }

    // Beyond the budget of all histories the oldest steps go; the status bar says so once in a run.
    void historyLimitIsToldOnce()
    {
        const QImage image = TestImages::photo(QSize(128, 128), QImage::Format_ARGB32);
        m_window->openImage(image);
        QtWidgetImage *canvas = m_window->activeCanvas();
        QVERIFY(canvas);
        HistoryBudget::shared()->setMaxBytes(3 * 64 * 64 * 4);
        const QString before = m_window->statusBarWidget()->currentMessage();
        for (int step = 0; step < 6; ++step) {
            QImage changed = canvas->currentImage()->copy();
            changed.setPixel(step * 20, step * 20, qRgba(step, 0, 0, 255));
            QVERIFY(canvas->pushImage(changed));
        }
        QVERIFY(HistoryBudget::shared()->usedBytes() <= HistoryBudget::shared()->maxBytes());
        QVERIFY(canvas->imageList()->count() < 7);
        const QString message = m_window->statusBarWidget()->currentMessage();
        QVERIFY2(message != before && message.contains(QStringLiteral("undo history")), qPrintable(message));
        m_window->showMessage(QString());
        QVERIFY(canvas->pushImage(canvas->currentImage()->mirrored()));
        QCOMPARE(m_window->statusBarWidget()->currentMessage(), QString());
        HistoryBudget::shared()->setMaxBytes(HistoryBudget::defaultBytes());
    }

    // Work left by an editor that is gone is offered at start; Restore brings it back as a modified document
    // under its file name, pixel for pixel, and its recovery file becomes this editor's.
    void unsavedWorkIsRestored()
    {
        const QImage work = TestImages::photo(QSize(90, 60), QImage::Format_ARGB32);
        const QString folder = RecoveryStore::defaultFolder();
        QString left;
        {
            RecoveryStore gone(folder);
            QtWidgetImage canvas(nullptr, nullptr, nullptr);
            canvas.setImage(QImage(work.size(), work.format()), m_dir.filePath(QStringLiteral("holiday.png")));
            auto *watch = new RecoveryWatch(&gone, &canvas);
            QVERIFY(canvas.pushImage(work));
            gone.flush();
            left = gone.pathOf(watch->id());
            QVERIFY(QFile::copy(left, m_dir.filePath(QStringLiteral("left"))));
        }
        QVERIFY(QFile::rename(m_dir.filePath(QStringLiteral("left")), left));

        ModalWatcher restore([](QWidget *dialog) {
            for (QPushButton *button : dialog->findChildren<QPushButton *>())
                if (button->text() == QLatin1String("Restore"))
                    button->click();
        });
        m_window->offerRecovery();
        QVERIFY(restore.seen());
        QCOMPARE(documentCount(*m_window), 1);
        QtWidgetImage *canvas = m_window->activeCanvas();
        QCOMPARE(canvas->fileName(), m_dir.filePath(QStringLiteral("holiday.png")));
        QVERIFY(canvas->imageList()->isModified());
        QVERIFY(m_window->activeWindow()->isWindowModified());
        QCOMPARE_IMAGES(QImage(*canvas->currentImage()), work);
        QVERIFY(!QFile::exists(left));
        m_window->recoveryStore()->flush();
        QCOMPARE(QDir(folder).entryList({ QStringLiteral("*.qmrecovery") }).size(), 1);

        // Nothing is offered twice.
        ModalWatcher none([](QWidget *dialog) { dialog->close(); });
        m_window->offerRecovery();
        QVERIFY(!none.seen());
    }

    // Work that cannot be kept for recovery (the folder is gone, the disk full) is told in the status bar.
    void failedSnapshotIsTold()
    {
        const QString folder = RecoveryStore::defaultFolder();
        QVERIFY(QDir(folder).removeRecursively());
        QFile blocker(folder);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        m_window->openImage(TestImages::photo(QSize(16, 16), QImage::Format_ARGB32));
        QtWidgetImage *canvas = m_window->activeCanvas();
        QVERIFY(canvas->pushImage(canvas->currentImage()->mirrored()));
        m_window->recoveryStore()->flush();
        const QString message = m_window->statusBarWidget()->currentMessage();
        QFile::remove(folder);
        QVERIFY2(
            message.startsWith(QStringLiteral("Unsaved work could not be kept for recovery: ")), qPrintable(message));
    }

    void recoveryThatCannotStartIsTold()
    {
        m_window.reset();
        const QString folder = RecoveryStore::defaultFolder();
        QVERIFY(QDir(folder).removeRecursively());
        QFile blocker(folder);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        m_window = std::make_unique<MainWindow>();
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        const QString message = m_window->statusBarWidget()->currentMessage();
        m_window.reset();
        QFile::remove(folder);
        QVERIFY2(message.startsWith(QStringLiteral("Unsaved work cannot be kept for recovery after a crash: ")),
            qPrintable(message));
    }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<MainWindow> m_window;
};

int main(int argc, char **argv)
{
    QtApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    // The user's data and configuration folders are test ones.
    QStandardPaths::setTestModeEnabled(true);
    app.setQuitOnLastWindowClosed(false);
    TestSafeOpen test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_safeopen.moc"
