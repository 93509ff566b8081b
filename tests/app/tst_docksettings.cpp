/*
 * Drives a MainWindow through its docks, its Dock menu toggles and its Settings dialog, and checks
 * what reaches the models, the canvas and the settings file. Tests build the window with
 * showWindow(); a restart is played by destroying it and building another in the same process. The
 * settings file and the DisplaySettings singleton outlive a window, so init() and cleanup() reset
 * both to keep one test from changing the next.
 */
#include "DisplaySettings.h"
#include "ImageCompare.h"
#include "MainWindow.h"
#include "ModalWatcher.h"
#include "QtApplication.h"
#include "QtBrush.h"
#include "QtDialogSettings.h"
#include "QtDockWidgetBrush.h"
#include "QtDockWidgetFont.h"
#include "QtDockWidgetHistory.h"
#include "QtDockWidgetPen.h"
#include "QtFont.h"
#include "QtMdiArea.h"
#include "QtMdiWindow.h"
#include "QtPen.h"
#include "QtPushButtonColor.h"
#include "QtToolMediator.h"
#include "QtWidgetImage.h"
#include "Reference.h"
#include "TransparencyGrid.h"

#include <QAction>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QSettings>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// The main window's attribute docks (placement, their models reaching the tools, the Dock menu's toggles, their
// geometry in the settings file, the opacity that follows the active image) and its Settings action.
class TestDockSettings : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void docksPlacedAtTheSides();
    void toolsDrawWithTheDocksModels();
    void dockTogglesFollowBothWays_data();
    void dockTogglesFollowBothWays();
    void dockGeometrySurvivesRestart();
    void opacityFollowsActiveImage();
    void settingsChangeGridAtOnceAndSurviveRestart();
    void cancelledSettingsChangeNothing();

private:
    MainWindow *showWindow();
    QString writeImage(const QString &name, const QImage &image);
    /// Makes the document window of `fileName` the active one.
    void activate(const QString &fileName);

    QTemporaryDir m_dir;
    // Held by the test object and not by a test function, so cleanup() can destroy the window even
    // when a failed check returns early.
    std::unique_ptr<MainWindow> m_window;
};

namespace {

QImage filledImage(int width, int height, QImage::Format format, const QColor &color)
{
    QImage image(width, height, format);
    image.fill(color);
    return image;
}

// The index follows the order of dockActions; a number outside 0 to 2 gives the history dock.
QDockWidget *dockOf(const MainWindow &window, int which)
{
    switch (which) {
    case 0:
        return window.docks().pen();
    case 1:
        return window.docks().brush();
    case 2:
        return window.docks().font();
    default:
        return window.historyDock();
    }
}

// Same order as dockOf(), so one index picks a dock and its toggle. The rows of
// dockTogglesFollowBothWays_data() use these indexes too.
const ActionId dockActions[] = { ActionId::DockPen, ActionId::DockBrush, ActionId::DockFont, ActionId::DockHistory };
const int dockCount = int(sizeof dockActions / sizeof *dockActions);

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        // Returning false lets the event go on to the widget, so counting does not stop the
        // painting.
        return false;
    }
};

// Takes the first double spin box found in the dock, so another one placed before the opacity box
// would be picked instead.
QDoubleSpinBox *opacityBox(QDockWidget *dock) { return dock->findChild<QDoubleSpinBox *>(); }

QLabel *opacityLabel(QDockWidget *dock)
{
    // The label is found by its English text, so this gives null if the wording changes or is
    // translated.
    for (QLabel *label : dock->findChildren<QLabel *>())
        if (label->text() == QStringLiteral("Opacity:"))
            return label;
    return nullptr;
}

} // namespace

void TestDockSettings::initTestCase() { QVERIFY(m_dir.isValid()); }

void TestDockSettings::init()
{
    // Removed before a test as well as after it, so a file left by a run that was cut short cannot
    // move or hide docks.
    QFile::remove(QtApplication::settingsFileName());
    DisplaySettings::instance()->set(DisplaySettings::Values());
}

void TestDockSettings::cleanup()
{
    // The window goes first: it writes its dock geometry to the settings file on its way out,
    // which would bring the file back if that were removed earlier.
    m_window.reset();
    // Objects given to deleteLater() would otherwise wait for an event loop and could live on into
    // the next test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QFile::remove(QtApplication::settingsFileName());
    DisplaySettings::instance()->set(DisplaySettings::Values());
}

MainWindow *TestDockSettings::showWindow()
{
    // The new window is constructed before the assignment destroys an old one. A test that plays a
    // restart must therefore call m_window.reset() first, or the new window would read the
    // settings before the old one had written them.
    m_window = std::make_unique<MainWindow>();
    m_window->show();
    if (!QTest::qWaitForWindowExposed(m_window.get()))
        return nullptr;
    return m_window.get();
}

QString TestDockSettings::writeImage(const QString &name, const QImage &image)
{
    const QString fileName = m_dir.filePath(name);
    // The suffix of the name picks the file format. A failed save gives an empty name.
    return image.save(fileName) ? fileName : QString();
}

void TestDockSettings::activate(const QString &fileName)
{
    for (QMdiSubWindow *sub : m_window->mdiArea()->subWindowList()) {
        auto *window = qobject_cast<QtMdiWindow *>(sub);
        // The canvas is compared by canonical name, so the name passed in goes through the same
        // conversion. If no window matches, the active one stays as it is, which is why the caller
        // checks activeCanvas() afterwards.
        if (window && window->canvas()->fileName() == MainWindow::canonicalName(fileName))
            m_window->mdiArea()->setActiveSubWindow(window);
    }
}

void TestDockSettings::docksPlacedAtTheSides()
{
    QVERIFY(showWindow());
    const AttributeDocks &docks = m_window->docks();
    QCOMPARE(m_window->dockWidgetArea(docks.pen()), Qt::LeftDockWidgetArea);
    QCOMPARE(m_window->dockWidgetArea(docks.brush()), Qt::LeftDockWidgetArea);
    QCOMPARE(m_window->dockWidgetArea(docks.font()), Qt::RightDockWidgetArea);
    // One above the other, the brush below the pen.
    QVERIFY(docks.brush()->geometry().top() >= docks.pen()->geometry().bottom());
    // The same left edge shows that the two docks are stacked and not side by side.
    QCOMPARE(docks.brush()->x(), docks.pen()->x());
    QVERIFY(docks.font()->x() > m_window->centralWidget()->geometry().right());
    for (QDockWidget *dock : { static_cast<QDockWidget *>(docks.pen()), static_cast<QDockWidget *>(docks.brush()),
             static_cast<QDockWidget *>(docks.font()) }) {
        QVERIFY(dock->isVisible());
        QCOMPARE(dock->parent(), m_window.get());
        QCOMPARE(dock->allowedAreas(), Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    }
    // These compare pointers: the window hands out the docks' own models, so a change made in a
    // dock needs no copying to reach whoever asks the window.
    QCOMPARE(m_window->qtPen(), docks.pen()->qtPen());
    QCOMPARE(m_window->qtBrush(), docks.brush()->qtBrush());
    QCOMPARE(m_window->qtFont(), docks.font()->qtFont());
}

// A colour chosen in the brush dock is the colour the next fill takes.
void TestDockSettings::toolsDrawWithTheDocksModels()
{
    const QString file = writeImage(QStringLiteral("white.png"), filledImage(40, 30, QImage::Format_RGB32, Qt::white));
    QVERIFY(showWindow());
    m_window->openFile(file);
    QtWidgetImage *canvas = m_window->activeCanvas();
    QVERIFY(canvas);
    m_window->docks().brush()->qtBrush()->setColor(QColor(10, 120, 230));
    // Tool actions are named by the number of their tool, so the name is built from the enum
    // value.
    auto *flood = m_window->findChild<QAction *>(QStringLiteral("actionTool%1").arg(int(QtToolMediator::Flood)));
    QVERIFY(flood);
    flood->trigger();
    QVERIFY(canvas->toolMediator()->tool());
    // Maps the one-pixel square at (5, 5) to widget coordinates and clicks its centre, which hits
    // that pixel wherever the canvas places the image.
    QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, canvas->mapFromImage(QRectF(5, 5, 1, 1)).center());
    // Looks at a pixel away from the clicked one, so the fill must have spread through the white
    // area.
    QCOMPARE(canvas->currentImage()->pixelColor(20, 15), QColor(10, 120, 230));
}

void TestDockSettings::dockTogglesFollowBothWays_data()
{
    QTest::addColumn<int>("which");
    QTest::newRow("pen") << 0;
    QTest::newRow("brush") << 1;
    QTest::newRow("font") << 2;
    QTest::newRow("history") << 3;
}

void TestDockSettings::dockTogglesFollowBothWays()
{
    QFETCH(int, which);
    QVERIFY(showWindow());
    QDockWidget *dock = dockOf(*m_window, which);
    QAction *toggle = m_window->action(dockActions[which]);
    QVERIFY(toggle->isCheckable());
    QVERIFY(toggle->isChecked());

    toggle->trigger();
    QVERIFY(!toggle->isChecked());
    // isHidden() is true only for a widget that is itself hidden, while isVisible() also turns
    // false when a parent is hidden.
    QVERIFY(dock->isHidden());
    toggle->trigger();
    QVERIFY(toggle->isChecked());
    QVERIFY(dock->isVisible());

    // Closed by its own close button: the menu follows.
    dock->close();
    QVERIFY(!toggle->isChecked());
    // The others are not touched.
    for (int other = 0; other < dockCount; ++other) {
        if (other != which) {
            QVERIFY(m_window->action(dockActions[other])->isChecked());
            QVERIFY(dockOf(*m_window, other)->isVisible());
        }
    }
    // Hiding the whole window hides its docks along with it but does not close them.
    toggle->trigger();
    m_window->hide();
    QVERIFY(toggle->isChecked());
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    QVERIFY(dock->isVisible());
    QVERIFY(toggle->isChecked());
}

// A dock floated and moved comes back where it was; a dock closed stays closed with its toggle cleared.
void TestDockSettings::dockGeometrySurvivesRestart()
{
    QVERIFY(showWindow());
    QtDockWidgetFont *font = m_window->docks().font();
    font->setFloating(true);
    font->move(300, 240);
    // The window system may carry out the move later, so the test waits for the position before it
    // takes the geometry to compare with.
    QTRY_COMPARE(font->pos(), QPoint(300, 240));
    const QRect floated = font->geometry();
    // Both docks are open in a fresh window, so one trigger closes each of them.
    m_window->action(ActionId::DockPen)->trigger();
    m_window->action(ActionId::DockHistory)->trigger();
    // Taken after the dock is closed and just before the window goes, so it matches the state that
    // is written to the file.
    const QByteArray penGeometry = m_window->docks().pen()->saveGeometry();
    m_window.reset();

    {
        QSettings settings(QtApplication::settingsFileName(), QSettings::IniFormat);
        QVERIFY(!settings.value(QStringLiteral("DockWidgetFontGeometry")).toByteArray().isEmpty());
        QVERIFY(!settings.value(QStringLiteral("DockWidgetBrushGeometry")).toByteArray().isEmpty());
        QCOMPARE(settings.value(QStringLiteral("DockWidgetPenGeometry")).toByteArray(), penGeometry);
    }

    QVERIFY(showWindow());
    font = m_window->docks().font();
    QVERIFY(font->isFloating());
    QTRY_COMPARE(font->geometry(), floated);
    QVERIFY(m_window->docks().pen()->isHidden());
    QVERIFY(!m_window->action(ActionId::DockPen)->isChecked());
    QVERIFY(m_window->historyDock()->isHidden());
    QVERIFY(!m_window->action(ActionId::DockHistory)->isChecked());
    // A floating dock still counts as open, so its toggle stays checked.
    QVERIFY(m_window->action(ActionId::DockFont)->isChecked());
}

// Opacity is editable only while the active image has an alpha channel, and every switch resets it to 1.0.
void TestDockSettings::opacityFollowsActiveImage()
{
    // The two files differ in having an alpha channel, which is what enables or disables the
    // opacity boxes.
    const QString argb
        = writeImage(QStringLiteral("argb.png"), filledImage(30, 20, QImage::Format_ARGB32, QColor(0, 0, 255, 100)));
    const QString rgb = writeImage(QStringLiteral("rgb.png"), filledImage(30, 20, QImage::Format_RGB32, Qt::red));
    QVERIFY(showWindow());
    const AttributeDocks &docks = m_window->docks();
    QDockWidget *all[] = { docks.pen(), docks.brush(), docks.font() };
    // Reads the models and not the spin boxes, so the comparisons below also prove that an edit in
    // a box reaches its model.
    const auto opacities = [&] {
        return QList<double> { docks.pen()->qtPen()->opacity(), docks.brush()->qtBrush()->opacity(),
            docks.font()->qtFont()->opacity() };
    };
    const QList<double> opaque { 1.0, 1.0, 1.0 };

    m_window->openFile(argb);
    for (QDockWidget *dock : all) {
        QVERIFY(opacityBox(dock)->isEnabled());
        QVERIFY(opacityLabel(dock)->isEnabled());
        opacityBox(dock)->setValue(0.5);
    }
    QCOMPARE(opacities(), (QList<double> { 0.5, 0.5, 0.5 }));

    // Opening the second file makes it active, which must turn the 0.5 set above back into 1.0.
    m_window->openFile(rgb);
    QCOMPARE(m_window->activeCanvas()->fileName(), MainWindow::canonicalName(rgb));
    for (QDockWidget *dock : all) {
        QVERIFY(!opacityBox(dock)->isEnabled());
        QVERIFY(!opacityLabel(dock)->isEnabled());
        QCOMPARE(opacityBox(dock)->value(), 1.0);
    }
    QCOMPARE(opacities(), opaque);

    // A disabled spin box still takes a value from code. Going back to the first image must then
    // give 1.0, neither the 0.3 set here nor the 0.5 that image had before.
    for (QDockWidget *dock : all)
        opacityBox(dock)->setValue(0.3);
    activate(argb);
    QCOMPARE(m_window->activeCanvas()->fileName(), MainWindow::canonicalName(argb));
    for (QDockWidget *dock : all) {
        QVERIFY(opacityBox(dock)->isEnabled());
        QCOMPARE(opacityBox(dock)->value(), 1.0);
    }
    QCOMPARE(opacities(), opaque);
}

void TestDockSettings::settingsChangeGridAtOnceAndSurviveRestart()
{
    // A fully transparent image lets nothing but the grid show, so the grabbed canvas can be
    // compared with a drawn grid.
    const QImage transparent = filledImage(160, 120, QImage::Format_ARGB32, Qt::transparent);
    const QString file = writeImage(QStringLiteral("transparent.png"), transparent);
    QVERIFY(showWindow());
    m_window->openFile(file);
    QtWidgetImage *canvas = m_window->activeCanvas();
    QVERIFY(canvas);
    // At zoom 1.0 an image pixel covers one widget pixel, as the reference image expects.
    QCOMPARE(canvas->zoom(), 1.0);
    PaintCounter counter;
    canvas->installEventFilter(&counter);
    // Delivers the paints still pending from opening the file, so that after the reset to 0 only
    // later ones are counted.
    QCoreApplication::processEvents();
    counter.paints = 0;

    // Four different colours, so two that were swapped on the way would show.
    const QColor grid1(250, 200, 0), grid2(0, 90, 40), select1(1, 2, 3), select2(4, 5, 6);
    // The watcher must exist before the action is triggered, because the dialog is answered while
    // trigger() is still running. Any other modal widget is closed so that it cannot hold up the
    // test.
    ModalWatcher watcher([&](QWidget *modal) {
        auto *dialog = qobject_cast<QtDialogSettings *>(modal);
        if (!dialog) {
            modal->close();
            return;
        }
        dialog->findChild<QSpinBox *>()->setValue(10);
        // The buttons come in the order they are found in the dialog: the two grid colours, then
        // the two selection colours. Reordering them there breaks these indexes.
        const QList<QtPushButtonColor *> buttons = dialog->findChildren<QtPushButtonColor *>();
        buttons.at(0)->setColor(grid1);
        buttons.at(1)->setColor(grid2);
        buttons.at(2)->setColor(select1);
        buttons.at(3)->setColor(select2);
        dialog->accept();
    });
    m_window->action(ActionId::Settings)->trigger();
    QVERIFY(watcher.seen());

    const DisplaySettings::Values &values = DisplaySettings::instance()->values();
    QCOMPARE(values.transparentDimension, 10);
    QCOMPARE(values.transparentColor1, grid1);
    QCOMPARE(values.selectColor2, select2);
    // A repaint is delivered later by the event loop, so the test waits for one.
    QTRY_VERIFY(counter.paints > 0);
    // The cell size is worked out per axis from the logical resolution, which main() fixes at 96
    // dpi.
    const QSize cell(
        TransparencyGrid::cellSize(10, canvas->logicalDpiX()), TransparencyGrid::cellSize(10, canvas->logicalDpiY()));
    const QImage expected
        = Reference::gridPerPixel(transparent, grid1, grid2, cell).convertToFormat(QImage::Format_RGB32);
    QCOMPARE_IMAGES(canvas->grab().toImage().convertToFormat(QImage::Format_RGB32), expected);

    m_window.reset();
    // The singleton outlives the window, so it is put back to its defaults first. The values
    // checked below can then come only from the settings file.
    DisplaySettings::instance()->set(DisplaySettings::Values());
    QVERIFY(showWindow());
    const DisplaySettings::Values &restored = DisplaySettings::instance()->values();
    QCOMPARE(restored.transparentDimension, 10);
    QCOMPARE(restored.transparentColor1, grid1);
    QCOMPARE(restored.transparentColor2, grid2);
    QCOMPARE(restored.selectColor1, select1);
    QCOMPARE(restored.selectColor2, select2);
}

void TestDockSettings::cancelledSettingsChangeNothing()
{
    QVERIFY(showWindow());
    QSignalSpy changed(DisplaySettings::instance(), &DisplaySettings::changed);
    ModalWatcher watcher([](QWidget *modal) {
        if (auto *dialog = qobject_cast<QtDialogSettings *>(modal)) {
            dialog->findChild<QSpinBox *>()->setValue(40);
            dialog->findChildren<QtPushButtonColor *>().at(0)->setColor(Qt::red);
            dialog->reject();
        } else {
            modal->close();
        }
    });
    m_window->action(ActionId::Settings)->trigger();
    QVERIFY(watcher.seen());
    QCOMPARE(changed.count(), 0);
    // init() set the defaults, so equality with a default Values shows that the rejected edits
    // left nothing behind.
    QVERIFY(DisplaySettings::instance()->values() == DisplaySettings::Values());
}

int main(int argc, char **argv)
{
    QtApplication app(argc, argv);
    // A fixed resolution keeps sizes derived from the dpi, such as the grid cells, the same on
    // different screens.
    app.setAttribute(Qt::AA_Use96Dpi, true);
    QStandardPaths::setTestModeEnabled(true);
    // The tests destroy their last window and carry on, so that must not make the application
    // quit.
    app.setQuitOnLastWindowClosed(false);
    TestDockSettings test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_docksettings.moc"
