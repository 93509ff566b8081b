#include "ActionTable.h"
#include "ImageCompare.h"
#include "LoadedModules.h"
#include "MainWindow.h"
#include "ModalWatcher.h"
#include "QtApplication.h"
#include "QtDialog3DView.h"
#include "QtDialogHistogram.h"
#include "QtHistogram.h"
#include "QtImageList.h"
#include "QtMdiArea.h"
#include "QtMdiWindow.h"
#include "QtPen.h"
#include "QtToolMediator.h"
#include "QtToolSelect.h"
#include "QtWidget3DView.h"
#include "QtWidgetImage.h"

#include <QAction>
#include <QClipboard>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QSlider>
#include <QtTest>

// The main window's analysis views and selection tools, through its actions, on the active document.

namespace {

QImage filled(const QSize &size, const QColor &color, QImage::Format format = QImage::Format_ARGB32)
{
    QImage image(size, format);
    image.fill(color);
    return image;
}

// Left half black, right half white: lightness 0 and 255.
QImage halves(const QSize &size)
{
    QImage image = filled(size, Qt::black, QImage::Format_RGB32);
    image.fill(Qt::black);
    for (int y = 0; y < size.height(); ++y)
        for (int x = size.width() / 2; x < size.width(); ++x)
            image.setPixel(x, y, qRgb(255, 255, 255));
    return image;
}

QPushButton *button(QWidget *dialog, const QString &text)
{
    for (QPushButton *b : dialog->findChildren<QPushButton *>())
        if (b->text() == text)
            return b;
    return nullptr;
}

struct Window {
    Window()
    {
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }
    QtWidgetImage *open(const QImage &image)
    {
        window.openImage(image);
        QCoreApplication::processEvents();
        return window.activeCanvas();
    }
    QAction *toolAction(int id) const
    {
        for (QAction *action : window.subMenu(SubMenuId::Tool)->actions())
            if (action->data().toInt() == id)
                return action;
        return nullptr;
    }

    MainWindow window;
};

// Mouse events straight to the canvas, at image positions.
void mouse(QtWidgetImage *canvas, QEvent::Type type, const QPointF &at, Qt::KeyboardModifiers modifiers = {})
{
    const QPointF position = at * canvas->zoom();
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, position, canvas->mapToGlobal(position.toPoint()), button, buttons, modifiers);
    QApplication::sendEvent(canvas, &event);
}

void key(QtWidgetImage *canvas, int key)
{
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(canvas, &event);
}

}

class TestViewActions : public QObject {
    Q_OBJECT

private slots:
    void cleanupTestCase();
    void viewActionsNeedADocument();
    void histogramOfTheActiveDocument();
    void view3DCutsAreOneUndoStepEach();
    void selectionToolRowsSelectDeleteAndCopy();
    void selectionColoursFromTheSettings();
    void droppedSelectionOutlinesWithTheSharedPen();
};

void TestViewActions::cleanupTestCase() { pinLoadedModules(); }

void TestViewActions::viewActionsNeedADocument()
{
    Window w;
    QAction *histogram = w.window.action(ActionId::Histogram);
    QAction *view3d = w.window.action(ActionId::View3D);
    QVERIFY(histogram && view3d);
    QVERIFY(!histogram->isEnabled());
    QVERIFY(!view3d->isEnabled());
    // Triggered anyway (a shortcut, a script), they open nothing.
    ModalWatcher watcher([](QWidget *modal) { modal->close(); });
    histogram->trigger();
    view3d->trigger();
    // A dialog run from the action would have been seen (and closed) before trigger() returned; one queued for
    // later runs with the events posted meanwhile.
    QCoreApplication::processEvents();
    QVERIFY(!watcher.seen());
    QVERIFY(!QApplication::activeModalWidget());

    w.open(halves(QSize(10, 4)));
    QVERIFY(histogram->isEnabled());
    QVERIFY(view3d->isEnabled());
}

// Two documents: the dialog reads the active one, and is gone once closed.
void TestViewActions::histogramOfTheActiveDocument()
{
    Window w;
    w.open(filled(QSize(7, 3), Qt::white));
    QtWidgetImage *active = w.open(halves(QSize(10, 4)));
    QPointer<QtDialogHistogram> opened;
    QVector<int> counts;
    ModalWatcher watcher([&](QWidget *modal) {
        opened = qobject_cast<QtDialogHistogram *>(modal);
        if (opened) {
            QCOMPARE(opened->canvas(), active);
            counts = opened->histogram()->counts();
        }
        modal->close();
    });
    w.window.action(ActionId::Histogram)->trigger();
    QVERIFY(watcher.seen());
    QVERIFY(opened.isNull());
    QCOMPARE(counts.size(), 256);
    QCOMPARE(counts.at(0), 20);
    QCOMPARE(counts.at(255), 20);
}

// Each cut is one state of the document; undo brings back the image before it. After a cut the view shows
// the document as it now is, and the next cut works on that.
void TestViewActions::view3DCutsAreOneUndoStepEach()
{
    Window w;
    // Thirds of lightness 100, 160 and 255.
    QImage original = filled(QSize(12, 8), QColor(100, 100, 100), QImage::Format_RGB32);
    for (int y = 0; y < original.height(); ++y)
        for (int x = 4; x < original.width(); ++x)
            original.setPixel(x, y, x < 8 ? qRgb(160, 160, 160) : qRgb(255, 255, 255));
    QtWidgetImage *canvas = w.open(original);
    QPointer<QtDialog3DView> opened;
    QImage shownAfterUp;
    QImage shownAfterDown;
    // Each step waits for the view to be built: the building waits in loops of its own, which this timer's
    // ticks may run inside.
    int step = 0;
    QTimer driver;
    driver.setInterval(10);
    connect(&driver, &QTimer::timeout, [&] {
        if (!opened)
            opened = qobject_cast<QtDialog3DView *>(QApplication::activeModalWidget());
        QtWidget3DView *view = opened ? opened->findChild<QtWidget3DView *>() : nullptr;
        if (!view || !view->isLoaded())
            return;
        if (step == 0) {
            // The plane halfway up: lightness 160 and 255 stand above it, 100 below.
            QSlider *slider = opened->findChild<QSlider *>();
            slider->setValue(slider->maximum() / 2);
            ++step;
            button(opened, QStringLiteral("Cut by high up"))->click();
        } else if (step == 1) {
            shownAfterUp = view->image();
            ++step;
            button(opened, QStringLiteral("Cut by high down"))->click();
        } else if (step == 2) {
            shownAfterDown = view->image();
            ++step;
            driver.stop();
            opened->close();
        }
    });
    driver.start();
    w.window.action(ActionId::View3D)->trigger();
    QCOMPARE(step, 3);
    QVERIFY(opened.isNull());

    QCOMPARE(canvas->imageList()->count(), 3);
    QVERIFY(w.window.action(ActionId::Undo)->isEnabled());
    // Cut down ran on the cut image: what stood above the plane is gone, and so is what the first cut took.
    const QImage down = *canvas->currentImage();
    QCOMPARE_IMAGES(shownAfterDown, down);
    QCOMPARE(down.pixel(1, 1), qRgb(0, 0, 0));
    QCOMPARE(down.pixel(5, 1), qRgb(0, 0, 0));
    QCOMPARE(down.pixel(10, 1), qRgb(0, 0, 0));
    w.window.undo();
    const QImage up = *canvas->currentImage();
    QCOMPARE_IMAGES(shownAfterUp, up);
    QCOMPARE(up.pixel(1, 1), qRgb(0, 0, 0));
    QCOMPARE(up.pixel(5, 1), qRgb(160, 160, 160));
    QCOMPARE(up.pixel(10, 1), qRgb(255, 255, 255));
    w.window.undo();
    QCOMPARE_IMAGES(QImage(*canvas->currentImage()), original);
}

// The Rectangle select row makes the tool with the shared pen; a drag selects, Delete clears it as one undo
// step, Ctrl + click lifts it, and Copy puts the lifted pixels on the clipboard.
void TestViewActions::selectionToolRowsSelectDeleteAndCopy()
{
    Window w;
    QImage original(40, 30, QImage::Format_ARGB32);
    for (int y = 0; y < original.height(); ++y)
        for (int x = 0; x < original.width(); ++x)
            original.setPixel(x, y, qRgb(x * 6, y * 8, 100));
    QtWidgetImage *canvas = w.open(original);
    QAction *rectangle = w.toolAction(QtToolMediator::SelectRectangle);
    QVERIFY(rectangle);
    rectangle->trigger();
    QVERIFY(rectangle->isChecked());
    auto *tool = canvas->toolMediator()->selectTool();
    QVERIFY(tool);
    QCOMPARE(tool->objectName(), QStringLiteral("QtToolSelectRectangle"));
    QCOMPARE(tool->pen(), w.window.qtPen());

    mouse(canvas, QEvent::MouseButtonPress, QPointF(5, 4));
    mouse(canvas, QEvent::MouseMove, QPointF(15, 10));
    mouse(canvas, QEvent::MouseButtonRelease, QPointF(15, 10));
    key(canvas, Qt::Key_Delete);
    QCOMPARE(canvas->imageList()->count(), 2);
    QCOMPARE(qAlpha(canvas->currentImage()->pixel(10, 7)), 0);
    QCOMPARE(canvas->currentImage()->pixel(20, 7), original.pixel(20, 7));
    w.window.undo();
    QCOMPARE_IMAGES(QImage(*canvas->currentImage()), original);

    mouse(canvas, QEvent::MouseButtonPress, QPointF(10, 7), Qt::ControlModifier);
    mouse(canvas, QEvent::MouseButtonRelease, QPointF(10, 7), Qt::ControlModifier);
    QVERIFY(!tool->isSelectMode());
    w.window.action(ActionId::Copy)->trigger();
    QCOMPARE_IMAGES(
        QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_ARGB32), original.copy(5, 4, 10, 6));
}

void TestViewActions::selectionColoursFromTheSettings()
{
    // After the first show, which reads the colours from the settings file.
    Window w;
    QtApplication *app = QtApplication::instance();
    const QColor first = app->selectColor1;
    const QColor second = app->selectColor2;
    app->selectColor1 = QColor(200, 0, 0);
    app->selectColor2 = QColor(0, 150, 0);
    QtWidgetImage *canvas = w.open(filled(QSize(30, 20), Qt::white));
    w.toolAction(QtToolMediator::SelectEllipse)->trigger();
    QtToolSelect *tool = canvas->toolMediator()->selectTool();
    QVERIFY(tool);
    QCOMPARE(tool->selectPen().color(), QColor(200, 0, 0));
    QCOMPARE(tool->selectBrush().color(), QColor(200, 0, 0));
    mouse(canvas, QEvent::MouseButtonPress, QPointF(2, 2));
    mouse(canvas, QEvent::MouseMove, QPointF(20, 15));
    mouse(canvas, QEvent::MouseButtonRelease, QPointF(20, 15));
    mouse(canvas, QEvent::MouseButtonPress, QPointF(10, 8), Qt::ControlModifier);
    mouse(canvas, QEvent::MouseButtonRelease, QPointF(10, 8), Qt::ControlModifier);
    QCOMPARE(tool->selectPen().color(), QColor(0, 150, 0));
    QCOMPARE(tool->selectBrush().color(), QColor(0, 150, 0));
    app->selectColor1 = first;
    app->selectColor2 = second;
}

// A selection dropped onto another document takes the shared pen and leaves the tool actions as they are.
void TestViewActions::droppedSelectionOutlinesWithTheSharedPen()
{
    Window w;
    QtWidgetImage *target = w.open(filled(QSize(30, 20), Qt::white));
    QtWidgetImage *source = w.open(filled(QSize(30, 20), Qt::red));
    QAction *rectangle = w.toolAction(QtToolMediator::SelectRectangle);
    rectangle->trigger();
    mouse(source, QEvent::MouseButtonPress, QPointF(2, 2));
    mouse(source, QEvent::MouseMove, QPointF(12, 10));
    mouse(source, QEvent::MouseButtonRelease, QPointF(12, 10));
    mouse(source, QEvent::MouseButtonPress, QPointF(5, 5), Qt::ControlModifier);
    mouse(source, QEvent::MouseButtonRelease, QPointF(5, 5), Qt::ControlModifier);
    std::unique_ptr<QMimeData> mime(source->toolMediator()->selectTool()->dragMimeData());

    QVERIFY(target->dropSelection(mime.get(), source));
    QtToolSelect *dropped = target->toolMediator()->selectTool();
    QVERIFY(dropped);
    QCOMPARE(dropped->pen(), w.window.qtPen());
    QCOMPARE(QImage(*dropped->floatingImage()).size(), QSize(10, 8));
    QVERIFY(rectangle->isChecked());
    QCOMPARE(w.window.activeCanvas(), source);

    // Made active, the target's dropped tool answers to the checked action: a right click unchecks it.
    w.window.mdiArea()->setActiveSubWindow(target->mdiWindow());
    QCOMPARE(w.window.activeCanvas(), target);
    QCOMPARE(dropped->action(), rectangle);
    QMouseEvent right(QEvent::MouseButtonPress, QPointF(3, 3), Qt::RightButton, Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(target, &right);
    QVERIFY(!target->toolMediator()->tool());
    QVERIFY(!rectangle->isChecked());
}

int main(int argc, char **argv)
{
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    QtApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    QStandardPaths::setTestModeEnabled(true);
    app.setQuitOnLastWindowClosed(false);
    TestViewActions test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_viewactions.moc"
