/*
 * Tests the list of recent files on its own, without a main window: its order and limit, how names
 * are reduced to one entry per file, how it is stored, and the menu built from it. The tests work
 * on real files in one temporary folder, since the list takes in existing files. Most add names,
 * then compare files() with the expected order and count the changed signals. The menu test
 * connects that signal to rebuildMenu() itself.
 */
#include "RecentFiles.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

class TestRecentFiles : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void keepsEightNewestFirst();
    void oneEntryPerFile_data();
    void oneEntryPerFile();
    void skipsWhatIsNoFile_data();
    void skipsWhatIsNoFile();
    void settingsRoundTrip();
    void readingSkipsGoneFilesAndKeepsTheNewest();
    void menuFollowsTheList();

private:
    /// A file of the test folder, created on first use; its canonical name.
    QString file(const QString &name);

    // Shared by all tests and data rows, so files made by one are still there for the next. The
    // names gone.png and nowhere.png must stay unused, as tests rely on their absence.
    QTemporaryDir m_dir;
    QString m_startFolder;
};

void TestRecentFiles::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_startFolder = QDir::currentPath();
    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("sub/deeper")));
}

// Runs after every test and data row, even one that failed halfway, so the folder changed in
// oneEntryPerFile() does not leak into the next.
void TestRecentFiles::cleanup() { QDir::setCurrent(m_startFolder); }

// The canonical name matters because the list stores that form: were the temporary folder reached
// through a link, a plain path would not compare equal. An existing file is left as it is; a
// failure gives an empty string.
QString TestRecentFiles::file(const QString &name)
{
    const QString fileName = m_dir.filePath(name);
    QFile file(fileName);
    if (!file.exists() && (!file.open(QIODevice::WriteOnly) || file.write("x") != 1))
        return QString();
    return QFileInfo(fileName).canonicalFilePath();
}

void TestRecentFiles::keepsEightNewestFirst()
{
    RecentFiles recent;
    QSignalSpy changed(&recent, &RecentFiles::changed);
    QStringList added;
    for (int i = 1; i <= 9; ++i) {
        added.append(file(QStringLiteral("keep%1.png").arg(i)));
        QVERIFY(!added.last().isEmpty());
        recent.add(added.last());
    }
    // Nine files for eight places: keep1 drops out, leaving keep9 down to keep2.
    QStringList newestFirst = added.mid(1);
    std::reverse(newestFirst.begin(), newestFirst.end());
    QCOMPARE(RecentFiles::limit, 8);
    QCOMPARE(recent.files(), newestFirst);
    QCOMPARE(changed.size(), 9);
    QCOMPARE(changed.last().at(0).toStringList(), newestFirst);

    // A listed file keeps its place, and nothing is announced.
    recent.add(added.at(4));
    QCOMPARE(recent.files(), newestFirst);
    QCOMPARE(changed.size(), 9);

    // The file pushed out comes back at the top.
    recent.add(added.at(0));
    QCOMPARE(recent.files().constFirst(), added.at(0));
    QCOMPARE(recent.files().size(), 8);
    // With keep1 back on top, keep2 is now the oldest and has to go.
    QVERIFY(!recent.files().contains(added.at(1)));

    recent.clear();
    QVERIFY(recent.isEmpty());
    // Nine adds, the return of keep1 and this clear make 11; clearing the empty list again adds
    // none.
    QCOMPARE(changed.size(), 11);
    recent.clear();
    QCOMPARE(changed.size(), 11);
}

void TestRecentFiles::oneEntryPerFile_data()
{
    QTest::addColumn<QString>("otherName");
    // An empty folder stands for the test folder itself. A %1 in otherName is replaced by that
    // folder's path when the row runs, which makes the name absolute.
    QTest::addColumn<QString>("currentFolder");

    QTest::newRow("relative") << QStringLiteral("same.png") << QString();
    QTest::newRow("dot") << QStringLiteral("./same.png") << QString();
    QTest::newRow("from a subfolder") << QStringLiteral("../../same.png") << QStringLiteral("sub/deeper");
    QTest::newRow("dot-dot inside") << QStringLiteral("%1/sub/../same.png") << QString();
    QTest::newRow("link") << QStringLiteral("%1/link.png") << QString();
    QTest::newRow("doubled slash") << QStringLiteral("%1//same.png") << QString();
}

void TestRecentFiles::oneEntryPerFile()
{
    QFETCH(QString, otherName);
    QFETCH(QString, currentFolder);
    const QString same = file(QStringLiteral("same.png"));
    QVERIFY(!same.isEmpty());
    const QString link = m_dir.filePath(QStringLiteral("link.png"));
    // The link outlives the row that made it, so later rows must accept it as already there.
    QVERIFY(QFile::exists(link) || QFile::link(same, link));

    RecentFiles recent;
    recent.add(same);
    // Has to come before the name is used, because relative names are resolved against the current
    // folder.
    QVERIFY(QDir::setCurrent(currentFolder.isEmpty() ? m_dir.path() : m_dir.filePath(currentFolder)));
    const QString name = otherName.contains(QLatin1String("%1")) ? otherName.arg(m_dir.path()) : otherName;
    // Guards against a false pass: a name that reaches no file would be skipped by add(), and the
    // list would still hold just the one expected entry.
    QVERIFY(QFileInfo(name).isFile());
    recent.add(name);
    QCOMPARE(recent.files(), QStringList { same });

    // Listed under its canonical name, whatever name it came by.
    RecentFiles byOtherName;
    byOtherName.add(name);
    QCOMPARE(byOtherName.files(), QStringList { same });
    QCOMPARE(RecentFiles::canonicalName(name), same);
}

void TestRecentFiles::skipsWhatIsNoFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("empty") << QString();
    QTest::newRow("missing") << QStringLiteral("gone.png");
    QTest::newRow("folder") << QStringLiteral("sub");
    QTest::newRow("dangling link") << QStringLiteral("dangling.png");
}

void TestRecentFiles::skipsWhatIsNoFile()
{
    QFETCH(QString, name);
    const QString dangling = m_dir.filePath(QStringLiteral("dangling.png"));
    // exists() follows links and would answer false for a dangling one, so a second row would try
    // to create it again; isSymLink() looks at the link itself.
    QVERIFY(QFileInfo(dangling).isSymLink() || QFile::link(m_dir.filePath(QStringLiteral("nowhere.png")), dangling));
    RecentFiles recent;
    const QString listed = file(QStringLiteral("listed.png"));
    recent.add(listed);
    QSignalSpy changed(&recent, &RecentFiles::changed);
    // An empty name is passed on as it is, since joining it to the folder would test the folder
    // instead.
    recent.add(name.isEmpty() ? name : m_dir.filePath(name));
    QCOMPARE(recent.files(), QStringList { listed });
    QCOMPARE(changed.size(), 0);
}

void TestRecentFiles::settingsRoundTrip()
{
    const QString ini = m_dir.filePath(QStringLiteral("roundtrip.ini"));
    const QStringList oldestFirst { file(QStringLiteral("a.png")), file(QStringLiteral("b.png")),
        file(QStringLiteral("c.png")) };
    {
        RecentFiles recent;
        for (const QString &name : oldestFirst)
            recent.add(name);
        // Destroyed at the end of this block, which writes pending changes out before the file is
        // opened again below.
        QSettings settings(ini, QSettings::IniFormat);
        recent.write(settings);
    }
    QSettings settings(ini, QSettings::IniFormat);
    QCOMPARE(settings.childKeys(), QStringList { QStringLiteral("RecentList") });
    QCOMPARE(settings.value(QStringLiteral("RecentList")).toStringList(), oldestFirst);

    RecentFiles read;
    QSignalSpy changed(&read, &RecentFiles::changed);
    read.read(settings);
    QCOMPARE(read.files(), (QStringList { oldestFirst.at(2), oldestFirst.at(1), oldestFirst.at(0) }));
    // Three entries are read but announced once, as a whole.
    QCOMPARE(changed.size(), 1);

    // An empty list is written as one, so that a cleared menu stays cleared at the next start.
    read.clear();
    read.write(settings);
    settings.sync();
    QVERIFY(settings.contains(QStringLiteral("RecentList")));
    QVERIFY(settings.value(QStringLiteral("RecentList")).toStringList().isEmpty());
    RecentFiles none;
    QSignalSpy noneChanged(&none, &RecentFiles::changed);
    none.read(settings);
    QVERIFY(none.isEmpty());
    QCOMPARE(noneChanged.size(), 0);
}

void TestRecentFiles::readingSkipsGoneFilesAndKeepsTheNewest()
{
    QStringList stored { m_dir.filePath(QStringLiteral("gone.png")), m_dir.filePath(QStringLiteral("sub")) };
    for (int i = 1; i <= 10; ++i)
        stored.append(file(QStringLiteral("stored%1.png").arg(i)));
    stored.append(stored.at(5)); // listed twice: keeps its first place
    QSettings settings(m_dir.filePath(QStringLiteral("stored.ini")), QSettings::IniFormat);
    settings.setValue(QStringLiteral("RecentList"), stored);

    RecentFiles recent;
    recent.read(settings);
    // Indexes 0 and 1 are the missing file and the folder, 2 to 11 are stored1 to stored10, and 12
    // repeats stored4 from index 5. The ten usable entries exceed the limit, so the newest eight
    // remain: indexes 4 to 11, stored3 to stored10. Had the repeat counted as newer, stored4 would
    // come first after the reversal.
    QStringList expected = stored.mid(4, 8);
    std::reverse(expected.begin(), expected.end());
    QCOMPARE(recent.files(), expected);

    // An entry whose file has gone since stays listed.
    QVERIFY(QFile::remove(expected.at(3)));
    QCOMPARE(recent.files(), expected);
}

void TestRecentFiles::menuFollowsTheList()
{
    RecentFiles recent;
    QMenu menu;
    // The menu is the connection's context, so the connection ends with the menu and the lambda
    // cannot run on a destroyed one.
    connect(&recent, &RecentFiles::changed, &menu, [&] { recent.rebuildMenu(&menu); });
    QSignalSpy chosen(&recent, &RecentFiles::fileChosen);
    // An action someone else added to the menu is removed but not deleted.
    QAction foreign(QStringLiteral("foreign"));
    menu.addAction(&foreign);
    recent.rebuildMenu(&menu);
    QVERIFY(menu.actions().isEmpty());

    const QString first = file(QStringLiteral("first.png"));
    const QString second = file(QStringLiteral("second.png"));
    recent.add(first);
    recent.add(second);
    // Fetched after the last add, because each rebuild replaces the actions and older pointers go
    // stale.
    QList<QAction *> entries = menu.actions();
    QCOMPARE(entries.size(), 4);
    QCOMPARE(entries.at(0)->text(), second);
    QCOMPARE(entries.at(1)->text(), first);
    QVERIFY(entries.at(2)->isSeparator());
    QCOMPARE(entries.at(3)->text(), QStringLiteral("Clear menu"));
    QVERIFY(entries.at(3)->shortcut().isEmpty());

    entries.at(1)->trigger();
    QCOMPARE(chosen.size(), 1);
    QCOMPARE(chosen.at(0).at(0).toString(), first);

    // Triggered from inside its own signal, "Clear menu" survives until the event loop deletes it.
    QPointer<QAction> clearAction = entries.at(3);
    clearAction->trigger();
    QVERIFY(recent.isEmpty());
    QVERIFY(menu.actions().isEmpty());
    QVERIFY(clearAction);
    // No event loop runs here, so the deferred deletions are carried out by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!clearAction);

    recent.add(first);
    entries = menu.actions();
    QCOMPARE(entries.size(), 3);
    QCOMPARE(entries.at(0)->text(), first);
    QVERIFY(entries.at(1)->isSeparator());
    QCOMPARE(entries.at(2)->text(), QStringLiteral("Clear menu"));
    // Replaced entries are deleted, not left piling up under the menu.
    QList<QAction *> owned = menu.findChildren<QAction *>();
    // The menu's own action is a child of it too and is no entry.
    owned.removeOne(menu.menuAction());
    QCOMPARE(owned.size(), 3);
}

QTEST_MAIN(TestRecentFiles)
#include "tst_recentfiles.moc"
