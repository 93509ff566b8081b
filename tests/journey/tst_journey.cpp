#include "ImageCompare.h"
#include "MainWindow.h"
#include "QtApplication.h"
#include "QtMdiArea.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <unistd.h>

// The built editor driven as a user drives it: started from the command line, real pointer and key input
// through the X server (xdotool), the screen read back from the X server, files checked on disk.

namespace {
// A photo-like picture: smooth light, some structure, nothing symmetric, so a mirrored copy never matches.
QImage makePhoto()
{
    QImage photo(160, 120, QImage::Format_RGB32);
    for (int y = 0; y < photo.height(); ++y)
        for (int x = 0; x < photo.width(); ++x)
            photo.setPixel(x, y, qRgb(40 + x, 30 + (x * y) % 97 + y, 200 - y - (x % 13) * 3));
    return photo;
}

// A text of the editor's menus, as the editor shows it.
QString text(const char *context, const char *source) { return QCoreApplication::translate(context, source); }

QImage mirrored(const QImage &image) { return image.mirrored(true, false); }

QString run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(20000) || process.exitCode() != 0)
        return QString();
    return QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
}

void xdo(const QStringList &arguments)
{
    QProcess::execute(QStringLiteral("xdotool"), arguments);
    // The editor handles the input from its own event loop.
    QTest::qWait(150);
}

// The whole screen as the X server shows it.
QImage screenshot()
{
    return QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
}

// Where `needle` appears pixel for pixel on the screen, or (-1, -1).
QPoint locate(const QImage &screen, const QImage &needle)
{
    const QRgb first = needle.pixel(0, 0);
    for (int y = 0; y + needle.height() <= screen.height(); ++y) {
        for (int x = 0; x + needle.width() <= screen.width(); ++x) {
            if (screen.pixel(x, y) != first)
                continue;
            if (screen.copy(x, y, needle.width(), needle.height()) == needle)
                return QPoint(x, y);
        }
    }
    return QPoint(-1, -1);
}

// Screens until `shows` accepts one or the time is up; returns the last one.
QImage waitForScreen(const std::function<bool(const QImage &)> &shows, int timeout = 15000)
{
    QElapsedTimer timer;
    timer.start();
    QImage screen;
    do {
        screen = screenshot();
        if (shows(screen))
            break;
        QTest::qWait(200);
    } while (timer.elapsed() < timeout);
    return screen;
}

// Where `needle` shows once the window has settled: found at the same place on two screens in a row (the
// window lays itself out again while it opens). (-1, -1) when it never does.
QPoint settledAt(const QImage &needle)
{
    QPoint previous(-1, -1);
    QPoint found(-1, -1);
    waitForScreen([&](const QImage &screen) {
        previous = found;
        found = locate(screen, needle);
        if (found != previous || found.x() < 0)
            QTest::qWait(300);
        return found.x() >= 0 && found == previous;
    });
    return found == previous ? found : QPoint(-1, -1);
}

// Where the menu bar's titles and the menus' entries are, relative to the main window: taken from a main window
// of this process, which is built from the same tables with the same style and fonts as the editor's.
struct MenuLayout {
    QPoint title;
    QPoint entry;
    QRect entryRect;
    int menuWidth = 0;
};

MenuLayout menuLayout(const MainWindow &window, const QString &menuTitle, const QString &entryText)
{
    MenuLayout layout;
    QMenuBar *bar = window.menuBar();
    for (QAction *menuAction : bar->actions()) {
        QMenu *menu = menuAction->menu();
        if (!menu || menu->title() != menuTitle)
            continue;
        const QRect title = bar->actionGeometry(menuAction);
        layout.title = bar->mapTo(&window, title.center());
        for (QAction *action : menu->actions()) {
            const QString text = action->menu() ? action->menu()->title() : action->text();
            if (text != entryText)
                continue;
            // A menu opened from the bar pops up just below its title.
            const QPoint origin = bar->mapTo(&window, QPoint(title.left(), title.bottom() + 1));
            layout.entryRect = menu->actionGeometry(action).translated(origin);
            layout.entry = layout.entryRect.center();
            layout.menuWidth = menu->sizeHint().width();
        }
    }
    return layout;
}

class Editor {
public:
    Editor(const QString &executable, const QStringList &arguments)
    {
        m_process.setProcessChannelMode(QProcess::ForwardedChannels);
        // Data and configuration folders of its own, beside the executable: unsaved work that another editor
        // left for recovery would otherwise be offered in a dialog over the document.
        const QString home = QFileInfo(executable).absolutePath();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
        m_process.setProcessEnvironment(environment);
        m_process.start(executable, QStringList { QStringLiteral("--no-splash") } + arguments);
        m_process.waitForStarted(10000);
    }
    ~Editor()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    // The editor's main window: its largest visible window. Empty when none shows in time.
    QString window()
    {
        if (!m_window.isEmpty())
            return m_window;
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < 30000 && m_process.state() == QProcess::Running) {
            int largest = 0;
            const QStringList ids = run(QStringLiteral("xdotool"),
                { QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                    QString::number(m_process.processId()) })
                                        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            for (const QString &id : ids) {
                const QRect geometry = windowGeometry(id);
                if (geometry.width() * geometry.height() > largest) {
                    largest = geometry.width() * geometry.height();
                    m_window = id;
                    m_origin = geometry.topLeft();
                }
            }
            if (largest > 0)
                return m_window;
            QTest::qWait(250);
        }
        return QString();
    }
    QPoint origin() const { return m_origin; }
    // Keys go to the focused window; without a window manager nothing gives the main window the focus.
    void focus() const { xdo({ QStringLiteral("windowfocus"), m_window }); }

    // Waits for the editor to end after its window was closed; whether it ended cleanly.
    bool finished()
    {
        // waitForFinished() answers false for a process that has already ended.
        if (m_process.state() != QProcess::NotRunning && !m_process.waitForFinished(30000))
            return false;
        return m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
    }

private:
    static QRect windowGeometry(const QString &id)
    {
        QRect geometry;
        const QStringList lines
            = run(QStringLiteral("xdotool"), { QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), id })
                  .split(QLatin1Char('\n'));
        for (const QString &line : lines) {
            const QString value = line.section(QLatin1Char('='), 1);
            if (line.startsWith(QLatin1String("X=")))
                geometry.moveLeft(value.toInt());
            else if (line.startsWith(QLatin1String("Y=")))
                geometry.moveTop(value.toInt());
            else if (line.startsWith(QLatin1String("WIDTH=")))
                geometry.setWidth(value.toInt());
            else if (line.startsWith(QLatin1String("HEIGHT=")))
                geometry.setHeight(value.toInt());
        }
        return geometry;
    }

    QProcess m_process;
    QString m_window;
    QPoint m_origin;
};

QStringList at(const QPoint &point) { return { QString::number(point.x()), QString::number(point.y()) }; }

void click(const QPoint &point)
{
    xdo(QStringList { QStringLiteral("mousemove"), QStringLiteral("--sync") } + at(point));
    xdo({ QStringLiteral("click"), QStringLiteral("1") });
}

void key(const QString &keys) { xdo({ QStringLiteral("key"), QStringLiteral("--clearmodifiers"), keys }); }

void type(const QString &text)
{
    xdo({ QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), text });
}

void chooseFromMenu(const Editor &editor, const MenuLayout &layout)
{
    click(editor.origin() + layout.title);
    QTest::qWait(300);
    click(editor.origin() + layout.entry);
}

// The region of the screen that shows the document, or a null image.
QImage shownAt(const QImage &screen, const QPoint &canvas, const QSize &size)
{
    return canvas.x() < 0 ? QImage() : screen.copy(QRect(canvas, size));
}
}

class TestJourney : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_editor;
    MenuLayout m_rectangle;
    MenuLayout m_flip;
    MenuLayout m_recent;
    MenuLayout m_saveAs;
    MenuLayout m_close;
    MenuLayout m_closeDocument;
    MenuLayout m_open;

private slots:
    void initTestCase()
    {
        QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty(), "xdotool is not installed");
        // Its own copy of the editor: the settings file lives beside the executable, and this journey starts
        // with none and must find its own Recent list on the second start.
        const QString built = QCoreApplication::applicationDirPath() + QStringLiteral("/quillmark");
        QVERIFY2(QFileInfo(built).isExecutable(), qPrintable(built));
        const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/journey");
        QDir(folder).removeRecursively();
        QVERIFY(QDir().mkpath(folder));
        m_editor = folder + QStringLiteral("/quillmark");
        if (::link(QFile::encodeName(built).constData(), QFile::encodeName(m_editor).constData()) != 0)
            QVERIFY(QFile::copy(built, m_editor));

        // A maximized document puts its window buttons into the menu bar and moves the titles: the layouts are
        // taken as the journey meets them, without a document and with one.
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        m_recent = menuLayout(window, text("ActionTable", "File"), text("ActionTable", "Recent"));
        m_open = menuLayout(window, text("ActionTable", "File"), text("ActionTable", "Open"));
        QVERIFY(makePhoto().save(m_dir.filePath(QStringLiteral("layout.png"))));
        window.openFile(m_dir.filePath(QStringLiteral("layout.png")));
        QTRY_VERIFY(window.mdiArea()->activeSubWindow() && window.mdiArea()->activeSubWindow()->isMaximized());
        m_rectangle = menuLayout(window, text("ActionTable", "Tool"), text("ToolTable", "Rectangle"));
        m_flip = menuLayout(window, text("ActionTable", "Transform"), text("TransformTable", "Flip horizontal"));
        // Save As has no shortcut on every desktop: the menus reach every command wherever it runs.
        m_saveAs = menuLayout(window, text("ActionTable", "File"), text("ActionTable", "Save As..."));
        m_close = menuLayout(window, text("ActionTable", "File"), text("ActionTable", "Close"));
        m_closeDocument = menuLayout(window, text("ActionTable", "Window"), text("ActionTable", "Close active"));
        for (const MenuLayout *layout :
            { &m_rectangle, &m_flip, &m_recent, &m_saveAs, &m_close, &m_closeDocument, &m_open })
            QVERIFY(!layout->entryRect.isEmpty());
    }

    void cleanupTestCase() { QDir(QFileInfo(m_editor).absolutePath()).removeRecursively(); }

    // Open a photo from the command line, draw, flip, undo, redo, save as a new PNG, reopen it from Recent
    // after a restart: the pixels on screen and on disk follow every step.
    void drawFlipSaveAndReopen()
    {
        const QString folder = m_dir.path();
        const QString photoFile = folder + QStringLiteral("/photo.jpg");
        QVERIFY(makePhoto().save(photoFile, "JPEG", 92));
        // The editor decodes the file with the same readers as this test.
        const QImage photo = QImage(photoFile).convertToFormat(QImage::Format_RGB32);
        const QString savedFile = folder + QStringLiteral("/drawn.png");
        QImage drawn;
        {
            Editor editor(m_editor, { photoFile });
            QVERIFY2(!editor.window().isEmpty(), "the editor's window never showed");
            QPoint canvas = settledAt(photo);
            QVERIFY2(canvas.x() >= 0, "the photo never showed at 100 %");

            // A rectangle dragged from (30, 25) to (90, 80) in image pixels.
            chooseFromMenu(editor, m_rectangle);
            const QRect dragged(QPoint(30, 25), QPoint(90, 80));
            xdo(QStringList { QStringLiteral("mousemove"), QStringLiteral("--sync") } + at(canvas + dragged.topLeft()));
            xdo({ QStringLiteral("mousedown"), QStringLiteral("1") });
            for (int step = 1; step <= 4; ++step)
                xdo(QStringList { QStringLiteral("mousemove"), QStringLiteral("--sync") }
                    + at(canvas + dragged.topLeft() + (dragged.bottomRight() - dragged.topLeft()) * step / 4));
            xdo({ QStringLiteral("mouseup"), QStringLiteral("1") });
            // Out of the picture, still over the editor.
            xdo(QStringList { QStringLiteral("mousemove"), QStringLiteral("--sync") }
                + at(editor.origin() + QPoint(3, 3)));
            const QImage afterDrawing
                = waitForScreen([&](const QImage &screen) { return shownAt(screen, canvas, photo.size()) != photo; });
            drawn = shownAt(afterDrawing, canvas, photo.size());
            QVERIFY2(drawn != photo, "the rectangle never showed");
            // Every changed pixel lies on the rectangle, give or take the pen, and the change spans it.
            QRect changed;
            for (int y = 0; y < photo.height(); ++y)
                for (int x = 0; x < photo.width(); ++x)
                    if (drawn.pixel(x, y) != photo.pixel(x, y))
                        changed |= QRect(x, y, 1, 1);
            QVERIFY2(
                dragged.adjusted(-4, -4, 4, 4).contains(changed) && changed.contains(dragged.adjusted(4, 4, -4, -4)),
                qPrintable(QStringLiteral("changed pixels span %1,%2 %3x%4")
                               .arg(changed.x())
                               .arg(changed.y())
                               .arg(changed.width())
                               .arg(changed.height())));

            chooseFromMenu(editor, m_flip);
            const QImage flipped = mirrored(drawn);
            const auto shows = [&](const QImage &expected) {
                return
                    [&, expected](const QImage &screen) { return shownAt(screen, canvas, photo.size()) == expected; };
            };
            QVERIFY2(shows(flipped)(waitForScreen(shows(flipped))),
                "Flip horizontal from the Transform menu did not mirror the drawing");
            editor.focus();
            key(QStringLiteral("ctrl+z"));
            QVERIFY2(shows(drawn)(waitForScreen(shows(drawn))), "undo did not bring back the drawing");
            key(QStringLiteral("ctrl+shift+z"));
            QVERIFY2(shows(flipped)(waitForScreen(shows(flipped))), "redo did not mirror it again");

            chooseFromMenu(editor, m_saveAs);
            QTest::qWait(1000);
            key(QStringLiteral("ctrl+a"));
            type(savedFile);
            key(QStringLiteral("Return"));
            // The PNG compression level is asked next; its OK is the default button.
            QTest::qWait(1000);
            key(QStringLiteral("Return"));
            QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(savedFile).size() > 0, 15000);
            // Save As does not add to Recent; the saved file is closed and opened again so that the list names it.
            chooseFromMenu(editor, m_closeDocument);
            const auto gone = [&](const QImage &screen) { return locate(screen, flipped).x() < 0; };
            QVERIFY2(gone(waitForScreen(gone)), "Close left the document on the screen");
            chooseFromMenu(editor, m_open);
            QTest::qWait(1000);
            key(QStringLiteral("ctrl+a"));
            type(savedFile);
            key(QStringLiteral("Return"));
            QVERIFY2(settledAt(flipped).x() >= 0, "the saved file did not open");
            chooseFromMenu(editor, m_close);
            QVERIFY2(editor.finished(), "the editor did not end cleanly when closed");
        }
        QCOMPARE_IMAGES(QImage(savedFile).convertToFormat(QImage::Format_RGB32), mirrored(drawn));

        // Started again without files: the Recent menu's top entry is the saved file.
        Editor editor(m_editor, {});
        QVERIFY2(!editor.window().isEmpty(), "the editor's window never showed the second time");
        QTest::qWait(500);
        click(editor.origin() + m_recent.title);
        QTest::qWait(300);
        // A click on an entry with a sub-menu opens it.
        click(editor.origin() + m_recent.entry);
        QTest::qWait(500);
        // The sub-menu opens beside its entry, its first entry level with it.
        click(editor.origin() + QPoint(m_recent.entryRect.left() + m_recent.menuWidth + 40, m_recent.entry.y()));
        QPoint canvas(-1, -1);
        const QImage screen = waitForScreen([&](const QImage &shown) {
            canvas = locate(shown, mirrored(drawn));
            return canvas.x() >= 0;
        });
        // Not on the screen: the comparison fails and keeps the screen beside the expected picture.
        if (canvas.x() < 0)
            QCOMPARE_IMAGES(screen, mirrored(drawn));
        chooseFromMenu(editor, m_close);
        QVERIFY2(editor.finished(), "the editor did not end cleanly the second time");
    }
};

int main(int argc, char *argv[])
{
    QtApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    TestJourney test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_journey.moc"
