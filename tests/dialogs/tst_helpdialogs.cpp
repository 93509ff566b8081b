/*
 * Checks the splash window and the two dialogs that show program information and user hints. The
 * splash's static functions are tested with plain values; the window itself then runs under the
 * event loop, where its ticks grow the side bars and finally close it. The tick counter belongs to
 * the process and a new splash does not reset it, so the splash tests depend on their order and on
 * how long each keeps a splash open. The other two dialogs are read through their child widgets.
 */
#include "QtDialogAbout.h"
#include "QtDialogHints.h"
#include "QtDialogSplash.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

#include <memory>

class TestHelpDialogs : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void splashGeometry_data();
    void splashGeometry();
    void splashIsFramelessOnTop();
    void buildDateText_data();
    void buildDateText();
    void compilerDate_data();
    void compilerDate();
    void splashClosesEarly_data();
    void splashClosesEarly();
    void splashGivesWayToModalWindows_data();
    void splashGivesWayToModalWindows();
    // Keep this after the other splash tests: it takes the shared counter past 400, and from then
    // on a splash does not stay open.
    void splashBarsGrowThenClose();

    void aboutLinks();
    void hintsTexts();
};

// The expected texts have English weekday and month names, so the default locale is fixed before
// any test instead of being taken from the machine.
void TestHelpDialogs::initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

// Each side is a third of the screen's, and the name a third of the window's height, rounded down:
// 1366 / 3 gives 455 and 256 / 3 gives 85. The position centres the window, as (1366 - 455) / 2 is
// 455 too.
void TestHelpDialogs::splashGeometry_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QPoint>("position");
    QTest::addColumn<int>("namePixels");
    QTest::newRow("1920x1080") << QSize(1920, 1080) << QSize(640, 360) << QPoint(640, 360) << 120;
    QTest::newRow("1600x1200") << QSize(1600, 1200) << QSize(533, 400) << QPoint(533, 400) << 133;
    QTest::newRow("1366x768 rounds") << QSize(1366, 768) << QSize(455, 256) << QPoint(455, 256) << 85;
}

void TestHelpDialogs::splashGeometry()
{
    QFETCH(QSize, screen);
    QFETCH(QSize, size);
    QFETCH(QPoint, position);
    QFETCH(int, namePixels);
    QCOMPARE(QtDialogSplash::sizeFor(screen), size);
    QCOMPARE(QtDialogSplash::namePixelSize(size.height()), namePixels);

    // The splash is made with new because closing deletes it. The QPointer turns null once the
    // object is gone, which takes a turn of the event loop, so the check at the end has to wait.
    QPointer<QtDialogSplash> splash = new QtDialogSplash(nullptr, screen);
    QCOMPARE(splash->size(), size);
    QCOMPARE(splash->minimumSize(), size);
    QCOMPARE(splash->maximumSize(), size);
    QCOMPARE(splash->picture().size(), size);
    QCOMPARE(splash->picture().format(), QImage::Format_RGB32);
    // At 96 dots an inch the border is 96 / 10 + 1 = 10 pixels, with the division in whole
    // numbers.
    QCOMPARE(splash->borderWidth(), splash->logicalDpiX() / 10 + 1);
    splash->show();
    QVERIFY(QTest::qWaitForWindowExposed(splash));
    QCOMPARE(splash->frameGeometry().topLeft(), position);
    splash->close();
    QTRY_VERIFY(splash.isNull()); // deletes itself on close
}

void TestHelpDialogs::splashIsFramelessOnTop()
{
    // The stack will do only because this splash is never closed: closing would delete an object
    // that new did not make. Its picture is 300 × 200, a third of the given screen.
    QtDialogSplash splash(nullptr, QSize(900, 600));
    QVERIFY(splash.windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(splash.windowFlags() & Qt::WindowStaysOnTopHint);
    QVERIFY(splash.testAttribute(Qt::WA_DeleteOnClose));
    QCOMPARE(splash.cursor().shape(), Qt::PointingHandCursor);

    // Side strips blue over the full height until the bars grow; the panel holds the gradient.
    const QImage &picture = splash.picture();
    const int b = splash.borderWidth();
    // Rows clear of the centred name, which the test program's long name would push into the strips.
    for (int y : { 0, picture.height() / 8, picture.height() - 1 }) {
        QCOMPARE(picture.pixelColor(0, y), QColor(Qt::blue));
        QCOMPARE(picture.pixelColor(b - 1, y), QColor(Qt::blue));
        // The right strip starts at width - b: with a width of 300 and a border of 10 it covers
        // columns 290 to 299.
        QCOMPARE(picture.pixelColor(picture.width() - b, y), QColor(Qt::blue));
        QCOMPARE(picture.pixelColor(picture.width() - 1, y), QColor(Qt::blue));
    }
    const QColor top = picture.pixelColor(picture.width() / 2, 10);
    const QColor bottom = picture.pixelColor(picture.width() / 2, picture.height() - 10);
    QVERIFY2(top.lightness() > bottom.lightness(), "the gradient runs from light blue at the top to black");
}

// The text names the build day in each case. Only the wording depends on the distance: 0 and 1
// have words of their own, and from 2 on the days are counted.
void TestHelpDialogs::buildDateText_data()
{
    QTest::addColumn<int>("daysAgo");
    QTest::addColumn<QString>("text");
    QTest::newRow("today") << 0 << QStringLiteral("Built today, Monday, 14 December 2026");
    QTest::newRow("yesterday") << 1 << QStringLiteral("Built yesterday, Monday, 14 December 2026");
    QTest::newRow("two days") << 2 << QStringLiteral("Built on Monday, 14 December 2026, 2 days ago");
    QTest::newRow("a year") << 365 << QStringLiteral("Built on Monday, 14 December 2026, 365 days ago");
}

void TestHelpDialogs::buildDateText()
{
    QFETCH(int, daysAgo);
    QFETCH(QString, text);
    // The build day is fixed and the current day is passed in, so the result does not depend on
    // the clock.
    const QDate built(2026, 12, 14);
    QCOMPARE(QtDialogSplash::buildDateText(built, built.addDays(daysAgo)), text);
}

// This is the form of the __DATE__ macro, which pads a one-digit day with a space. Text in another
// form gives an invalid QDate.
void TestHelpDialogs::compilerDate_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("date");
    QTest::newRow("two-digit day") << QStringLiteral("Mar 28 2020") << QDate(2020, 3, 28);
    QTest::newRow("space-padded day") << QStringLiteral("Dec  5 2026") << QDate(2026, 12, 5);
    QTest::newRow("malformed") << QStringLiteral("28.03.2020") << QDate();
}

void TestHelpDialogs::compilerDate()
{
    QFETCH(QString, text);
    QFETCH(QDate, date);
    QCOMPARE(QtDialogSplash::parseCompilerDate(text), date);
    // The program's own build date is a real day, not in the future.
    QVERIFY(QtDialogSplash::buildDate().isValid());
    QVERIFY(QtDialogSplash::buildDate() <= QDate::currentDate());
}

void TestHelpDialogs::splashClosesEarly_data()
{
    QTest::addColumn<bool>("byClick");
    QTest::newRow("mouse press") << true;
    QTest::newRow("another window activated") << false;
}

// A window can lose activation only after having it, so the splash must be active and focused
// before either way of closing is tried. The other window gives the activation somewhere to go.
void TestHelpDialogs::splashClosesEarly()
{
    QFETCH(bool, byClick);
    QWidget other;
    other.resize(200, 100);
    other.show();
    QVERIFY(QTest::qWaitForWindowExposed(&other));
    QPointer<QtDialogSplash> splash = new QtDialogSplash(nullptr, QSize(900, 600));
    splash->show();
    splash->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(splash));
    QTRY_VERIFY(splash->hasFocus());
    if (byClick) {
        QTest::mouseClick(splash, Qt::LeftButton, Qt::NoModifier, QPoint(50, 50));
    } else {
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
    }
    QTRY_VERIFY(splash.isNull());
}

void TestHelpDialogs::splashGivesWayToModalWindows_data()
{
    QTest::addColumn<int>("modality");
    QTest::addColumn<bool>("messageBox");
    QTest::addColumn<bool>("closes");
    QTest::newRow("application-modal dialog") << int(Qt::ApplicationModal) << false << true;
    QTest::newRow("window-modal dialog") << int(Qt::WindowModal) << false << true;
    QTest::newRow("message box") << int(Qt::ApplicationModal) << true << true;
    QTest::newRow("window that is not modal") << int(Qt::NonModal) << false << false;
}

// The splash stays on top of everything: a question asked at start (unsaved work to recover) must not wait
// under it for its ten seconds.
void TestHelpDialogs::splashGivesWayToModalWindows()
{
    QFETCH(int, modality);
    QFETCH(bool, messageBox);
    QFETCH(bool, closes);
    // Far from its own end, which would close it anyway.
    QVERIFY(QtDialogSplash::ticks() < 300);
    QWidget main;
    main.resize(300, 200);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    QPointer<QtDialogSplash> splash = new QtDialogSplash(&main, QSize(900, 600));
    splash->show();
    QVERIFY(QTest::qWaitForWindowExposed(splash));

    // Declared after main and so destroyed before it. In the opposite order main would delete its
    // child first, and the unique_ptr would then delete it again.
    std::unique_ptr<QDialog> dialog;
    if (messageBox)
        dialog = std::make_unique<QMessageBox>(
            QMessageBox::Question, QString(), QStringLiteral("Restore?"), QMessageBox::Yes | QMessageBox::No, &main);
    else
        dialog = std::make_unique<QDialog>(&main);
    dialog->setWindowModality(Qt::WindowModality(modality));
    // Unlike exec(), show() returns at once, so the test can watch the splash while the dialog is
    // open.
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    if (closes) {
        QTRY_VERIFY_WITH_TIMEOUT(splash.isNull(), 1000);
    } else {
        // The splash is given a few of its own ticks, in which it would close.
        const int ticks = QtDialogSplash::ticks();
        // Eight ticks of 25 ms are about 200 ms. Waiting for the counter and not for the clock
        // gives the splash its turns on a slow machine too.
        QTRY_VERIFY(QtDialogSplash::ticks() >= ticks + 8);
        QVERIFY(splash);
        QVERIFY(splash->isVisible());
        splash->close();
        QTRY_VERIFY(splash.isNull());
    }
    // The splash's own end comes after 400 ticks, so a count still below that shows that the
    // dialog, or the call to close(), ended it.
    QVERIFY(QtDialogSplash::ticks() < 400);
}

void TestHelpDialogs::splashBarsGrowThenClose()
{
    QPointer<QtDialogSplash> splash = new QtDialogSplash(nullptr, QSize(900, 600));
    // These are read before the splash is shown, as it may have deleted itself by the time a wait
    // returns.
    const int b = splash->borderWidth();
    const int h = splash->picture().height();
    const int w = splash->picture().width();
    splash->show();
    QVERIFY(QTest::qWaitForWindowExposed(splash));
    QTRY_VERIFY(QtDialogSplash::ticks() >= 200);
    // The splash may have closed during the wait, and then there is no picture to look at. The
    // count checked after the final close still demands a full run.
    if (splash) {
        // Bars reach row h * n / 400 - 1 after n ticks: the top is grey in both strips, the bottom still blue.
        const QImage picture = splash->picture();
        QCOMPARE(picture.pixelColor(0, 0), QColor(Qt::darkGray));
        QCOMPARE(picture.pixelColor(w - 1, 0), QColor(Qt::darkGray));
        // With a height of 200, 200 ticks bring the bars to row 200 * 200 / 400 - 1 = 99, so row
        // 50 is covered and row 199 is not. Column b - 1 is the last of the left strip; column b
        // belongs to the panel and must stay free of the bar.
        QCOMPARE(picture.pixelColor(b - 1, h / 4), QColor(Qt::darkGray));
        QCOMPARE(picture.pixelColor(0, h - 1), QColor(Qt::blue));
        QCOMPARE(picture.pixelColor(b, 0) == QColor(Qt::darkGray), false);
    }
    // More than 400 ticks of 25 ms: about ten seconds.
    QTRY_VERIFY_WITH_TIMEOUT(splash.isNull(), 20000);
    // A click or a lost focus would also have cleared the pointer; the count shows that the splash
    // ran to its end.
    QVERIFY(QtDialogSplash::ticks() > 400);

    // The counter is shared by the process: a later splash closes at its first tick.
    QPointer<QtDialogSplash> second = new QtDialogSplash(nullptr, QSize(900, 600));
    second->show();
    QTRY_VERIFY_WITH_TIMEOUT(second.isNull(), 1000);
}

void TestHelpDialogs::aboutLinks()
{
    // The version must be set before the dialog is built, since the label is read without any
    // later update. It stays set for the rest of the process.
    QCoreApplication::setApplicationVersion(QStringLiteral("7.4.1"));
    QtDialogAbout about;
    QCOMPARE(about.windowTitle(), QStringLiteral("About"));
    QVERIFY(about.windowFlags() & Qt::WindowContextHelpButtonHint);
    QCOMPARE(about.findChild<QGroupBox *>()->whatsThis(), QStringLiteral("Something about the author"));
    // Searching inside the group box leaves out labels elsewhere in the dialog. Index 0 is the
    // author's label and index 1 the program's.
    const QList<QLabel *> labels = about.findChild<QGroupBox *>()->findChildren<QLabel *>();
    QCOMPARE(labels.size(), 2);
    QCOMPARE(labels.at(0)->textFormat(), Qt::RichText);
    QVERIFY(labels.at(0)->text().contains(QStringLiteral("href=\"%1\"").arg(QtDialogAbout::homePage())));
    QVERIFY(labels.at(0)->text().contains(QStringLiteral("Written by")));
    QVERIFY(labels.at(0)->font().weight() >= QFont::Bold);
    QVERIFY(labels.at(1)->text().contains(QStringLiteral("href=\"%1\"").arg(QtDialogAbout::guidePage())));
    // The version running, beside the name the user knows it by.
    QVERIFY2(labels.at(1)->text().contains(QGuiApplication::applicationDisplayName() + QStringLiteral(" 7.4.1")),
        qPrintable(labels.at(1)->text()));
    QCOMPARE(labels.at(1)->font().weight(), QFont::Normal);
    // A link needs both settings: the interaction flags let mouse and keyboard reach it, and
    // openExternalLinks makes the label open it itself instead of only emitting a signal.
    for (QLabel *label : labels) {
        QVERIFY(label->openExternalLinks());
        QCOMPARE(label->textInteractionFlags(), Qt::TextBrowserInteraction);
        QCOMPARE(label->alignment(), Qt::AlignHCenter | Qt::AlignVCenter);
    }
    // A single OK that closes; fixed size.
    auto *box = about.findChild<QDialogButtonBox *>();
    QCOMPARE(box->buttons().size(), 1);
    // Equal limits fix the size, whatever the layout made of the texts.
    QCOMPARE(about.minimumSize(), about.maximumSize());
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    box->button(QDialogButtonBox::Ok)->click();
    QVERIFY(!about.isVisible());
}

void TestHelpDialogs::hintsTexts()
{
    QtDialogHints hints;
    QCOMPARE(hints.windowTitle(), QStringLiteral("Hints"));
    QCOMPARE(hints.findChild<QGroupBox *>()->whatsThis(), QStringLiteral("Some hints for users"));
    // The label at index i holds hint i + 1, so index 3 is hint 4. The ninth label holds four
    // lines in one text, which is why it is split before comparing.
    const QList<QLabel *> labels = hints.findChild<QGroupBox *>()->findChildren<QLabel *>();
    QCOMPARE(labels.size(), 9);
    QCOMPARE(labels.at(0)->text(), QStringLiteral("1. Open files directly from explorer."));
    QCOMPARE(labels.at(3)->text(), QStringLiteral("4. Deactivate image tools with mouse right button."));
    QCOMPARE(labels.at(7)->text(), QStringLiteral("8. Control text bounded rectangle with font margin."));
    const QStringList last = labels.at(8)->text().split(QLatin1Char('\n'));
    QCOMPARE(last.size(), 4);
    QCOMPARE(last.at(0), QStringLiteral("9. Use select tool to copy/paste the selected rectangle."));
    QCOMPARE(last.at(3), QStringLiteral("Use delete to remove and insert selection with enter."));
    QCOMPARE(hints.findChild<QDialogButtonBox *>()->buttons().size(), 1);
}

// QTEST_MAIN defines main(), so these tests are a program of their own and the tick counter is
// shared only among them.
QTEST_MAIN(TestHelpDialogs)
#include "tst_helpdialogs.moc"
