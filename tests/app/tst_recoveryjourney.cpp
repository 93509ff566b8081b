// The editor itself, started as a user starts it: a stroke survives the process being killed outright, comes
// back through the recovery dialog at the next start, and is saved pixel for pixel. Drives the editor through
// the X server with xdotool.

#include "DecodeBudget.h"
#include "ImageCompare.h"
#include "MainWindow.h"
#include "QtApplication.h"
#include "QtMdiArea.h"
#include "RecoveryStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The file-size limit the editor runs under in the test of it.
constexpr qint64 fileSizeLimit = 1 << 20;

QString xdotool(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    if (!process.waitForFinished(10000))
        return QString();
    return QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
}

QStringList visibleWindows(qint64 pid)
{
    return xdotool({ "search", "--onlyvisible", "--pid", QString::number(pid) }).split('\n', Qt::SkipEmptyParts);
}

QRect geometryOf(const QString &window)
{
    QRect geometry;
    for (const QString &line : xdotool({ "getwindowgeometry", "--shell", window }).split('\n')) {
        const QStringList pair = line.split('=');
        if (pair.size() != 2)
            continue;
        const int value = pair.at(1).toInt();
        if (pair.at(0) == QLatin1String("X"))
            geometry.moveLeft(value);
        else if (pair.at(0) == QLatin1String("Y"))
            geometry.moveTop(value);
        else if (pair.at(0) == QLatin1String("WIDTH"))
            geometry.setWidth(value);
        else if (pair.at(0) == QLatin1String("HEIGHT"))
            geometry.setHeight(value);
    }
    return geometry;
}

// The largest visible window of the process, once it shows; its X id goes to `id`.
QRect mainWindowOf(qint64 pid, QString *id = nullptr)
{
    QRect largest;
    const bool shown = QTest::qWaitFor(
        [&] {
            for (const QString &window : visibleWindows(pid)) {
                const QRect geometry = geometryOf(window);
                if (geometry.width() * geometry.height() > largest.width() * largest.height()) {
                    largest = geometry;
                    if (id)
                        *id = window;
                }
            }
            return largest.width() > 300;
        },
        30000);
    return shown ? largest : QRect();
}

// The visible window of the process whose title holds `text`; empty when there is none. (A search by name
// answers with the windows related to the one named too.)
QString windowNamed(qint64 pid, const QString &text)
{
    for (const QString &window : visibleWindows(pid))
        if (xdotool({ "getwindowname", window }).contains(text))
            return window;
    return QString();
}

// Keys go to the focused window; without a window manager nothing hands it the keyboard. Returns once the X
// server has done it.
void focus(const QString &window) { xdotool({ "windowfocus", "--sync", window }); }

// Whether the window's title names `text` within the time: a maximized document lends the main window its
// title once it shows.
bool titleShows(const QString &window, const QString &text, int timeout = 30000)
{
    return QTest::qWaitFor([&] { return xdotool({ "getwindowname", window }).contains(text); }, timeout);
}

// Where a menu's title and one of its entries are, relative to the main window: taken from a main window of this
// process, built from the same tables with the same style and fonts as the editor's, with a maximized document
// as the editor has one (its window buttons move the titles).
struct MenuEntry {
    QPoint title;
    QPoint entry;
};

MenuEntry menuEntry(const MainWindow &window, const QString &menuTitle, const QString &entryText)
{
    MenuEntry found;
    QMenuBar *bar = window.menuBar();
    for (QAction *menuAction : bar->actions()) {
        QMenu *menu = menuAction->menu();
        if (!menu || menu->title().remove(QLatin1Char('&')) != menuTitle)
            continue;
        const QRect title = bar->actionGeometry(menuAction);
        found.title = bar->mapTo(&window, title.center());
        for (QAction *action : menu->actions()) {
            if (action->text().remove(QLatin1Char('&')) != entryText)
                continue;
            // A menu opened from the bar pops up just below its title.
            const QPoint origin = bar->mapTo(&window, QPoint(title.left(), title.bottom() + 1));
            found.entry = menu->actionGeometry(action).translated(origin).center();
        }
    }
    return found;
}

void click(const QPoint &point)
{
    xdotool({ "mousemove", "--sync", QString::number(point.x()), QString::number(point.y()) });
    xdotool({ "click", "1" });
}

// Clicks the menu's title, then its entry once the menu has popped up; returns once the menu has gone.
bool choose(qint64 pid, const QPoint &windowOrigin, const MenuEntry &entry)
{
    const int before = visibleWindows(pid).size();
    click(windowOrigin + entry.title);
    if (!QTest::qWaitFor([&] { return visibleWindows(pid).size() > before; }, 10000))
        return false;
    click(windowOrigin + entry.entry);
    return QTest::qWaitFor([&] { return visibleWindows(pid).size() == before; }, 10000);
}

QStringList recoveryFiles(const QString &folder)
{
    return QDir(folder).entryList({ QStringLiteral("*.qmrecovery") }, QDir::Files);
}

// The bytes the process has written to files so far, as the kernel counts them; -1 when unknown.
qint64 bytesWrittenToFiles(qint64 pid)
{
    QFile io(QStringLiteral("/proc/%1/io").arg(pid));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : io.readAll().split('\n'))
        if (line.startsWith("write_bytes:"))
            return line.mid(int(qstrlen("write_bytes:"))).trimmed().toLongLong();
    return -1;
}

QByteArray contentsOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

int differingPixels(const QImage &a, const QImage &b)
{
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            count += a.pixel(x, y) != b.pixel(x, y);
    return count;
}

}

class TestRecoveryJourney : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            QSKIP("xdotool is not installed (./test.sh installs it)");
        QVERIFY(qEnvironmentVariableIsSet("DISPLAY"));
        m_editor = QCoreApplication::applicationDirPath() + QStringLiteral("/quillmark");
        QVERIFY2(QFileInfo(m_editor).isExecutable(), qPrintable(m_editor));

        // Tool > Point, found by its text where a main window with a document shows it.
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QImage photo(40, 30, QImage::Format_RGB32);
        photo.fill(Qt::white);
        QVERIFY(photo.save(m_dir.filePath(QStringLiteral("layout.png"))));
        window.openFile(m_dir.filePath(QStringLiteral("layout.png")));
        QTRY_VERIFY(window.mdiArea()->activeSubWindow() && window.mdiArea()->activeSubWindow()->isMaximized());
        m_point = menuEntry(window, QCoreApplication::translate("ActionTable", "Tool"),
            QCoreApplication::translate("ToolTable", "Point"));
        QVERIFY(!m_point.title.isNull() && !m_point.entry.isNull());
    }

    void strokeSurvivesAKill()
    {
        QTemporaryDir home;
        QVERIFY(home.isValid());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("QUILLMARK_NO_SPLASH"), QStringLiteral("1"));
        const QString recovery = home.filePath(QStringLiteral("data/Quillmark/quillmark/recovery"));

        // Larger than the document area, so that a stroke anywhere in it lands on the image.
        QImage photo(1800, 1400, QImage::Format_RGB32);
        photo.fill(qRgb(200, 220, 240));
        const QString photoFile = home.filePath(QStringLiteral("photo.png"));
        QVERIFY(photo.save(photoFile));

        QProcess first;
        first.setProcessEnvironment(environment);
        first.start(m_editor, { photoFile });
        QVERIFY(first.waitForStarted());
        QString firstWindow;
        const QRect window = mainWindowOf(first.processId(), &firstWindow);
        QVERIFY2(window.isValid(), "the editor's window did not show");
        // Without a window manager nothing gives the new window the keyboard; the photo decodes meanwhile.
        focus(firstWindow);
        QVERIFY2(titleShows(firstWindow, QStringLiteral("photo.png")), "the photo never showed");
        QVERIFY2(choose(first.processId(), window.topLeft(), m_point), "Tool > Point could not be chosen");
        const QPoint from = window.center();
        xdotool({ "mousemove", QString::number(from.x()), QString::number(from.y()), "mousedown", "1" });
        for (int step = 1; step <= 10; ++step)
            xdotool({ "mousemove", QString::number(from.x() + step * 20), QString::number(from.y() + step * 8) });
        xdotool({ "mouseup", "1" });

        QVERIFY2(QTest::qWaitFor([&] { return !recoveryFiles(recovery).isEmpty(); }, 30000), "no snapshot was written");
        const QStringList snapshots = recoveryFiles(recovery);
        QCOMPARE(snapshots.size(), 1);
        const RecoveryEntry entry = RecoveryStore::readEntry(QDir(recovery).filePath(snapshots.first()));
        QCOMPARE(entry.fileName, photoFile);
        const QImage drawn = RecoveryStore::loadImage(entry, DecodeBudget::defaults());
        QCOMPARE(drawn.size(), photo.size());
        const int stroke = differingPixels(drawn, photo);
        QVERIFY2(stroke > 100, qPrintable(QString::number(stroke)));

        first.kill();
        QVERIFY(first.state() == QProcess::NotRunning || first.waitForFinished(10000));
        QCOMPARE(first.exitStatus(), QProcess::CrashExit);
        QCOMPARE(recoveryFiles(recovery).size(), 1);

        // The next start offers the work; Restore is the default button.
        QProcess second;
        second.setProcessEnvironment(environment);
        second.start(m_editor, QStringList());
        QVERIFY(second.waitForStarted());
        QString dialog;
        const bool offered = QTest::qWaitFor(
            [&] {
                dialog = windowNamed(second.processId(), QStringLiteral("Recover unsaved work"));
                return !dialog.isEmpty();
            },
            30000);
        QVERIFY2(offered,
            qPrintable(QStringLiteral("no recovery dialog; the folder holds %1; the editor said: %2")
                           .arg(QDir(recovery).entryList(QDir::Files).join(QLatin1Char(' ')),
                               QString::fromLocal8Bit(second.readAllStandardError()))));
        // The dialog takes the keys once it has the focus.
        focus(dialog);
        xdotool({ "key", "Return" });
        QVERIFY2(QTest::qWaitFor([&] { return !visibleWindows(second.processId()).contains(dialog); }, 10000),
            "the recovery dialog stayed");
        QString mainWindow;
        QVERIFY(mainWindowOf(second.processId(), &mainWindow).isValid());
        // The restored document is modified and keeps its file name: Save writes it there.
        // Without a window manager nobody hands the keyboard back to the main window once the dialog is gone.
        focus(mainWindow);
        QVERIFY2(titleShows(mainWindow, QStringLiteral("photo.png")), "the restored document never showed");
        xdotool({ "key", "ctrl+s" });
        QImage saved;
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         saved = QImage(photoFile).convertToFormat(QImage::Format_RGB32);
                         return !saved.isNull() && differingPixels(saved, photo) > 0;
                     },
                     20000),
            "the restored work was not saved over the photo");
        QCOMPARE_IMAGES(saved, drawn);

        // A clean exit leaves no recovery file and no lock behind.
        focus(mainWindow);
        xdotool({ "key", "ctrl+w" });
        // waitForFinished() answers false for a process that has already ended.
        QVERIFY(second.state() == QProcess::NotRunning || second.waitForFinished(30000));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        QCOMPARE(QDir(recovery).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    // Under a file-size limit the editor lives on: the recovery snapshot and the save fail with the system's
    // reason instead of the signal ending the process, and the file on disk stays as it was.
    void fileSizeLimitIsReportedNotFatal()
    {
        const QString prlimit = QStandardPaths::findExecutable(QStringLiteral("prlimit"));
        if (prlimit.isEmpty())
            QSKIP("prlimit is not installed");
        QTemporaryDir home;
        QVERIFY(home.isValid());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("QUILLMARK_NO_SPLASH"), QStringLiteral("1"));
        const QString recovery = home.filePath(QStringLiteral("data/Quillmark/quillmark/recovery"));

        // Noise, so that neither the snapshot nor the PNG fits under the limit.
        QImage photo(1800, 1400, QImage::Format_RGB32);
        QRandomGenerator random(7);
        for (int y = 0; y < photo.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(photo.scanLine(y));
            for (int x = 0; x < photo.width(); ++x)
                line[x] = 0xff000000u | (random.generate() & 0xffffffu);
        }
        const QString photoFile = home.filePath(QStringLiteral("photo.png"));
        QVERIFY(photo.save(photoFile));
        const QByteArray saved = contentsOf(photoFile);
        QVERIFY(saved.size() > 4 << 20);

        QProcess editor;
        editor.setProcessEnvironment(environment);
        editor.start(
            prlimit, { QStringLiteral("--fsize=%1").arg(fileSizeLimit), QStringLiteral("--"), m_editor, photoFile });
        QVERIFY(editor.waitForStarted());
        QString window;
        const QRect area = mainWindowOf(editor.processId(), &window);
        QVERIFY2(area.isValid(), "the editor's window did not show");
        focus(window);
        QVERIFY2(titleShows(window, QStringLiteral("photo.png")), "the photo never showed");
        QVERIFY2(choose(editor.processId(), area.topLeft(), m_point), "Tool > Point could not be chosen");
        const qint64 writtenBefore = bytesWrittenToFiles(editor.processId());
        QVERIFY(writtenBefore >= 0);
        const QPoint from = area.center();
        xdotool({ "mousemove", QString::number(from.x()), QString::number(from.y()), "mousedown", "1" });
        for (int step = 1; step <= 10; ++step)
            xdotool({ "mousemove", QString::number(from.x() + step * 20), QString::number(from.y() + step * 8) });
        xdotool({ "mouseup", "1" });

        // The snapshot follows three seconds after the stroke. Its temporary file takes what the limit allows,
        // then the next write fails: where the signal of that write were fatal, the editor would end at once.
        QVERIFY2(
            QTest::qWaitFor(
                [&] { return bytesWrittenToFiles(editor.processId()) - writtenBefore >= fileSizeLimit / 2; }, 30000),
            "no snapshot was attempted");
        QVERIFY2(!editor.waitForFinished(1000), "the editor ended");
        QCOMPARE(recoveryFiles(recovery), QStringList());

        // Save: the warning that it could not be saved shows, the file stays as it was.
        const int windows = visibleWindows(editor.processId()).size();
        focus(window);
        xdotool({ "key", "ctrl+s" });
        QVERIFY2(QTest::qWaitFor([&] { return visibleWindows(editor.processId()).size() > windows; }, 20000),
            "no warning showed");
        QCOMPARE(editor.state(), QProcess::Running);
        QVERIFY(contentsOf(photoFile) == saved);

        editor.kill();
        QVERIFY(editor.state() == QProcess::NotRunning || editor.waitForFinished(10000));
    }

private:
    QTemporaryDir m_dir;
    QString m_editor;
    MenuEntry m_point;
};

int main(int argc, char *argv[])
{
    QtApplication app(argc, argv);
    // The main window that shows where the menus are keeps its settings and recovery files out of the user's.
    QStandardPaths::setTestModeEnabled(true);
    TestRecoveryJourney test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_recoveryjourney.moc"
