// The settings file: what is written at the end of a run and read at the next start.

#include "FilePermissionsEnforced.h"
#include "MainWindowFixture.h"
#include "QtApplication.h"
#include "QtBrush.h"
#include "QtDockWidgetBrush.h"
#include "QtDockWidgetFont.h"
#include "QtDockWidgetPen.h"
#include "QtFont.h"
#include "QtMdiWindow.h"
#include "QtPen.h"
#include "QtToolMediator.h"
#include "QtWidgetImage.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QMenu>
#include <QScreen>
#include <QSettings>
#include <QSpinBox>
#include <QStandardPaths>
#include <QToolButton>
#include <QtTest>

using SettingsEntries = QList<QPair<QString, QVariant>>;
// The macro takes a single argument, so the type is passed by its alias: written out, the comma
// inside QPair would split it in two. The declaration lets QVariant carry the list from a data row
// to QFETCH.
Q_DECLARE_METATYPE(SettingsEntries)

class TestSettingsFile : public MainWindowFixture {
    Q_OBJECT

private slots:
    // Qt Test runs these slots in the order declared and pairs a test with the slot of the same
    // name ending in _data, running the test once for each row that slot adds. Renaming one of a
    // pair means renaming the other.
    void settingsRoundTrip();
    void missingOrInvalidKeysKeepDefaults_data();
    void missingOrInvalidKeysKeepDefaults();
    void cellSizeFromSettingsIsClamped_data();
    void cellSizeFromSettingsIsClamped();
    void savedGeometryIsRestored();
    void geometryFromALargerScreenFitsThisOne();
    void readOnlySettingsAreRead();
    void attributesAndToolSurviveRestart();
    void badAttributeValuesKeepDefaults_data();
    void badAttributeValuesKeepDefaults();
};

namespace {

// Writes stops as position:colour pairs joined by spaces: green at 0 and black at 1 become
// "0:#ff00ff00 1:#ff000000". The alpha digits are kept so that stops differing only in opacity do
// not compare equal.
QString stopsText(const QGradientStops &stops)
{
    QStringList text;
    for (const QGradientStop &stop : stops)
        text << QStringLiteral("%1:%2").arg(stop.first).arg(stop.second.name(QColor::HexArgb));
    return text.join(QLatin1Char(' '));
}

/// Every attribute the settings file keeps, one line each, to compare whole sets at once.
QStringList attributes(const QtPen &pen, const QtBrush &brush, const QtFont &font)
{
    // Each value carries a label, so a failed comparison of two lists shows which attribute
    // differs. Linear and radial stops are both listed whatever the gradient kind, so a gradient
    // not in use is compared too. An attribute left out here goes unnoticed by the tests that
    // compare whole sets.
    return { QStringLiteral("pen color %1").arg(pen.color().name(QColor::HexArgb)),
        QStringLiteral("pen width %1").arg(pen.width()), QStringLiteral("pen cap %1").arg(pen.capStyleIndex()),
        QStringLiteral("pen join %1").arg(pen.joinStyleIndex()), QStringLiteral("pen style %1").arg(pen.styleIndex()),
        QStringLiteral("pen antialiasing %1").arg(pen.antialiasing()), QStringLiteral("pen pick %1").arg(pen.pick()),
        QStringLiteral("brush color %1").arg(brush.color().name(QColor::HexArgb)),
        QStringLiteral("brush style %1").arg(brush.styleIndex()),
        QStringLiteral("brush gradient %1").arg(brush.useGradient()),
        QStringLiteral("brush kind %1").arg(brush.gradientKind()),
        QStringLiteral("brush linear %1").arg(stopsText(brush.linearGradient().stops())),
        QStringLiteral("brush radial %1").arg(stopsText(brush.radialGradient().stops())),
        QStringLiteral("brush radius %1").arg(brush.radius()),
        QStringLiteral("brush antialiasing %1").arg(brush.antialiasing()),
        QStringLiteral("brush pick %1").arg(brush.pick()), QStringLiteral("brush tolerance %1").arg(brush.tolerance()),
        QStringLiteral("brush eight-connected %1").arg(brush.eightConnected()),
        QStringLiteral("font %1").arg(font.toString()),
        QStringLiteral("font color %1").arg(font.color().name(QColor::HexArgb)),
        QStringLiteral("font horizontal %1").arg(font.horizontalIndex()),
        QStringLiteral("font vertical %1").arg(font.verticalIndex()),
        QStringLiteral("font box %1").arg(font.boundingRectangle()),
        QStringLiteral("font margin %1").arg(font.margin()), QStringLiteral("font rotation %1").arg(font.rotation()),
        QStringLiteral("font antialiasing %1").arg(font.antialiasing()),
        QStringLiteral("font pick %1").arg(font.pick()) };
}

// Reads the window's models, not the controls in its docks, so a dock that shows a stale value has
// to be checked separately.
QStringList attributes(const MainWindow &window)
{
    return attributes(*window.qtPen(), *window.qtBrush(), *window.qtFont());
}

// Takes the defaults from freshly constructed objects instead of repeating them here, so the tests
// follow when a default changes.
QStringList defaultAttributes()
{
    const QtPen pen;
    const QtBrush brush;
    const QtFont font;
    return attributes(pen, brush, font);
}

// Picks the attribute keys by prefix, and "Tool" by its whole name. A key such as
// DockWidgetPenGeometry is not caught, as "Pen" does not stand at its start. Only keys outside any
// group are seen, because childKeys does not descend.
QStringList attributeKeys(const QSettings &settings)
{
    QStringList keys;
    for (const QString &key : settings.childKeys())
        if (key.startsWith(QLatin1String("Pen")) || key.startsWith(QLatin1String("Brush"))
            || key.startsWith(QLatin1String("Font")) || key == QLatin1String("Tool"))
            keys << key;
    return keys;
}

}

// Plays two runs in one process: destroying the first window has to leave a complete file, and the
// second window has to take its values from that file.
void TestSettingsFile::settingsRoundTrip()
{
    // The order matters: the files are opened in this sequence, stored in the same sequence, and
    // listed in reverse by the next window.
    const QStringList files { m_dir.filePath(QStringLiteral("rgb.png")), m_dir.filePath(QStringLiteral("argb.png")),
        m_dir.filePath(QStringLiteral("picture.bmp")) };
    QVERIFY(showWindow());
    for (const QString &file : files)
        m_window->openFile(file);
    QtApplication *app = QtApplication::instance();
    // Every colour is different, so two keys exchanged on writing or reading would show.
    app->selectColor1 = QColor(1, 2, 3);
    app->selectColor2 = QColor(4, 5, 6);
    app->transparentColor1 = QColor(7, 8, 9);
    app->transparentColor2 = QColor(10, 11, 12);
    app->transparentDimension = 5;
    // Ends the first run. The file is inspected straight afterwards, so everything must have been
    // written by the time the window is gone.
    m_window.reset();

    {
        QSettings settings(QtApplication::settingsFileName(), QSettings::IniFormat);
        // Sorted so that the comparison does not depend on the order in which QSettings lists
        // keys; the expected list below is in alphabetical order already.
        QStringList keys = settings.childKeys();
        keys.sort();
        // The list is exact. No pen, brush, font or tool key may appear, since this run changed
        // none of those attributes and chose no tool.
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

    // The application object outlives the window and was given these same values above. Without
    // putting them back first, the comparisons below could pass though nothing was read.
    resetApplicationValues();
    QVERIFY(showWindow());
    // The most recent file comes first here, the reverse of the stored order.
    QCOMPARE(m_window->recentFiles(), (QStringList { files.at(2), files.at(1), files.at(0) }));
    QCOMPARE(app->selectColor1, QColor(1, 2, 3));
    QCOMPARE(app->selectColor2, QColor(4, 5, 6));
    QCOMPARE(app->transparentColor1, QColor(7, 8, 9));
    QCOMPARE(app->transparentColor2, QColor(10, 11, 12));
    QCOMPARE(app->transparentDimension, 5);
    QVERIFY(m_window->recentMenu()->isEnabled());
    QVERIFY(m_window->recentButton()->isEnabled());
}

// Only the second selection colour and the cell size have columns for an expected value. No row
// stores a valid value for the other three colours, so the test expects their defaults throughout.
void TestSettingsFile::missingOrInvalidKeysKeepDefaults_data()
{
    QTest::addColumn<SettingsEntries>("entries");
    QTest::addColumn<QColor>("selectColor2");
    QTest::addColumn<int>("dimension");
    // A user who adds one limit to an empty file, as the README invites.
    QTest::newRow("only OpenMaxPixels") << SettingsEntries { { QStringLiteral("OpenMaxPixels"), 50000000 } }
                                        << QColor(Qt::blue) << 2;
    // Five ways of not being a value: an unknown colour name, an invalid QColor, an empty string,
    // five hex digits, which is no form QColor parses, and a word where a number belongs.
    QTest::newRow("values that name nothing")
        << SettingsEntries { { QStringLiteral("SelectColor1"), QStringLiteral("banana") },
               { QStringLiteral("SelectColor2"), QColor() }, { QStringLiteral("TransparentColor1"), QString() },
               { QStringLiteral("TransparentColor2"), QStringLiteral("#12345") },
               { QStringLiteral("TransparentDimension"), QStringLiteral("wide") } }
        << QColor(Qt::blue) << 2;
    // Each key is judged by itself: the two valid values are taken while the three missing colours
    // still get their defaults.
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
        // The block ends before the window is made, because the destructor of QSettings writes out
        // pending changes.
        QSettings settings(QtApplication::settingsFileName(), QSettings::IniFormat);
        for (const auto &entry : entries)
            settings.setValue(entry.first, entry.second);
        // A listed file that has gone is skipped.
        settings.setValue(QStringLiteral("RecentList"),
            QStringList { m_dir.filePath(QStringLiteral("gone.png")), rgb, m_dir.filePath(QStringLiteral("folder")) });
    }
    // Values that no earlier read could have left behind.
    QtApplication *app = QtApplication::instance();
    // Without these marker values a default left from construction could pass for one set by the
    // reading. No row expects (1, 1, 1) or 50, so a value left untouched fails below.
    app->selectColor1 = app->selectColor2 = app->transparentColor1 = app->transparentColor2 = QColor(1, 1, 1);
    app->transparentDimension = 50;

    QVERIFY(showWindow());
    QCOMPARE(app->selectColor1, QColor(Qt::black));
    QCOMPARE(app->selectColor2, selectColor2);
    QCOMPARE(app->transparentColor1, QColor(Qt::gray));
    QCOMPARE(app->transparentColor2, QColor(Qt::darkGray));
    QCOMPARE(app->transparentDimension, dimension);
    // Of the three stored entries only the image remains; "folder" is dropped as well as the file
    // that has gone.
    QCOMPARE(m_window->recentFiles(), QStringList { rgb });
    // No geometry to restore: the first-show placement applies.
    QVERIFY(m_window->isMaximized());

    m_window.reset();
    // Opened once the window is gone, so it sees what the end of the run wrote. An INI file keeps
    // numbers as text, which is why the cell size and the Open limit are compared as strings:
    // 50000000 is expected back as "50000000".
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

// A number outside 0 to 100 is moved to the nearer bound, unlike a value that is no number, which
// leaves the default of 2.
void TestSettingsFile::cellSizeFromSettingsIsClamped_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<int>("read");
    QTest::newRow("in range") << QVariant(37) << 37;
    QTest::newRow("5000 mm") << QVariant(5000) << 100;
    // Still fits an int, being 648 below 2^31, but adding or multiplying before the clamp could
    // overflow.
    QTest::newRow("near 2^31") << QVariant(2147483000) << 100;
    QTest::newRow("negative") << QVariant(-4) << 0;
    // QVariant::toInt returns 0 for text that is no number, which would look like a valid cell
    // size. Expecting 2 shows that a failed conversion is told apart from a stored 0.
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
    // The cell size is read while the window starts, so the file has to be in place before this
    // call.
    QVERIFY(showWindow());
    QCOMPARE(QtApplication::instance()->transparentDimension, read);
}

// Covers three restarts: a plain one, one where the window was given another geometry before its
// first show, and one where that earlier geometry equals the stored one.
void TestSettingsFile::savedGeometryIsRestored()
{
    const QRect saved(130, 70, 1000, 700);
    QVERIFY(showWindow());
    m_window->setGeometry(saved);
    // The window system may apply a new geometry later, so the test waits for it; closing too
    // early could save the old one.
    QTRY_COMPARE(m_window->geometry(), saved);
    m_window.reset();
    QVERIFY(showWindow());
    QCOMPARE(m_window->geometry(), saved);
    m_window.reset();

    // A saved geometry that happens to be the one the window has before its first show is still restored. The
    // window cannot be shorter than its stacked docks, of fixed height, ask for.
    const QRect preset(200, 150, 800, 720);
    // Built by hand rather than with showWindow, because the geometry has to be set between
    // construction and the first show.
    m_window = std::make_unique<MainWindow>();
    m_window->setGeometry(preset);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    // The stored geometry wins over the one set before the show.
    QCOMPARE(m_window->geometry(), saved);
    m_window->setGeometry(preset);
    QTRY_COMPARE(m_window->geometry(), preset);
    m_window.reset();
    m_window = std::make_unique<MainWindow>();
    m_window->setGeometry(preset);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    // Equal geometries before and after restoring must not be mistaken for nothing restored, which
    // would bring the maximised first-show placement instead.
    QCOMPARE(m_window->geometry(), preset);
}

void TestSettingsFile::geometryFromALargerScreenFitsThisOne()
{
    // Saved on a larger screen (a monitor since unplugged): the window must not reach past this one, where its
    // status bar and lower edge could not be reached.
    QVERIFY(showWindow());
    const QRect available = m_window->screen()->availableGeometry();
    // Starts inside the available area but ends 400 pixels past its right edge and 280 past its
    // lower one. With 1920 × 1080 available at 0,0 that is 2220 × 1280 at 100,80, reaching to
    // 2320,1360.
    const QRect saved(available.left() + 100, available.top() + 80, available.width() + 300, available.height() + 200);
    m_window->setGeometry(saved);
    // Also confirms that the platform accepts a window larger than the screen; if it did not,
    // there would be nothing oversized to restore.
    QTRY_COMPARE(m_window->geometry(), saved);
    m_window.reset();
    QVERIFY(showWindow());
    // The frame is tested rather than geometry(), which leaves out the title bar and borders and
    // could fit while they do not.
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
    // Kept to show later that the read-only file did not change by a single byte.
    const QByteArray before = readAll(beside);
    QVERIFY(QFile::setPermissions(beside, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    QString written;
    {
        // The test depends on permissions being in force. Where they are not, the file could still
        // be written and no other place would be chosen, so this is checked before anything else.
        FilePermissionsEnforced enforced;
        QVERIFY(enforced.isActive());
        // Asked for while the file is read-only, since the answer depends on whether it can be
        // written.
        written = QtApplication::settingsWriteFileName();
        QVERIFY(written != beside);
        // Removes what an earlier run may have left, so that the contents checked at the end come
        // from this one.
        QFile::remove(written);
        QVERIFY(showWindow());
        QCOMPARE(QtApplication::instance()->transparentDimension, 9);
        QCOMPARE(QtApplication::instance()->selectColor1, QColor(1, 2, 3));
        m_window->openFile(rgb);
        // The window is destroyed inside the block because the settings are written then, and that
        // has to happen while the permissions still apply.
        m_window.reset();
    }
    QFile::setPermissions(beside, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QCOMPARE(readAll(beside), before);
    {
        QSettings settings(written, QSettings::IniFormat);
        // The cell size was not changed in this run, yet it is in the new file too: the values
        // read are carried over along with the new recent list.
        QCOMPARE(settings.value(QStringLiteral("TransparentDimension")).toInt(), 9);
        QCOMPARE(settings.value(QStringLiteral("RecentList")).toStringList(), QStringList { rgb });
    }
    // Removed so that later tests do not find it.
    QFile::remove(written);
}

// The attributes of the three docks and the tool used last come back at the next start, in the models and in the
// docks' controls; the file holds only what differs from the defaults.
void TestSettingsFile::attributesAndToolSurviveRestart()
{
    QVERIFY(showWindow());
    QtPen *pen = m_window->qtPen();
    pen->setColor(QColor(1, 2, 3));
    pen->setWidth(7);
    pen->setCapStyleIndex(2);
    pen->setJoinStyleIndex(2);
    pen->setStyleIndex(3);
    pen->setAntialiasing(true);
    pen->setPick(false);
    QtBrush *brush = m_window->qtBrush();
    brush->setColor(QColor(4, 5, 6));
    brush->setStyleIndex(9);
    brush->setUseGradient(true);
    // Two kinds are set, a round one with three stops and a straight one with two, so that both
    // stop lists have to survive, not just that of the kind in use.
    brush->setGradient(QtBrush::Circular, { { 0.0, Qt::green }, { 0.5, Qt::white }, { 1.0, Qt::black } });
    brush->setGradient(QtBrush::Vertical, { { 0.0, Qt::blue }, { 1.0, Qt::yellow } });
    brush->setRadius(12);
    brush->setAntialiasing(true);
    brush->setPick(true);
    brush->setTolerance(35);
    brush->setEightConnected(true);
    QtFont *font = m_window->qtFont();
    QFont chosen(QStringLiteral("DejaVu Serif"), 17);
    chosen.setItalic(true);
    *font = chosen;
    // A QFont has no colour, alignment, box, margin or rotation, so these are set on the model,
    // apart from the font assigned above.
    font->setColor(QColor(7, 8, 9));
    font->setHorizontalIndex(0);
    font->setVerticalIndex(2);
    font->setBoundingRectangle(true);
    font->setMargin(5);
    font->setRotation(45);
    font->setAntialiasing(true);
    font->setPick(true);
    m_window->openFile(m_dir.filePath(QStringLiteral("rgb.png")));
    // The actions are named by the number of their tool. A document is opened first because the
    // tool is held by the mediator of a canvas.
    action(QStringLiteral("actionTool%1").arg(int(QtToolMediator::Rectangle)))->trigger();
    // Kept as text, so it can be compared with the models of the next window after this one is
    // gone.
    const QStringList chosenAttributes = attributes(*m_window);
    // Guards the comparison after the restart: had the setters done nothing, two sets of defaults
    // would match and prove nothing.
    QVERIFY(chosenAttributes != defaultAttributes());
    m_window.reset();

    resetApplicationValues();
    QVERIFY(showWindow());
    QCOMPARE(attributes(*m_window), chosenAttributes);
    // The docks show what was read.
    QCOMPARE(m_window->docks().pen()->findChild<QSpinBox *>()->value(), 7);
    // Controls are found by position, so adding or moving one in a dock can break these checks.
    // The value 3 belongs to the pen style alone, as cap and join were both set to 2.
    QCOMPARE(m_window->docks().pen()->findChildren<QComboBox *>().at(2)->currentIndex(), 3);
    // The first spin box is the radius: it shows 12, while the tolerance was set to 35.
    QCOMPARE(m_window->docks().brush()->findChild<QSpinBox *>()->value(), 12);
    QCOMPARE(m_window->docks().font()->findChildren<QSpinBox *>().at(0)->value(), 5);
    QCOMPARE(m_window->docks().font()->findChildren<QSpinBox *>().at(1)->value(), 45);
    QVERIFY(m_window->docks().font()->findChildren<QCheckBox *>().at(0)->isChecked());
    // The first document opened starts with the tool used last.
    m_window->openFile(m_dir.filePath(QStringLiteral("argb.png")));
    QCOMPARE(m_window->activeCanvas()->toolMediator()->toolId(), int(QtToolMediator::Rectangle));
    QVERIFY(action(QStringLiteral("actionTool%1").arg(int(QtToolMediator::Rectangle)))->isChecked());

    // Values set back to their defaults leave the file.
    const QtPen freshPen;
    // Just these two go back to their defaults; the other attributes keep their changed values, so
    // the file must lose two keys and keep the rest.
    m_window->qtPen()->setColor(freshPen.color());
    m_window->qtPen()->setWidth(freshPen.width());
    m_window.reset();
    const QSettings settings(QtApplication::settingsFileName(), QSettings::IniFormat);
    const QStringList keys = attributeKeys(settings);
    QVERIFY2(!keys.contains(QStringLiteral("PenWidth")) && !keys.contains(QStringLiteral("PenColor")),
        qPrintable(keys.join(QLatin1Char(' '))));
    // Nobody chose a tool by hand in this run. It came from the file, was applied to the new
    // document and has to be written again.
    QCOMPARE(settings.value(QStringLiteral("Tool")).toInt(), int(QtToolMediator::Rectangle));
    QVERIFY(keys.contains(QStringLiteral("PenCapStyle")));
    QVERIFY(keys.contains(QStringLiteral("BrushLinearGradient")));
    QVERIFY(keys.contains(QStringLiteral("Font")));
}

// Each row stores one bad value under one key. Out-of-range numbers are dropped here, not clamped
// as the cell size is: a pen width of 5000 gives the default width, not 1000.
void TestSettingsFile::badAttributeValuesKeepDefaults_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("value");
    QTest::newRow("pen colour no colour") << "PenColor" << QVariant(QStringLiteral("banana"));
    QTest::newRow("pen colour empty") << "PenColor" << QVariant(QString());
    QTest::newRow("pen width 0") << "PenWidth" << QVariant(0);
    QTest::newRow("pen width past 1000") << "PenWidth" << QVariant(5000);
    QTest::newRow("pen width no number") << "PenWidth" << QVariant(QStringLiteral("wide"));
    // The first index refused: 2 is the cap style that the restart test stores and gets back.
    QTest::newRow("pen cap past the table") << "PenCapStyle" << QVariant(3);
    QTest::newRow("pen style negative") << "PenStyle" << QVariant(-1);
    QTest::newRow("pen antialiasing no flag") << "PenAntialiasing" << QVariant(QStringLiteral("maybe"));
    QTest::newRow("brush style past the table") << "BrushStyle" << QVariant(15);
    QTest::newRow("brush radius past 100") << "BrushRadius" << QVariant(101);
    QTest::newRow("brush tolerance past 100") << "BrushTolerance" << QVariant(101);
    QTest::newRow("brush eight-connected no flag") << "BrushEightConnected" << QVariant(QStringLiteral("often"));
    QTest::newRow("gradient kind unknown") << "BrushGradientKind" << QVariant(7);
    // The first stop is valid and the second lies past 1. The whole list has to be refused, since
    // keeping the good stop would make the gradient differ from its default.
    QTest::newRow("gradient stop past 1")
        << "BrushLinearGradient" << QVariant(QStringList { "0.5 #ff0000ff", "2 #ffffffff" });
    QTest::newRow("gradient stop no colour") << "BrushRadialGradient" << QVariant(QStringList { "0 #ff0000ff", "1 x" });
    QTest::newRow("gradient stops no list") << "BrushRadialGradient" << QVariant(QStringLiteral("nonsense"));
    // QFont::fromString accepts some short descriptions, such as a bare family name, but not four
    // fields.
    QTest::newRow("font no description") << "Font" << QVariant(QStringLiteral("a,b,c,d"));
    QTest::newRow("font alignment past the table") << "FontHorizontalAlignment" << QVariant(3);
    QTest::newRow("font margin negative") << "FontMargin" << QVariant(-1);
    QTest::newRow("font rotation no number") << "FontRotation" << QVariant(QStringLiteral("x"));
    QTest::newRow("tool without a tool") << "Tool" << QVariant(99);
    // Tools are stored by number, so even a plausible tool name is refused.
    QTest::newRow("tool no number") << "Tool" << QVariant(QStringLiteral("Line"));
}

// A value that names nothing the docks offer leaves its default, and the file written at the end drops it.
void TestSettingsFile::badAttributeValuesKeepDefaults()
{
    QFETCH(QString, key);
    QFETCH(QVariant, value);
    {
        QSettings settings(QtApplication::settingsFileName(), QSettings::IniFormat);
        settings.setValue(key, value);
    }
    QVERIFY(showWindow());
    QCOMPARE(attributes(*m_window), defaultAttributes());
    // The tool can be observed only on a canvas, so a document is opened in every row, including
    // those whose bad key is not the tool.
    m_window->openFile(m_dir.filePath(QStringLiteral("rgb.png")));
    QCOMPARE(m_window->activeCanvas()->toolMediator()->toolId(), int(QtToolMediator::NoTool));
    m_window.reset();
    const QSettings written(QtApplication::settingsFileName(), QSettings::IniFormat);
    // The bad key must be gone altogether, not replaced by its default, because attributes at
    // their defaults are not written. The display colours differ in this: they are written even at
    // their defaults.
    QCOMPARE(attributeKeys(written), QStringList());
}

QUILLMARK_MAINWINDOW_TEST_MAIN(TestSettingsFile)

#include "tst_settingsfile.moc"
