/*
 * Tests the 3D view of an image through real widgets: synthetic mouse and wheel events go in, and
 * the checks look at camera values, grabbed frames, OpenGL buffers and the document's image list.
 * Most tests build a picture with gradient(), hand it to a canvas from canvasWith() and open the
 * dialog on it; camera tests use the bare view. Loading runs through the event loop, so tests that
 * need the finished surface wait for isLoaded() before they look. Without usable OpenGL the whole
 * run is skipped. The tests that shorten the progress delay put it back on leaving, because that
 * setting is shared.
 */
#include "CutByHigh.h"
#include "LoadedModules.h"
#include "PixelComponent.h"
#include "QoVector3D.h"
#include "QtDialog3DView.h"
#include "QtImageList.h"
#include "QtWidget3DView.h"
#include "QtWidgetImage.h"
#include "QtWorkProgress.h"
#include "QvWidget3DImage.h"
#include "QvWidget3DImageSurface.h"
#include "SurfaceReference.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSlider>
#include <QVector3D>
#include <QtTest>

namespace {

// Red rises from 0 in the left column to 255 in the right one, green does the same from top to
// bottom, blue stays 90 and alpha cycles through 200 to 255. Expected heights can thus be worked
// out from x alone: at width 30, column 3 has red 3 * 255 / 29 = 26. qMax keeps an image one pixel
// wide or high from dividing by zero.
QImage gradient(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgba(x * 255 / qMax(1, w - 1), y * 255 / qMax(1, h - 1), 90, 200 + (x + y) % 56));
    return image;
}

// Finds a button by its exact label and returns null when there is none. Callers click the result
// directly, so a changed label has to be changed in the tests too.
QPushButton *button(QDialog &dialog, const QString &text)
{
    for (QPushButton *b : dialog.findChildren<QPushButton *>())
        if (b->text() == text)
            return b;
    return nullptr;
}

// Press, one move and release, sent straight to the widget.
void drag(QWidget *widget, Qt::MouseButton button, QPoint from, QPoint to)
{
    QMouseEvent press(QEvent::MouseButtonPress, from, button, button, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    // A move event carries no button of its own; the held one appears only in the set of pressed
    // buttons, as Qt reports it during a drag.
    QMouseEvent move(QEvent::MouseMove, to, Qt::NoButton, button, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, to, button, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

// The delta is in eighths of a degree, so 120 is one notch of an ordinary wheel. sendEvent()
// delivers it synchronously, and the new distance can be read as soon as this returns.
void wheel(QWidget *widget, int delta)
{
    const QPointF centre(widget->width() / 2.0, widget->height() / 2.0);
    QWheelEvent event(centre, widget->mapToGlobal(centre.toPoint()), QPoint(), QPoint(0, delta), Qt::NoButton,
        Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &event);
}

}

// Qt Test runs the private slots in the order declared here and calls a slot ending in _data
// first, to supply the rows for the test of the same name.
class TestView3D : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void dialogStartsWithBothBoxesCheckedAndStatistics();
    void wheelStopsAtDistanceTen();
    void panKeepsThePointsUnderThePointer_data();
    void panKeepsThePointsUnderThePointer();
    void panMovesThePictureWithThePointer();
    void doubleClickRestoresTheCameraExactly();
    void copyGivesTheViewsSize();
    void uncheckingBothLeavesTheClearColour();
    void componentChangeUploadsTheSurface();
    void cutsAreOneUndoStepEachAndShowTheDocument();
    void openingShowsProgressAndCancelCloses_data();
    void openingShowsProgressAndCancelCloses();
    void componentChangeCanBeCancelled();
    void changesWhileBuildingFollowIt();
    void imageOnePixelHighShowsItsProfile();
    void levelOfDetailFitsTheBudget_data();
    void levelOfDetailFitsTheBudget();

private:
    QtWidgetImage *canvasWith(const QImage &image);
    // Owns the canvases until the test object dies, so each one outlives the dialog that a test
    // puts on its stack. Growing the vector moves only the pointers, and addresses already handed
    // out stay valid.
    std::vector<std::unique_ptr<QtWidgetImage>> m_canvases;
};

void TestView3D::initTestCase()
{
    // QSignalSpy can store only argument types known by name to the meta-object system, so the
    // alias has to be registered before a spy records a signal declared with it.
    qRegisterMetaType<GLdouble>("GLdouble");
    // Skipping in initTestCase() skips all the test functions, so none of them needs its own check
    // for OpenGL.
    if (!QtWidget3DView::openGLProblem().isEmpty())
        QSKIP(qPrintable(QtWidget3DView::openGLProblem()));
}

void TestView3D::cleanupTestCase() { pinLoadedModules(); }

// Returns a borrowed pointer: the canvas belongs to m_canvases and callers must not delete it.
QtWidgetImage *TestView3D::canvasWith(const QImage &image)
{
    m_canvases.push_back(std::make_unique<QtWidgetImage>(nullptr, nullptr, nullptr));
    m_canvases.back()->setImage(image);
    return m_canvases.back().get();
}

void TestView3D::dialogStartsWithBothBoxesCheckedAndStatistics()
{
    QtDialog3DView dialog(canvasWith(gradient(64, 48)));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QVERIFY(dialog.view());
    QCOMPARE(dialog.windowTitle(), QStringLiteral("3D view"));
    const auto boxes = dialog.findChildren<QCheckBox *>();
    QCOMPARE(boxes.size(), 2);
    for (QCheckBox *box : boxes)
        QVERIFY(box->isChecked());
    QVERIFY(dialog.view()->showImage());
    QVERIFY(dialog.view()->showSurface());
    // The slider counts height units up to half the smaller image side: 48 / 2 = 24 for this 64 x
    // 48 picture.
    QCOMPARE(dialog.findChild<QSlider *>()->maximum(), 24);
    QCOMPARE(dialog.findChild<QComboBox *>()->currentText(), QStringLiteral("Lightness"));
    // The statistics line is filled by the first showing of the view.
    QTRY_VERIFY(!dialog.statisticsLabel()->text().isEmpty());
    const SurfaceStatistics statistics = dialog.view()->imageSurface()->statistics();
    QCOMPARE(dialog.statisticsLabel()->text(),
        QStringLiteral("(Average, Maximum, Minimum) = (%1, %2, %3)")
            .arg(statistics.average)
            .arg(statistics.maximum)
            .arg(statistics.minimum));
    QVERIFY(dialog.view()->failure().isEmpty());
}

// One notch moves the camera by 0.001 * 60 * 120 = 7.2, so the first goes from 60 to 52.8. The
// step comes from the starting distance 60 and not from the current one, as the last check shows
// at distance 10.
void TestView3D::wheelStopsAtDistanceTen()
{
    QtWidget3DView view(gradient(40, 30));
    view.resize(200, 150);
    QCOMPARE(view.distance(), 60.0);
    wheel(&view, 120);
    QCOMPARE(view.distance(), 60.0 - 0.001 * 60.0 * 120);
    for (int i = 0; i < 20; ++i)
        wheel(&view, 120);
    // Twenty-one notches would lead to 60 - 151.2, far below zero, so this value can only come
    // from the limit.
    QCOMPARE(view.distance(), 10.0);
    wheel(&view, -240);
    // Zooming out starts at the limit itself: 10 + 14.4 = 24.4. Had the surplus notches been
    // stored, the distance would not grow at once.
    QCOMPARE(view.distance(), 10.0 + 0.001 * 60.0 * 240);
}

void TestView3D::panKeepsThePointsUnderThePointer_data()
{
    QTest::addColumn<QSize>("imageSize");
    QTest::addColumn<QSize>("viewSize");
    QTest::addColumn<bool>("turned");
    QTest::addColumn<QPoint>("move");
    // The rows vary what could spoil the scale between pointer and scene: image size, aspect ratio
    // of the view, a turned and nearer camera, and an image without extent beyond one pixel.
    QTest::newRow("small image") << QSize(40, 30) << QSize(200, 150) << false << QPoint(30, -20);
    QTest::newRow("24 megapixels") << QSize(6000, 4000) << QSize(600, 400) << false << QPoint(-45, 12);
    QTest::newRow("wide view, turned and closer") << QSize(300, 900) << QSize(800, 300) << true << QPoint(7, 60);
    QTest::newRow("one pixel") << QSize(1, 1) << QSize(256, 192) << false << QPoint(25, 9);
}

void TestView3D::panKeepsThePointsUnderThePointer()
{
    QFETCH(QSize, imageSize);
    QFETCH(QSize, viewSize);
    QFETCH(bool, turned);
    QFETCH(QPoint, move);
    QImage image(imageSize, QImage::Format_RGB32);
    image.fill(Qt::gray);
    // The view is never shown in this test, so dragging and mapFromWorld() have to work from the
    // widget size and camera alone.
    QtWidget3DView view(image);
    view.resize(viewSize);
    if (turned) {
        drag(&view, Qt::LeftButton, QPoint(50, 50), QPoint(80, 10));
        wheel(&view, 240);
    }
    // Points of the scene at all depths: the corners of the image plane at the bottom and at the top of the
    // height range, and the centre.
    const double w = imageSize.width() / 2.0;
    const double h = imageSize.height() / 2.0;
    const double top = view.highScale();
    const QVector<QVector3D> points = { { 0, 0, 0 }, { float(-w), float(-h), 0 }, { float(w), float(h), 0 },
        { float(-w), float(h), float(top) }, { float(w), float(-h), float(top) } };
    QVector<QPointF> before;
    for (const QVector3D &p : points)
        before << view.mapFromWorld(p.x(), p.y(), p.z());
    // A third across and half way down keeps both ends of the drag inside the view in each row;
    // the wide view, for example, goes from (266, 150) to (273, 210).
    const QPoint start(viewSize.width() / 3, viewSize.height() / 2);
    drag(&view, Qt::RightButton, start, start + move);
    for (int i = 0; i < points.size(); ++i) {
        const QPointF after = view.mapFromWorld(points[i].x(), points[i].y(), points[i].z());
        const QPointF moved = after - before[i];
        // Points at different depths must all shift by the same number of pixels. Moving a
        // perspective camera sideways would shift near points further than distant ones and fail
        // here for the corners at the top of the height range.
        QVERIFY2(qAbs(moved.x() - move.x()) <= 1.0 && qAbs(moved.y() - move.y()) <= 1.0,
            qPrintable(QStringLiteral("point %1 moved by (%2, %3), the pointer by (%4, %5)")
                           .arg(i)
                           .arg(moved.x())
                           .arg(moved.y())
                           .arg(move.x())
                           .arg(move.y())));
    }
}

// What the user sees: the drawn image plane moves as far as the pointer, and lies where the projection says.
void TestView3D::panMovesThePictureWithThePointer()
{
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::white);
    QtWidget3DView view(image);
    // With the surface hidden only the flat white picture is drawn, so its bounding box has clean
    // edges to compare.
    view.setShowSurface(false);
    view.resize(320, 240);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // The bounding box of what is drawn over the clear colour.
    auto drawn = [&view] {
        const QImage frame = view.grabFramebuffer();
        // The top left pixel stands for the clear colour, which requires that the picture never
        // reaches that corner, before or after the drag.
        const QRgb clear = frame.pixel(0, 0);
        QRect box;
        for (int y = 0; y < frame.height(); ++y)
            for (int x = 0; x < frame.width(); ++x) {
                const QRgb p = frame.pixel(x, y);
                // The three channel differences are added and small sums ignored, so faintly
                // blended edge pixels do not widen the box.
                if (qAbs(qRed(p) - qRed(clear)) + qAbs(qGreen(p) - qGreen(clear)) + qAbs(qBlue(p) - qBlue(clear)) > 60)
                    box |= QRect(x, y, 1, 1);
            }
        return box;
    };
    // The picture appears only after loading, so the frame is grabbed again and again until
    // something is drawn.
    QTRY_VERIFY(!drawn().isEmpty());
    const QRect before = drawn();
    // World coordinates have their origin in the image centre with y pointing up, so the top left
    // corner of a 40 x 30 image lies at (-20, 15).
    const QPointF corner = view.mapFromWorld(-20, 15, 0);
    QVERIFY2(qAbs(before.left() - corner.x()) <= 1.5 && qAbs(before.top() - corner.y()) <= 1.5,
        qPrintable(QStringLiteral("drawn from (%1, %2), projected to (%3, %4)")
                       .arg(before.left())
                       .arg(before.top())
                       .arg(corner.x())
                       .arg(corner.y())));
    const QPoint move(37, -21);
    drag(&view, Qt::RightButton, QPoint(150, 120), QPoint(150, 120) + move);
    const QRect after = drawn();
    // Comparing all four edges also catches a change of size, which a check of one corner would
    // miss.
    QVERIFY2(qAbs(after.left() - before.left() - move.x()) <= 1 && qAbs(after.top() - before.top() - move.y()) <= 1
            && qAbs(after.right() - before.right() - move.x()) <= 1
            && qAbs(after.bottom() - before.bottom() - move.y()) <= 1,
        qPrintable(QStringLiteral("drawn at (%1, %2, %3, %4), then at (%5, %6, %7, %8)")
                       .arg(before.left())
                       .arg(before.top())
                       .arg(before.right())
                       .arg(before.bottom())
                       .arg(after.left())
                       .arg(after.top())
                       .arg(after.right())
                       .arg(after.bottom())));
}

void TestView3D::doubleClickRestoresTheCameraExactly()
{
    QtWidget3DView view(gradient(40, 30));
    view.resize(200, 150);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    drag(&view, Qt::LeftButton, QPoint(50, 50), QPoint(90, 70));
    drag(&view, Qt::RightButton, QPoint(50, 50), QPoint(20, 80));
    wheel(&view, 360);
    // These three checks make sure that turning, panning and zooming really took effect; otherwise
    // the reset below would pass on a camera that had never left home.
    QVERIFY(view.axisZ().z() < 0.99);
    QVERIFY(view.panX() != 0 && view.panY() != 0);
    QVERIFY(view.distance() < view.homeDistance());
    // Orbiting keeps the camera frame orthonormal.
    QVERIFY(qAbs(view.axisX().length() - 1) < 1e-12);
    QVERIFY(qAbs(view.axisX().x() * view.axisY().x() + view.axisX().y() * view.axisY().y()
                + view.axisX().z() * view.axisY().z())
        < 1e-12);

    QTest::mouseDClick(&view, Qt::LeftButton, Qt::NoModifier, QPoint(60, 60));
    // QCOMPARE on doubles allows a relative error only, so against 0.0 nothing but an exact zero
    // passes. A reset that turned the camera back step by step would leave small remainders and
    // fail.
    QCOMPARE(view.panX(), 0.0);
    QCOMPARE(view.panY(), 0.0);
    QCOMPARE(view.distance(), view.homeDistance());
    const QoVector3D *axes[] = { &view.axisX(), &view.axisY(), &view.axisZ() };
    for (int a = 0; a < 3; ++a) {
        QCOMPARE(axes[a]->x(), a == 0 ? 1.0 : 0.0);
        QCOMPARE(axes[a]->y(), a == 1 ? 1.0 : 0.0);
        QCOMPARE(axes[a]->z(), a == 2 ? 1.0 : 0.0);
    }
}

void TestView3D::copyGivesTheViewsSize()
{
    // Translucent pixels: the copy must still be opaque, as the view shows it.
    QtDialog3DView dialog(canvasWith(gradient(30, 20)));
    dialog.resize(700, 600);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QTRY_VERIFY(dialog.view()->isLoaded());
    // Emptying the clipboard first means that the image read below can only come from the button.
    QApplication::clipboard()->clear();
    button(dialog, QStringLiteral("Copy"))->click();
    const QImage copied = QApplication::clipboard()->image();
    // The copy is measured in device pixels, so on a scaled display it is larger than the widget's
    // logical size.
    QCOMPARE(copied.size(), dialog.view()->size() * dialog.view()->devicePixelRatioF());
    bool surfaceDrawn = false;
    const QRgb clear = copied.pixel(0, 0);
    for (int y = 0; y < copied.height(); ++y)
        for (int x = 0; x < copied.width(); ++x) {
            QCOMPARE(qAlpha(copied.pixel(x, y)), 255);
            // One pixel unlike the corner is enough to show that the copy holds a drawn scene and
            // not just the background.
            surfaceDrawn = surfaceDrawn || copied.pixel(x, y) != clear;
        }
    QVERIFY(surfaceDrawn);
}

void TestView3D::uncheckingBothLeavesTheClearColour()
{
    QtDialog3DView dialog(canvasWith(gradient(30, 20)));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Both boxes start checked, so one click each turns both layers off.
    for (QCheckBox *box : dialog.findChildren<QCheckBox *>())
        box->click();
    QVERIFY(!dialog.view()->showImage() && !dialog.view()->showSurface());
    const QImage frame = dialog.view()->grabFramebuffer();
    // The expected background follows the palette: the window colour at half its brightness, not a
    // fixed value.
    const QColor clear = dialog.view()->palette().color(QPalette::Window).darker(200);
    // Every seventh pixel in both directions is enough for a uniform frame and keeps the loop
    // short. QColor::name() leaves alpha out of the comparison.
    for (int y = 0; y < frame.height(); y += 7)
        for (int x = 0; x < frame.width(); x += 7)
            QCOMPARE(QColor(frame.pixel(x, y)).name(), clear.name());
}

void TestView3D::componentChangeUploadsTheSurface()
{
    QtDialog3DView dialog(canvasWith(gradient(30, 20)));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QtWidget3DView *view = dialog.view();
    QTRY_VERIFY(view->imageSurface()->isInitialized());
    // The spy is attached after the first upload, so it counts only the signal caused by the
    // change of component.
    QSignalSpy statistics(view->imageSurface(), &QvWidget3DImageSurface::aveMaxMinChanged);
    dialog.findChild<QComboBox *>()->setCurrentIndex(PixelComponent::Red);
    // Checked without waiting: the change has to be finished when setCurrentIndex() returns.
    // Arguments 1 and 2 are the maximum and minimum, and red covers the full range from 0 to 255.
    QCOMPARE(statistics.count(), 1);
    QCOMPARE(statistics.first().at(1).toDouble(), 1.0);
    QCOMPARE(statistics.first().at(2).toDouble(), 0.0);
    // The buffers hold the red heights: read them back from OpenGL.
    std::vector<float> positions;
    std::vector<float> normals;
    // Outside the widget's own painting its context is not current, and reading buffers back needs
    // it to be.
    view->makeCurrent();
    QVERIFY(view->imageSurface()->readBack(&positions, &normals));
    view->doneCurrent();
    const SurfaceGrid &grid = view->imageSurface()->grid();
    std::vector<quint16> heights(size_t(grid.vertexCount()));
    const QImage image = gradient(30, 20);
    // Heights and vertices are computed again on the CPU, in the same grid as the view's, and
    // compared without tolerance, so the buffers must hold exactly these floats.
    SurfaceMesh::scan(image, PixelComponent::Red, grid, heights.data());
    std::vector<float> expected(heights.size() * 3);
    SurfaceMesh::geometry(grid, PixelComponent::Red, heights.data(), expected.data(), nullptr);
    QVERIFY(positions == expected);
    // Rightmost column is red 255: height of half the smaller side.
    QCOMPARE(positions[size_t(29 * 3 + 2)], 10.0f);
}

void TestView3D::cutsAreOneUndoStepEachAndShowTheDocument()
{
    const QImage image = gradient(30, 20);
    QtWidgetImage *canvas = canvasWith(image);
    QtDialog3DView dialog(canvas);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QtWidget3DView *view = dialog.view();
    QTRY_VERIFY(view->isLoaded());
    dialog.findChild<QComboBox *>()->setCurrentIndex(PixelComponent::Red);
    dialog.findChild<QSlider *>()->setValue(5); // threshold 0.5
    // The picture plane rises with the slider: step 5 of 10 is height 5 and threshold 0.5.
    QCOMPARE(view->imagePlane()->high(), 5.0);
    for (QCheckBox *box : dialog.findChildren<QCheckBox *>())
        if (box->text() == QStringLiteral("Show image surface"))
            box->click();
    // Where image pixel (3, 10), red below one half, shows from above.
    const QPoint left = view->mapFromWorld(3.5 - 15, 10 - 10.5 + 0, 5).toPoint();
    const QImage before = view->grabFramebuffer();
    const QRgb clear = before.pixel(0, 0);
    QVERIFY(before.pixel(left) != clear);

    button(dialog, QStringLiteral("Cut by high up"))->click();
    QCOMPARE(canvas->imageList()->count(), 2);
    // Kept as a separate QImage, since the canvas moves on to other images while this one is still
    // needed for the second cut and the first undo.
    const QImage up = *canvas->currentImage();
    QCOMPARE(up, CutByHigh::cut(image, PixelComponent::Red, 0.5, CutByHigh::Up));
    // The view shows the document as it now is: the cut pixels are gone from the picture and the statistics.
    QTRY_VERIFY(view->isLoaded());
    QCOMPARE(view->image(), up);
    QCOMPARE(view->imageSurface()->component(), int(PixelComponent::Red));
    const SurfaceStatistics expected = SurfaceReference::statistics(up, PixelComponent::Red);
    QCOMPARE(dialog.statisticsLabel()->text(),
        QStringLiteral("(Average, Maximum, Minimum) = (%1, %2, %3)")
            .arg(expected.average)
            .arg(expected.maximum)
            .arg(expected.minimum));
    QCOMPARE(view->grabFramebuffer().pixel(left), clear);

    // The next cut works on the document as it is.
    dialog.findChild<QSlider *>()->setValue(8);
    button(dialog, QStringLiteral("Cut by high down"))->click();
    QCOMPARE(canvas->imageList()->count(), 3);
    // The expected image is cut from the first result and not from the original, which proves that
    // the cuts build on each other.
    QCOMPARE(QImage(*canvas->currentImage()), CutByHigh::cut(up, PixelComponent::Red, 0.8, CutByHigh::Down));
    QTRY_VERIFY(view->isLoaded());
    QCOMPARE(view->image(), QImage(*canvas->currentImage()));
    // Each undo must take back exactly one cut: first to the result of the upward cut, then to the
    // untouched image.
    canvas->undo();
    QCOMPARE(QImage(*canvas->currentImage()), up);
    canvas->undo();
    QCOMPARE(QImage(*canvas->currentImage()), image);
}

// Building the view of a large image shows the progress window; its Cancel, Escape or close ends the 3D view.
void TestView3D::openingShowsProgressAndCancelCloses_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Cancel") << "cancel";
    QTest::newRow("Escape") << "escape";
    QTest::newRow("closed") << "close";
}

void TestView3D::openingShowsProgressAndCancelCloses()
{
    QFETCH(QString, how);
    QtWorkProgress::setDelay(0);
    // The delay is shared by all progress windows, and a failing QCOMPARE returns from the
    // function at once, so a scope guard restores it on every way out.
    const auto restore = qScopeGuard([] { QtWorkProgress::setDelay(500); });
    QtWidgetImage *canvas = canvasWith(gradient(1600, 1200));
    QtDialog3DView dialog(canvas);
    QString seen;
    QTimer press;
    press.setInterval(5);
    connect(&press, &QTimer::timeout, [&] {
        // The 3D dialog opened with open() is modal as well, so the cast is what tells the
        // progress window from it. Until that window is visible the timer just tries again 5 ms
        // later.
        auto *progress = qobject_cast<QProgressDialog *>(QApplication::activeModalWidget());
        if (!progress || !progress->isVisible())
            return;
        // Stopped before acting, because closing the window may process events and the handler
        // must not run a second time.
        press.stop();
        seen = progress->windowTitle() + QLatin1Char(' ') + progress->labelText();
        if (how == QLatin1String("escape"))
            QTest::keyClick(progress, Qt::Key_Escape);
        else if (how == QLatin1String("close"))
            progress->close();
        else
            QTest::mouseClick(progress->findChild<QAbstractButton *>(), Qt::LeftButton);
    });
    press.start();
    // Opening is queued so that the build starts from the event loop that QTRY_VERIFY_WITH_TIMEOUT
    // runs.
    QTimer::singleShot(0, &dialog, [&dialog] { dialog.open(); });
    QTRY_VERIFY_WITH_TIMEOUT(!seen.isEmpty(), 20000);
    QCOMPARE(seen, QStringLiteral("3D view Building the 3D view of the image…"));
    QTRY_VERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QVERIFY(!dialog.view()->isLoaded());
    // Giving up must leave the document as it was, with its single entry in the image list.
    QCOMPARE(canvas->imageList()->count(), 1);
}

// An image or component given while the view is being built is shown once the building is done; the bands
// running meanwhile keep reading what they started on.
void TestView3D::changesWhileBuildingFollowIt()
{
    QtWorkProgress::setDelay(0);
    const auto restore = qScopeGuard([] { QtWorkProgress::setDelay(500); });
    const QImage first = gradient(1600, 1200);
    // Size and direction both differ from the first image, so a surface left over from it could
    // not pass for the second.
    QImage second = gradient(900, 700).mirrored(true, false);
    QtWidget3DView view(first);
    view.resize(400, 300);
    bool changed = false;
    QTimer change;
    change.setInterval(5);
    connect(&change, &QTimer::timeout, [&] {
        auto *progress = qobject_cast<QProgressDialog *>(QApplication::activeModalWidget());
        if (!progress || !progress->isVisible())
            return;
        change.stop();
        // These calls arrive from the event loop of the progress window, in the middle of the
        // first build.
        view.setImage(second);
        view.setComponent(PixelComponent::Blue);
        changed = true;
    });
    change.start();
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // Waiting for the change first makes sure that the loaded state checked next is not that of
    // the first image alone.
    QTRY_VERIFY_WITH_TIMEOUT(changed, 60000);
    QTRY_VERIFY_WITH_TIMEOUT(view.isLoaded(), 60000);
    QCOMPARE(view.image(), second);
    QCOMPARE(view.imageSurface()->component(), int(PixelComponent::Blue));
    const SurfaceStatistics expected = SurfaceReference::statistics(second, PixelComponent::Blue);
    QCOMPARE(view.imageSurface()->statistics().maximum, expected.maximum);
    QCOMPARE(view.imageSurface()->statistics().minimum, expected.minimum);
}

// Cancelling the surface of another component keeps the one shown.
void TestView3D::componentChangeCanBeCancelled()
{
    QtWidgetImage *canvas = canvasWith(gradient(1600, 1200));
    QtDialog3DView dialog(canvas);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QTRY_VERIFY_WITH_TIMEOUT(dialog.view()->isLoaded(), 60000);
    // Saved after the undisturbed first load; the same text must still be there after the
    // cancelled change.
    const QString statistics = dialog.statisticsLabel()->text();
    QtWorkProgress::setDelay(0);
    const auto restore = qScopeGuard([] { QtWorkProgress::setDelay(500); });
    QTimer press;
    press.setInterval(5);
    connect(&press, &QTimer::timeout, [&] {
        auto *progress = qobject_cast<QProgressDialog *>(QApplication::activeModalWidget());
        if (!progress || !progress->isVisible())
            return;
        press.stop();
        QTest::keyClick(progress, Qt::Key_Escape);
    });
    press.start();
    auto *combo = dialog.findChild<QComboBox *>();
    combo->setCurrentIndex(PixelComponent::Blue);
    // A stopped timer proves that the progress window appeared and was sent Escape before
    // setCurrentIndex() returned.
    QVERIFY(!press.isActive());
    // The combo box has to go back as well, or it would name a component other than the one drawn.
    QCOMPARE(combo->currentIndex(), int(PixelComponent::Lightness));
    QCOMPARE(dialog.view()->imageSurface()->component(), int(PixelComponent::Lightness));
    QCOMPARE(dialog.statisticsLabel()->text(), statistics);
    QVERIFY(dialog.isVisible());
}

// A single row of pixels has no neighbouring row to span a surface with, yet something must be
// drawn once the picture itself is hidden, and there is just one level of detail.
void TestView3D::imageOnePixelHighShowsItsProfile()
{
    QtDialog3DView dialog(canvasWith(gradient(50, 1)));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QtWidget3DView *view = dialog.view();
    QTRY_VERIFY(view->isLoaded());
    for (QCheckBox *box : dialog.findChildren<QCheckBox *>())
        if (box->text() == QStringLiteral("Show image"))
            box->click();
    const QImage frame = view->grabFramebuffer();
    const QRgb clear = frame.pixel(0, 0);
    int drawn = 0;
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x)
            drawn += frame.pixel(x, y) != clear;
    QVERIFY(drawn > 0);
    QCOMPARE(view->imageSurface()->levelCount(), 1);
}

void TestView3D::levelOfDetailFitsTheBudget_data()
{
    QTest::addColumn<double>("budget");
    QTest::addColumn<int>("level");
    QTest::newRow("everything fits") << 500.0 << 0;
    QTest::newRow("exactly the budget") << 400.0 << 0;
    QTest::newRow("while moving") << 60.0 << 2;
    QTest::newRow("nothing fits: the coarsest") << 10.0 << 3;
}

// The costs run from the finest level to the coarsest, and the first one within the budget wins,
// equality included. For 60, both 400 and 110 are too much and 35 fits, giving level 2; for 10 not
// even 12 fits, so the last level is taken.
void TestView3D::levelOfDetailFitsTheBudget()
{
    QFETCH(double, budget);
    QFETCH(int, level);
    QCOMPARE(QtWidget3DView::chooseLevel({ 400.0, 110.0, 35.0, 12.0 }, budget), level);
}

// Supplies a main() with a QApplication, which the widgets need; the moc output is included below
// because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestView3D)
#include "tst_view3d.moc"
