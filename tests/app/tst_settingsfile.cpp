// The settings file: what is written at the end of a run and read at the next start.

#include "FilePermissionsEnforced.h"
#include "MainWindowFixture.h"
#include "QtApplication.h"

#include <QMenu>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QToolButton>
#include <QtTest>

using SettingsEntries = QList<QPair<QString, QVariant>>;
Q_DECLARE_METATYPE(SettingsEntries)

class TestSettingsFile : public MainWindowFixture {
    Q_OBJECT

private slots:
    void settingsRoundTrip();
    void missingOrInvalidKeysKeepDefaults_data();
    void missingOrInvalidKeysKeepDefaults();
    void cellSizeFromSettingsIsClamped_data();
    void cellSizeFromSettingsIsClamped();
    void savedGeometryIsRestored();
    void geometryFromALargerScreenFitsThisOne();
    void readOnlySettingsAreRead();
};

void TestSettingsFile::settingsRoundTrip()
{
    const QStringList files { m_dir.filePath(QStringLiteral("rgb.png")), m_dir.filePath(QStringLiteral("argb.png")),
        m_dir.filePath(QStringLiteral("picture.bmp")) };
    QVERIFY(showWindow());
    for (const QString &file : files)
        m_window->openFile(file);
    QtApplication *app = QtApplication::instance();
    app->selectColor1 = QColor(1, 2, 3);
    app->selectColor2 = QColor(4, 5, 6);
    app->transparentColor1 = QColor(7, 8, 9);
    app->transparentColor2 = QColor(10, 11, 12);
    app->transparentDimension = 5;
    m_window.reset();

    {
        QSettings settings(QtApplication::settingsFileName(), QSettings::IniFormat);
        QStringList keys = settings.childKeys();
        keys.sort();
        const QStringList expectedKeys { QStringLiteral("DockWidgetBrushGeometry"),
            QStringLiteral("DockWidgetFontGeometry"), QStringLiteral("DockWidgetPenGeometry"),
            QStringLiteral("RecentList"), QStringLiteral("SelectColor1"), QStringLiteral("SelectColor2"),
            QStringLiteral("TransparentColor1"), QStringLiteral("TransparentColor2"),
            QStringLiteral("TransparentDimension"), QStringLiteral("WindowGeometry"), QStringLiteral("WindowState") };
        QCOMPARE(keys, expectedKeys);
        QCOMPARE(settings.childGroups(), QStringList());
        // Oldest first.
        QCOMPARE(settings.value(QStringLiteral("RecentList")).toStringList(), files);
        QCOMPARE(settings.value(QStringLiteral("TransparentColor2")).value<QColor>(), QColor(10, 11, 12));
        QVERIFY(!settings.value(QStringLiteral("WindowState")).toByteArray().isEmpty());
    }

    resetApplicationValues();
    QVERIFY(showWindow());
    QCOMPARE(m_window->recentFiles(), (QStringList { files.at(2), files.at(1), files.at(0) }));
    QCOMPARE(app->selectColor1, QColor(1, 2, 3));
    QCOMPARE(app->selectColor2, QColor(4, 5, 6));
    QCOMPARE(app->transparentColor1, QColor(7, 8, 9));
    QCOMPARE(app->transparentColor2, QColor(10, 11, 12));
    QCOMPARE(app->transparentDimension, 5);
    QVERIFY(m_window->recentMenu()->isEnabled());
    QVERIFY(m_window->recentButton()->isEnabled());
}

void TestSettingsFile::missingOrInvalidKeysKeepDefaults_data()
{
    QTest::addColumn<SettingsEntries>("entries");
    QTest::addColumn<QColor>("selectColor2");
    QTest::addColumn<int>("dimension");
    // A user who adds one limit to an empty file, as the README invites.
    QTest::newRow("only OpenMaxPixels") << SettingsEntries { { QStringLiteral("OpenMaxPixels"), 50000000 } }
                                        << QColor(Qt::blue) << 2;
    QTest::newRow("values that name nothing")
        << SettingsEntries { { QStringLiteral("SelectColor1"), QStringLiteral("banana") },
               { QStringLiteral("SelectColor2"), QColor() }, { QStringLiteral("TransparentColor1"), QString() },
               { QStringLiteral("TransparentColor2"), QStringLiteral("#12345") },
               { QStringLiteral("TransparentDimension"), QStringLiteral("wide") } }
        << QColor(Qt::blue) << 2;
    QTest::newRow("some keys valid") << SettingsEntries { { QStringLiteral("SelectColor2"), QColor(9, 8, 7) },
        { QStringLiteral("TransparentDimension"), 6 } }
                                     << QColor(9, 8, 7) << 6;
}

// What is missing or names no value keeps its default, so the grid and the selections stay visible; the file
// written at the end holds valid values only.
void TestSettingsFile::missingOrInvalidKeysKeepDefaults()
{
    QFETCH(SettingsEntries, entries);
    QFETCH(QColor, selectColor2);
    QFETCH(int, dimension);
    const QString rgb = m_dir.filePath(QStringLiteral("rgb.png"));
    {
        QSettings settings(QtApplication::settingsFileName(), QSettings::IniFormat);
        for (const auto &entry : entries)
            settings.setValue(entry.first, entry.second);
        // A listed file that has gone is skipped.
        settings.setValue(QStringLiteral("RecentList"),
            QStringList { m_dir.filePath(QStringLiteral("gone.png")), rgb, m_dir.filePath(QStringLiteral("folder")) });
    }
    // Values that no earlier read could have left behind.
    QtApplication *app = QtApplication::instance();
    app->selectColor1 = app->selectColor2 = app->transparentColor1 = app->transparentColor2 = QColor(1, 1, 1);
    app->transparentDimension = 50;

    QVERIFY(showWindow());
    QCOMPARE(app->selectColor1, QColor(Qt::black));
    QCOMPARE(app->selectColor2, selectColor2);
    QCOMPARE(app->transparentColor1, QColor(Qt::gray));
    QCOMPARE(app->transparentColor2, QColor(Qt::darkGray));
    QCOMPARE(app->transparentDimension, dimension);
    QCOMPARE(m_window->recentFiles(), QStringList { rgb });
    // No geometry to restore: the first-show placement applies.
    QVERIFY(m_window->isMaximized());

    m_window.reset();
    const QSettings written(QtApplication::settingsFileName(), QSettings::IniFormat);
    QCOMPARE(written.value(QStringLiteral("SelectColor1")).value<QColor>(), QColor(Qt::black));
    QCOMPARE(written.value(QStringLiteral("SelectColor2")).value<QColor>(), selectColor2);
    QCOMPARE(written.value(QStringLiteral("TransparentColor1")).value<QColor>(), QColor(Qt::gray));
    QCOMPARE(written.value(QStringLiteral("TransparentColor2")).value<QColor>(), QColor(Qt::darkGray));
    QCOMPARE(written.value(QStringLiteral("TransparentDimension")).toString(), QString::number(dimension));
    // Keys the display settings do not own stay as the user wrote them.
    for (const auto &entry : entries)
        if (entry.first.startsWith(QLatin1String("Open")))
            QCOMPARE(written.value(entry.first), QVariant(entry.second.toString()));
}

void TestSettingsFile::cellSizeFromSettingsIsClamped_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<int>("read");
    QTest::newRow("in range") << QVariant(37) << 37;
    QTest::newRow("5000 mm") << QVariant(5000) << 100;
    QTest::newRow("near 2^31") << QVariant(2147483000) << 100;
    QTest::newRow("negative") << QVariant(-4) << 0;
    QTest::newRow("not a number keeps the default") << QVariant(QStringLiteral("wide")) << 2;
}

void TestSettingsFile::cellSizeFromSettingsIsClamped()
{
    QFETCH(QVariant, stored);
    QFETCH(int, read);
    {
        QSettings settings(QtApplication::settingsFileName(), QSettings::IniFormat);
        settings.setValue(QStringLiteral("TransparentDimension"), stored);
    }
    QVERIFY(showWindow());
    QCOMPARE(QtApplication::instance()->transparentDimension, read);
}

void TestSettingsFile::savedGeometryIsRestored()
{
    const QRect saved(130, 70, 1000, 700);
    QVERIFY(showWindow());
    m_window->setGeometry(saved);
    QTRY_COMPARE(m_window->geometry(), saved);
    m_window.reset();
    QVERIFY(showWindow());
    QCOMPARE(m_window->geometry(), saved);
    m_window.reset();

    // A saved geometry that happens to be the one the window has before its first show is still restored. The
    // window cannot be shorter than its stacked docks, of fixed height, ask for.
    const QRect preset(200, 150, 800, 720);
    m_window = std::make_unique<MainWindow>();
    m_window->setGeometry(preset);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    QCOMPARE(m_window->geometry(), saved);
    m_window->setGeometry(preset);
    QTRY_COMPARE(m_window->geometry(), preset);
    m_window.reset();
    m_window = std::make_unique<MainWindow>();
    m_window->setGeometry(preset);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    QCOMPARE(m_window->geometry(), preset);
}

void TestSettingsFile::geometryFromALargerScreenFitsThisOne()
{
    // Saved on a larger screen (a monitor since unplugged): the window must not reach past this one, where its
    // status bar and lower edge could not be reached.
    QVERIFY(showWindow());
    const QRect available = m_window->screen()->availableGeometry();
    const QRect saved(available.left() + 100, available.top() + 80, available.width() + 300, available.height() + 200);
    m_window->setGeometry(saved);
    QTRY_COMPARE(m_window->geometry(), saved);
    m_window.reset();
    QVERIFY(showWindow());
    QVERIFY2(available.contains(m_window->frameGeometry()),
        qPrintable(QStringLiteral("%1,%2 %3x%4")
                       .arg(m_window->frameGeometry().x())
                       .arg(m_window->frameGeometry().y())
                       .arg(m_window->frameGeometry().width())
                       .arg(m_window->frameGeometry().height())));
}

// A settings file that cannot be written is still read; what changes goes to the user's folder.
void TestSettingsFile::readOnlySettingsAreRead()
{
    const QString beside = QtApplication::settingsFileName();
    const QString rgb = m_dir.filePath(QStringLiteral("rgb.png"));
    {
        QSettings settings(beside, QSettings::IniFormat);
        settings.setValue(QStringLiteral("TransparentDimension"), 9);
        settings.setValue(QStringLiteral("SelectColor1"), QColor(1, 2, 3));
    }
    const QByteArray before = readAll(beside);
    QVERIFY(QFile::setPermissions(beside, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    QString written;
    {
        FilePermissionsEnforced enforced;
        QVERIFY(enforced.isActive());
        written = QtApplication::settingsWriteFileName();
        QVERIFY(written != beside);
        QFile::remove(written);
        QVERIFY(showWindow());
        QCOMPARE(QtApplication::instance()->transparentDimension, 9);
        QCOMPARE(QtApplication::instance()->selectColor1, QColor(1, 2, 3));
        m_window->openFile(rgb);
        m_window.reset();
    }
    QFile::setPermissions(beside, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QCOMPARE(readAll(beside), before);
    {
        QSettings settings(written, QSettings::IniFormat);
        QCOMPARE(settings.value(QStringLiteral("TransparentDimension")).toInt(), 9);
        QCOMPARE(settings.value(QStringLiteral("RecentList")).toStringList(), QStringList { rgb });
    }
    QFile::remove(written);
}

QUILLMARK_MAINWINDOW_TEST_MAIN(TestSettingsFile)

#include "tst_settingsfile.moc"
