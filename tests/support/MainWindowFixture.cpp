/*
 * Gives main-window tests a shared folder of files and a window of their own. QtTest runs
 * initTestCase() once to write the files, then init() and cleanup() around each test function.
 * showWindow() creates the window that documents(), documentNames(), action() and openEdited()
 * work on, so it has to come first. cleanup() destroys that window and puts settings, colours,
 * clipboard and working folder back for the next test.
 */
#include "MainWindowFixture.h"

#include "DialogFolders.h"
#include "QtApplication.h"
#include "QtMdiArea.h"
#include "QtMdiWindow.h"
#include "QtWidgetImage.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QtTest>

QImage patternImage(QImage::Format format, QRgb seed)
{
    QImage image(40, 30, QImage::Format_ARGB32);
    // Channels wrap at 256: with red 255 in the seed, the pixel at x = 1 gets (255 + 7) % 256 = 6.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y,
                qRgba(int((qRed(seed) + 7 * x) % 256), int((qGreen(seed) + 5 * y) % 256),
                    int((qBlue(seed) + x * y) % 256), 255));
    // The pixel keeps its colour under alpha 0, which a premultiplied format could not hold.
    if (format == QImage::Format_ARGB32)
        image.setPixel(1, 1, qRgba(10, 20, 30, 0));
    return image.convertToFormat(format);
}

// An empty result stands for an empty file as well as for one that could not be opened.
QByteArray readAll(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void resetApplicationValues()
{
    QtApplication *app = QtApplication::instance();
    app->selectColor1 = Qt::black;
    app->selectColor2 = Qt::blue;
    app->transparentColor1 = Qt::gray;
    app->transparentColor2 = Qt::darkGray;
    app->transparentDimension = 2;
    // One set per process, which a real run reads once: each test starts without remembered folders.
    DialogFolders::instance().clear();
}

void MainWindowFixture::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_startFolder = QDir::currentPath();
    QVERIFY(!writeImage(QStringLiteral("rgb.png"), patternImage(QImage::Format_RGB32, 0x102030)).isEmpty());
    QVERIFY(!writeImage(QStringLiteral("argb.png"), patternImage(QImage::Format_ARGB32, 0x405060)).isEmpty());
    const QImage indexed = patternImage(QImage::Format_RGB32, 0).convertToFormat(QImage::Format_Indexed8);
    QVERIFY(!writeImage(QStringLiteral("indexed.png"), indexed).isEmpty());
    // Saving alone does not prove that the file loads as a palette image, so it is read back here.
    QCOMPARE(QImage(m_dir.filePath(QStringLiteral("indexed.png"))).format(), QImage::Format_Indexed8);
    QVERIFY(!writeImage(QStringLiteral("photo.jpg"), patternImage(QImage::Format_RGB32, 0x708090)).isEmpty());
    QVERIFY(!writeImage(QStringLiteral("picture.bmp"), patternImage(QImage::Format_RGB32, 0xa0b0c0)).isEmpty());

    QFile empty(m_dir.filePath(QStringLiteral("empty.png")));
    QVERIFY(empty.open(QIODevice::WriteOnly));
    empty.close();
    const QByteArray png = readAll(m_dir.filePath(QStringLiteral("rgb.png")));
    QFile truncated(m_dir.filePath(QStringLiteral("truncated.png")));
    QVERIFY(truncated.open(QIODevice::WriteOnly));
    // Half the file keeps the PNG signature, so it is still recognised as a PNG although its data
    // breaks off.
    truncated.write(png.left(png.size() / 2));
    truncated.close();
    QVERIFY(QDir(m_dir.path()).mkdir(QStringLiteral("folder")));
    QFile text(m_dir.filePath(QStringLiteral("notes.txt")));
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write("a shopping list\n");
}

void MainWindowFixture::init()
{
    // Removed here as well as in cleanup(), so that settings left by an aborted run do not reach
    // the first test.
    QFile::remove(QtApplication::settingsFileName());
    resetApplicationValues();
}

void MainWindowFixture::cleanup()
{
    // The window goes before the settings file is removed and the values are reset, so whatever
    // its destruction still writes is undone too.
    m_window.reset();
    // Objects given to deleteLater() would otherwise wait for an event loop; this destroys them
    // before the reset below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QFile::remove(QtApplication::settingsFileName());
    resetApplicationValues();
    // Clearing a clipboard another test owns would take its contents from under it: the X clipboard is shared.
    if (QGuiApplication::clipboard()->ownsClipboard())
        QGuiApplication::clipboard()->clear();
    QDir::setCurrent(m_startFolder);
}

MainWindow *MainWindowFixture::showWindow()
{
    // A second call in one test constructs the new window first and then destroys the earlier one,
    // which leaves pointers to the old window dangling.
    m_window = std::make_unique<MainWindow>();
    m_window->show();
    if (!QTest::qWaitForWindowExposed(m_window.get()))
        return nullptr;
    // Tests on the same display take the focus from each other: ask again rather than fail on one refusal.
    for (int attempt = 0; attempt < 5; ++attempt) {
        // Five tries of up to two seconds each, so giving up can take about ten seconds. The
        // window stays in m_window even when null is returned.
        m_window->raise();
        m_window->activateWindow();
        if (QTest::qWaitForWindowActive(m_window.get(), 2000))
            return m_window.get();
    }
    return nullptr;
}

QString MainWindowFixture::writeImage(const QString &name, const QImage &image, const char *format)
{
    const QString fileName = m_dir.filePath(name);
    return image.save(fileName, format) ? fileName : QString();
}

QList<QtMdiWindow *> MainWindowFixture::documents() const
{
    QList<QtMdiWindow *> list;
    // Creation order does not change when another window is activated, unlike stacking order, so
    // an index keeps naming the same document.
    for (QMdiSubWindow *sub : m_window->mdiArea()->subWindowList(QMdiArea::CreationOrder))
        if (auto *window = qobject_cast<QtMdiWindow *>(sub))
            list.append(window);
    return list;
}

QStringList MainWindowFixture::documentNames() const
{
    QStringList names;
    for (QtMdiWindow *window : documents())
        names.append(window->canvas()->fileName());
    return names;
}

// Searches all descendants of the window by object name; null when none matches.
QAction *MainWindowFixture::action(const QString &name) const { return m_window->findChild<QAction *>(name); }

QtMdiWindow *MainWindowFixture::openEdited(const QString &name)
{
    const QString fileName = writeImage(name, patternImage(QImage::Format_RGB32, 0x102030), "PNG");
    if (fileName.isEmpty())
        return nullptr;
    m_window->openFile(fileName);
    QtMdiWindow *window = m_window->activeWindow();
    // Comparing the name catches a failed open that leaves an earlier document active.
    if (!window || window->canvas()->fileName() != fileName)
        return nullptr;
    // The new picture has the same 40 × 30 size and other colours, so the edit changes pixels but
    // not dimensions.
    window->canvas()->pushImage(patternImage(QImage::Format_RGB32, 0xff0000));
    return window;
}
