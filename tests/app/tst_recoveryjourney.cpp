// The editor itself, started as a user starts it: a stroke survives the process being killed outright, comes
// back through the recovery dialog at the next start, and is saved pixel for pixel. Drives the editor through
// the X server with xdotool.

#include "DecodeBudget.h"
#include "ImageCompare.h"
#include "RecoveryStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

QString xdotool(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    if (!process.waitForFinished(10000))
        return QString();
    return QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
}

// The largest visible window of the process, once it shows; its X id goes to `id`.
QRect mainWindowOf(qint64 pid, QString *id = nullptr)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 30000) {
        QRect largest;
        const QStringList ids
            = xdotool({ "search", "--onlyvisible", "--pid", QString::number(pid) }).split('\n', Qt::SkipEmptyParts);
        for (const QString &window : ids) {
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
            if (geometry.width() * geometry.height() > largest.width() * largest.height()) {
                largest = geometry;
                if (id)
                    *id = window;
            }
        }
        if (largest.width() > 300)
            return largest;
        QTest::qWait(200);
    }
    return QRect();
}

QStringList recoveryFiles(const QString &folder)
{
    return QDir(folder).entryList({ QStringLiteral("*.qmrecovery") }, QDir::Files);
}

QStringList visibleWindows(qint64 pid)
{
    return xdotool({ "search", "--onlyvisible", "--pid", QString::number(pid) }).split('\n', Qt::SkipEmptyParts);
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
        xdotool({ "windowfocus", firstWindow });
        QTest::qWait(2500);
        // Tool > Point, through the menu bar's keyboard navigation.
        xdotool({ "key", "--delay", "150", "alt", "Right", "Right", "Right", "Down", "Down", "Return" });
        QTest::qWait(500);
        const QPoint from = window.center();
        xdotool({ "mousemove", QString::number(from.x()), QString::number(from.y()), "mousedown", "1" });
        for (int step = 1; step <= 10; ++step)
            xdotool({ "mousemove", QString::number(from.x() + step * 20), QString::number(from.y() + step * 8) });
        xdotool({ "mouseup", "1" });

        QElapsedTimer clock;
        clock.start();
        while (recoveryFiles(recovery).isEmpty() && clock.elapsed() < 30000)
            QTest::qWait(100);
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
        clock.restart();
        QString dialog;
        while (dialog.isEmpty() && clock.elapsed() < 30000) {
            dialog = xdotool({ "search", "--onlyvisible", "--pid", QString::number(second.processId()), "--name",
                "Recover unsaved work" });
            QTest::qWait(200);
        }
        QVERIFY2(!dialog.isEmpty(),
            qPrintable(QStringLiteral("no recovery dialog; the folder holds %1; the editor said: %2")
                           .arg(QDir(recovery).entryList(QDir::Files).join(QLatin1Char(' ')),
                               QString::fromLocal8Bit(second.readAllStandardError()))));
        QTest::qWait(500);
        // The dialog has the keyboard as it opens.
        xdotool({ "key", "Return" });
        QString mainWindow;
        QVERIFY(mainWindowOf(second.processId(), &mainWindow).isValid());
        QTest::qWait(1500);
        // The restored document is modified and keeps its file name: Save writes it there.
        // Without a window manager nobody hands the keyboard back to the main window once the dialog is gone.
        xdotool({ "windowfocus", mainWindow });
        QTest::qWait(300);
        xdotool({ "key", "ctrl+s" });
        QImage saved;
        clock.restart();
        while (clock.elapsed() < 20000) {
            QTest::qWait(200);
            saved = QImage(photoFile).convertToFormat(QImage::Format_RGB32);
            if (!saved.isNull() && differingPixels(saved, photo) > 0)
                break;
        }
        QCOMPARE_IMAGES(saved, drawn);

        // A clean exit leaves no recovery file and no lock behind.
        xdotool({ "windowfocus", mainWindow });
        QTest::qWait(300);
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
        editor.start(prlimit, { QStringLiteral("--fsize=1048576"), QStringLiteral("--"), m_editor, photoFile });
        QVERIFY(editor.waitForStarted());
        QString window;
        const QRect area = mainWindowOf(editor.processId(), &window);
        QVERIFY2(area.isValid(), "the editor's window did not show");
        xdotool({ "windowfocus", window });
        QTest::qWait(2500);
        xdotool({ "key", "--delay", "150", "alt", "Right", "Right", "Right", "Down", "Down", "Return" });
        QTest::qWait(500);
        const QPoint from = area.center();
        xdotool({ "mousemove", QString::number(from.x()), QString::number(from.y()), "mousedown", "1" });
        for (int step = 1; step <= 10; ++step)
            xdotool({ "mousemove", QString::number(from.x() + step * 20), QString::number(from.y() + step * 8) });
        xdotool({ "mouseup", "1" });

        // The snapshot follows three seconds after the stroke; it cannot be written.
        QTest::qWait(8000);
        QCOMPARE(editor.state(), QProcess::Running);
        QCOMPARE(recoveryFiles(recovery), QStringList());

        // Save: the warning that it could not be saved shows, the file stays as it was.
        const int windows = visibleWindows(editor.processId()).size();
        xdotool({ "windowfocus", window });
        QTest::qWait(300);
        xdotool({ "key", "ctrl+s" });
        QElapsedTimer clock;
        clock.start();
        while (visibleWindows(editor.processId()).size() <= windows && clock.elapsed() < 20000)
            QTest::qWait(200);
        QVERIFY2(visibleWindows(editor.processId()).size() > windows, "no warning showed");
        QCOMPARE(editor.state(), QProcess::Running);
        QVERIFY(contentsOf(photoFile) == saved);

        editor.kill();
        QVERIFY(editor.state() == QProcess::NotRunning || editor.waitForFinished(10000));
    }

private:
    QString m_editor;
};

QTEST_GUILESS_MAIN(TestRecoveryJourney)
#include "tst_recoveryjourney.moc"
