/*
 * Checks which of two ini files SettingsLocation names for reading and for writing: the one beside
 * the program or the fallback in a configuration folder. Each test row builds its own temporary
 * tree, puts the files and permissions in place first, and only then constructs the location, as
 * the answer depends on what is on the disk. One test hands over both paths directly and varies
 * existence and permissions; the other goes through forExecutable() and varies the signs of an
 * installed copy. Both end by counting the files beside the program, so a probe file left there by
 * the query makes the row fail.
 */
#include "FilePermissionsEnforced.h"
#include "SettingsLocation.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Creates or truncates the file and reports success only when it opened and took some bytes. The
// QFile is closed by its destructor on return, so the content is on the disk before a caller
// changes permissions or asks for a location.
bool writeFile(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::WriteOnly) && file.write("[General]\n") > 0;
}
}

class TestSettingsLocation : public QObject {
    Q_OBJECT

private slots:
    void chooses_data()
    {
        QTest::addColumn<bool>("besideExists");
        // Has an effect only together with besideExists: the rows without a file carry true here
        // and the test does not look at it.
        QTest::addColumn<bool>("besideWritable");
        QTest::addColumn<bool>("folderWritable");
        QTest::addColumn<bool>("fallbackExists");
        QTest::addColumn<QString>("read");
        QTest::addColumn<QString>("write");

        const QString beside = QStringLiteral("beside");
        const QString fallback = QStringLiteral("fallback");
        QTest::newRow("first start") << false << true << true << false << beside << beside;
        QTest::newRow("writable file") << true << true << true << false << beside << beside;
        QTest::newRow("writable file, stale fallback") << true << true << true << true << beside << beside;
        // A file that cannot be written is still read, until the user's folder holds what was saved since.
        QTest::newRow("read-only file") << true << false << true << false << beside << fallback;
        // Differs from the row before only in the existing fallback, and that alone moves reading
        // away from a file that is still readable.
        QTest::newRow("read-only file, saved since") << true << false << true << true << fallback << fallback;
        // The settings are written into the file itself when its folder takes no new files.
        QTest::newRow("read-only folder, writable file") << true << true << false << false << beside << beside;
        QTest::newRow("read-only folder and file") << true << false << false << false << beside << fallback;
        // Neither file exists and none can be created beside the program, so even reading names
        // the fallback, which is not there yet.
        QTest::newRow("read-only folder, no file") << false << true << false << false << fallback << fallback;
        QTest::newRow("read-only folder, saved since") << false << true << false << true << fallback << fallback;
    }
    void chooses()
    {
        QFETCH(bool, besideExists);
        QFETCH(bool, besideWritable);
        QFETCH(bool, folderWritable);
        QFETCH(bool, fallbackExists);
        QFETCH(QString, read);
        QFETCH(QString, write);

        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // Both folders lie in the temporary folder, side by side, so locking one leaves the other
        // writable.
        const QString program = dir.filePath(QStringLiteral("program"));
        const QString config = dir.filePath(QStringLiteral("config"));
        QVERIFY(QDir().mkpath(program) && QDir().mkpath(config));
        const QString besideFile = program + QStringLiteral("/quillmark.ini");
        const QString fallbackFile = config + QStringLiteral("/quillmark.ini");
        if (besideExists) {
            QVERIFY(writeFile(besideFile));
            if (!besideWritable)
                QVERIFY(QFile::setPermissions(besideFile, QFileDevice::ReadOwner));
        }
        if (fallbackExists)
            QVERIFY(writeFile(fallbackFile));
        // Comes after the file is written, because a folder without write permission takes no new
        // entries. ExeOwner stays set, since without it a file inside could not be reached at all.
        if (!folderWritable)
            QVERIFY(QFile::setPermissions(program, QFileDevice::ReadOwner | QFileDevice::ExeOwner));

        // From here on the local name writeFile hides the helper function, so files have to be
        // created above this line. Both strings stand outside the block because they are compared
        // after it has ended.
        QString readFile;
        QString writeFile;
        {
            FilePermissionsEnforced enforced;
            // Where the permissions are not enforced the read-only rows would prove nothing, so
            // the run fails here instead of comparing names.
            QVERIFY(enforced.isActive());
            const SettingsLocation location(besideFile, fallbackFile);
            readFile = location.readFileName();
            writeFile = location.writeFileName();
        }
        // Write permission returns before the comparisons: a failing QCOMPARE leaves the function
        // at once, and QTemporaryDir could not remove the files from a locked folder.
        QFile::setPermissions(program, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QCOMPARE(readFile, read == QLatin1String("beside") ? besideFile : fallbackFile);
        QCOMPARE(writeFile, write == QLatin1String("beside") ? besideFile : fallbackFile);
        // Asking leaves nothing behind.
        QCOMPARE(QDir(program).entryList(QDir::Files | QDir::Hidden).size(), besideExists ? 1 : 0);
    }

    void installedCopy_data()
    {
        // The folder of the executable, relative to the temporary prefix.
        QTest::addColumn<QString>("folder");
        QTest::addColumn<bool>("desktopEntry");
        QTest::addColumn<bool>("besideExists");
        QTest::addColumn<bool>("fallbackExists");
        QTest::addColumn<bool>("installed");
        QTest::addColumn<QString>("read");
        QTest::addColumn<QString>("write");

        const QString beside = QStringLiteral("beside");
        const QString fallback = QStringLiteral("fallback");
        // Under a prefix, as the install lays it out: never into bin/, which other programs share.
        QTest::newRow("installed, first start") << "bin" << true << false << false << true << fallback << fallback;
        QTest::newRow("installed, saved before") << "bin" << true << false << true << true << fallback << fallback;
        // An earlier version wrote beside the installed executable: read once, then kept in the user's folder.
        QTest::newRow("installed, left in bin by an earlier version")
            << "bin" << true << true << false << true << beside << fallback;
        QTest::newRow("installed, left in bin and saved since")
            << "bin" << true << true << true << true << fallback << fallback;
        // Where it was built: beside the executable, as always.
        QTest::newRow("build folder") << "build" << false << false << false << false << beside << beside;
        QTest::newRow("build folder with its file") << "build" << false << true << true << false << beside << beside;
        // This row and the libexec one each take away one of the two signs, the folder name or the
        // desktop entry. Either one alone must not count as installed.
        QTest::newRow("build folder named bin") << "bin" << false << false << false << false << beside << beside;
        QTest::newRow("desktop entry beside another folder")
            << "libexec" << true << false << false << false << beside << beside;
    }
    void installedCopy()
    {
        QFETCH(QString, folder);
        QFETCH(bool, desktopEntry);
        QFETCH(bool, besideExists);
        QFETCH(bool, fallbackExists);
        QFETCH(bool, installed);
        QFETCH(QString, read);
        QFETCH(QString, write);

        QTemporaryDir prefix;
        QVERIFY(prefix.isValid());
        const QString program = prefix.filePath(folder);
        // The user's folder is placed under the prefix too, so the real configuration of whoever
        // runs the test is not involved.
        const QString config = prefix.filePath(QStringLiteral("home/.config/quillmark"));
        QVERIFY(QDir().mkpath(program) && QDir().mkpath(config));
        if (desktopEntry) {
            QVERIFY(QDir().mkpath(prefix.filePath(QStringLiteral("share/applications"))));
            // Lies in share/applications next to the program folder, as in prefix/bin and
            // prefix/share. The file is closed at the end of this block, before the location is
            // worked out.
            QFile entry(prefix.filePath(QStringLiteral("share/applications/org.quillmark.Quillmark.desktop")));
            QVERIFY(entry.open(QIODevice::WriteOnly) && entry.write("[Desktop Entry]\n") > 0);
        }
        const QString besideFile = program + QStringLiteral("/quillmark.ini");
        const QString fallbackFile = config + QStringLiteral("/quillmark.ini");
        if (besideExists)
            QVERIFY(writeFile(besideFile));
        if (fallbackExists)
            QVERIFY(writeFile(fallbackFile));

        const SettingsLocation location
            = SettingsLocation::forExecutable(program, QStringLiteral("quillmark.ini"), config);
        // The static query and the constructed object have to agree on the same folder.
        QCOMPARE(SettingsLocation::isInstalled(program), installed);
        QCOMPARE(location.installed(), installed);
        QCOMPARE(location.readFileName(), read == QLatin1String("beside") ? besideFile : fallbackFile);
        QCOMPARE(location.writeFileName(), write == QLatin1String("beside") ? besideFile : fallbackFile);
        // Asking leaves nothing behind.
        QCOMPARE(QDir(program).entryList(QDir::Files | QDir::Hidden).size(), besideExists ? 1 : 0);
    }
};

// Runs on a QCoreApplication, so no display is needed; nothing here creates a window.
QTEST_GUILESS_MAIN(TestSettingsLocation)
#include "tst_settingslocation.moc"
