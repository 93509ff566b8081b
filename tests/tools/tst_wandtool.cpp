// The magic wand through the canvas and its dispatcher: the area a click selects against the plain walk of
// SimilarRegionReference, how Shift and Ctrl + Shift change it, and the exact bits Delete, a stamp and undo leave.
#include "CanvasDriver.h"
#include "ImageCompare.h"
#include "QtToolSelectWand.h"
#include "SimilarRegionReference.h"

#include <QKeyEvent>
#include <QPainter>
#include <QSignalSpy>
#include <QtTest>

namespace {

const QColor paper(250, 248, 240);

// Soft blobs on a shaded ground: at 0 % the wand takes one shade, wider tolerances take more of the shading, and
// the thin diagonal lines are crossed only across corners.
QImage shaded(QImage::Format format)
{
    QImage image(64, 48, QImage::Format_ARGB32);
    image.fill(paper);
    {
        QPainter painter(&image);
        QLinearGradient ground(0, 0, 64, 0);
        ground.setColorAt(0, QColor(200, 210, 230));
        ground.setColorAt(1, QColor(150, 170, 220));
        painter.fillRect(QRect(0, 0, 64, 30), ground);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(220, 60, 40, 200));
        painter.drawEllipse(QPointF(20, 20), 9, 7);
        painter.setBrush(QColor(40, 160, 60));
        painter.drawEllipse(QPointF(46, 34), 10, 8);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(QColor(30, 30, 40));
        for (int start = 0; start < 64; start += 11)
            painter.drawLine(start, 30, start + 17, 47);
    }
    // Fully transparent pixels of many colours: alike when premultiplied, whatever their stored colour.
    for (int y = 40; y < 48; ++y)
        for (int x = 52; x < 64; ++x)
            image.setPixel(x, y, qRgba(x * 4, y * 5, 100, 0));
    return image.convertToFormat(format);
}

// The selected pixels as the reference gives them: 255 inside.
QImage maskImage(const SelectionMask &mask, const QSize &size)
{
    QImage image(size, QImage::Format_Grayscale8);
    image.fill(0);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            if (mask.contains(QPoint(x, y)))
                image.scanLine(y)[x] = 255;
    return image;
}

QImage unitedMask(const QImage &a, const QImage &b, bool subtract)
{
    QImage result = a.copy();
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const bool in = b.constScanLine(y)[x] != 0;
            if (subtract && in)
                result.scanLine(y)[x] = 0;
            else if (!subtract && in)
                result.scanLine(y)[x] = 255;
        }
    return result;
}

void key(CanvasDriver &canvas, int key)
{
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(&canvas.widget, &event);
}

QtToolSelectWand *wand(CanvasDriver &canvas)
{
    canvas.use(QtToolMediator::SelectWand);
    return qobject_cast<QtToolSelectWand *>(canvas.tool());
}

}

class TestWandTool : public QObject {
    Q_OBJECT

private slots:
    void clickSelectsSimilarArea_data();
    void clickSelectsSimilarArea();
    void shiftAddsCtrlShiftTakesAway();
    void deleteStampAndUndoKeepExactBits_data();
    void deleteStampAndUndoKeepExactBits();
    void dropKeepsTheMaskOfAnotherWandOnly();
    void editCommandsTakeTheMask();
};

// On every kind of pixel the wand takes exactly the area of the plain walk, for the brush's tolerance and
// connectivity, wherever it is clicked.
void TestWandTool::clickSelectsSimilarArea_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("tolerance");
    QTest::addColumn<bool>("eightConnected");
    const QImage::Format formats[] = { QImage::Format_RGB32, QImage::Format_ARGB32, QImage::Format_ARGB32_Premultiplied,
        QImage::Format_RGB888, QImage::Format_RGB16, QImage::Format_Grayscale8, QImage::Format_RGBA64_Premultiplied,
        QImage::Format_Indexed8 };
    for (QImage::Format format : formats)
        for (int tolerance : { 0, 8, 30, 100 })
            for (bool eight : { false, true })
                QTest::addRow("format %d, %d %%, %s", int(format), tolerance, eight ? "8-connected" : "4-connected")
                    << int(format) << tolerance << eight;
}

void TestWandTool::clickSelectsSimilarArea()
{
    QFETCH(int, format);
    QFETCH(int, tolerance);
    QFETCH(bool, eightConnected);
    const QImage image = shaded(QImage::Format(format));
    for (const QPoint &seed :
        { QPoint(2, 2), QPoint(20, 20), QPoint(46, 34), QPoint(5, 40), QPoint(33, 28), QPoint(57, 44) }) {
        CanvasDriver canvas(image);
        canvas.brush.setTolerance(tolerance);
        canvas.brush.setEightConnected(eightConnected);
        QtToolSelectWand *tool = wand(canvas);
        QVERIFY(tool);
        canvas.press(seed);
        canvas.release(seed);
        const QImage expected = SimilarRegionReference::mask(image, seed, tolerance, eightConnected);
        QCOMPARE_IMAGES(maskImage(tool->mask(), image.size()), expected);
        // What Delete and the drag work on is the same set of pixels.
        QVERIFY(tool->region() == tool->mask().toRegion());
        QCOMPARE(tool->isPlaced(), true);
        QCOMPARE(canvas.states(), 1);
    }
}

// Shift + click outside adds an area, Ctrl + Shift + click (inside too) takes one away, a plain click elsewhere
// starts again; Ctrl + click inside still lifts the selection, and Ctrl + Shift then changes nothing.
void TestWandTool::shiftAddsCtrlShiftTakesAway()
{
    const QImage image = shaded(QImage::Format_RGB32);
    CanvasDriver canvas(image);
    canvas.brush.setTolerance(10);
    QtToolSelectWand *tool = wand(canvas);
    const QPoint red(20, 20);
    const QPoint green(46, 34);
    const QPoint ground(2, 2);
    const QImage redArea = SimilarRegionReference::mask(image, red, 10, false);
    const QImage greenArea = SimilarRegionReference::mask(image, green, 10, false);
    const QImage groundArea = SimilarRegionReference::mask(image, ground, 10, false);

    canvas.press(red);
    canvas.release(red);
    QCOMPARE_IMAGES(maskImage(tool->mask(), image.size()), redArea);
    canvas.press(green, Qt::ShiftModifier);
    canvas.release(green);
    const QImage both = unitedMask(redArea, greenArea, false);
    QCOMPARE_IMAGES(maskImage(tool->mask(), image.size()), both);
    canvas.press(ground, Qt::ShiftModifier);
    canvas.release(ground);
    const QImage three = unitedMask(both, groundArea, false);
    QCOMPARE_IMAGES(maskImage(tool->mask(), image.size()), three);
    canvas.press(red, Qt::ControlModifier | Qt::ShiftModifier);
    canvas.release(red);
    QCOMPARE_IMAGES(maskImage(tool->mask(), image.size()), unitedMask(three, redArea, true));
    QVERIFY(tool->isSelectMode());

    // A plain press inside keeps the selection (a drag would move it); outside it selects anew.
    canvas.press(green);
    canvas.release(green);
    QCOMPARE_IMAGES(maskImage(tool->mask(), image.size()), unitedMask(three, redArea, true));
    canvas.press(red);
    canvas.release(red);
    QCOMPARE_IMAGES(maskImage(tool->mask(), image.size()), redArea);

    canvas.press(red, Qt::ControlModifier);
    canvas.release(red);
    QVERIFY(!tool->isSelectMode());
    QVERIFY(tool->floatingImage());
    canvas.press(green, Qt::ControlModifier | Qt::ShiftModifier);
    canvas.release(green);
    QCOMPARE_IMAGES(maskImage(tool->mask(), image.size()), redArea);

    // Taking away everything leaves nothing placed.
    canvas.press(red, Qt::ControlModifier);
    canvas.release(red);
    QVERIFY(tool->isSelectMode());
    canvas.press(red, Qt::ControlModifier | Qt::ShiftModifier);
    canvas.release(red);
    QVERIFY(tool->mask().isEmpty());
    QVERIFY(!tool->isPlaced());
    QCOMPARE(canvas.states(), 1);
}

// Delete clears exactly the selected pixels (as setPixelColor stores transparent), one undo step brings back the
// same bits; lifted, moved with the arrow keys and stamped (pen without a line), exactly the selected pixels
// land at the new place, and undo again restores the bits.
void TestWandTool::deleteStampAndUndoKeepExactBits_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<bool>("eightConnected");
    QTest::newRow("RGB32") << int(QImage::Format_RGB32) << false;
    QTest::newRow("ARGB32, 8-connected") << int(QImage::Format_ARGB32) << true;
    QTest::newRow("ARGB32 premultiplied") << int(QImage::Format_ARGB32_Premultiplied) << false;
    QTest::newRow("RGB888, 8-connected") << int(QImage::Format_RGB888) << true;
}

void TestWandTool::deleteStampAndUndoKeepExactBits()
{
    QFETCH(int, format);
    QFETCH(bool, eightConnected);
    const QImage image = shaded(QImage::Format(format));
    CanvasDriver canvas(image);
    canvas.brush.setTolerance(20);
    canvas.brush.setEightConnected(eightConnected);
    canvas.pen.setStyleIndex(0);
    QtToolSelectWand *tool = wand(canvas);
    const QPoint seed(46, 34);
    canvas.press(seed);
    canvas.release(seed);
    const QImage area = SimilarRegionReference::mask(image, seed, 20, eightConnected);
    QCOMPARE_IMAGES(maskImage(tool->mask(), image.size()), area);

    key(canvas, Qt::Key_Delete);
    QCOMPARE(canvas.states(), 2);
    QImage cleared = image.copy();
    SimilarRegionReference::paint(cleared, area, Qt::transparent);
    QCOMPARE_IMAGE_BITS(canvas.image(), cleared);
    canvas.widget.undo();
    QCOMPARE_IMAGE_BITS(canvas.image(), image);

    // Lift, move 7 left and 5 up, stamp.
    canvas.press(seed, Qt::ControlModifier);
    canvas.release(seed);
    QVERIFY(!tool->isSelectMode());
    for (int i = 0; i < 7; ++i)
        key(canvas, Qt::Key_Left);
    for (int i = 0; i < 5; ++i)
        key(canvas, Qt::Key_Up);
    key(canvas, Qt::Key_Return);
    QCOMPARE(canvas.states(), 2);
    QImage stamped = image.copy();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (area.constScanLine(y)[x])
                stamped.setPixelColor(x - 7, y - 5, image.pixelColor(x, y));
    QCOMPARE_IMAGES(canvas.image(), stamped);
    canvas.widget.undo();
    QCOMPARE_IMAGE_BITS(canvas.image(), image);

    // Copy takes the lifted pixels cut to the mask, transparent around them.
    const QImage copied = tool->selectedImage();
    const QRect bounds = tool->mask().bounds();
    QCOMPARE(copied.size(), bounds.size());
    for (int y = 0; y < bounds.height(); ++y)
        for (int x = 0; x < bounds.width(); ++x) {
            const QPoint at = bounds.topLeft() + QPoint(x, y) + QPoint(7, 5);
            const bool inside = area.constScanLine(at.y())[at.x()] != 0;
            QCOMPARE(copied.pixelColor(x, y).alpha() != 0, inside && image.pixelColor(at).alpha() != 0);
        }
}

// A selection dragged from a wand arrives with its mask where it was; the same kind of drop from anywhere else
// has no mask to take and is refused.
void TestWandTool::dropKeepsTheMaskOfAnotherWandOnly()
{
    const QImage image = shaded(QImage::Format_RGB32);
    CanvasDriver source(image);
    QtToolSelectWand *from = wand(source);
    source.press(QPoint(46, 34));
    source.release(QPoint(46, 34));
    source.press(QPoint(46, 34), Qt::ControlModifier);
    source.release(QPoint(46, 34));
    QVERIFY(from->floatingImage());

    CanvasDriver target(shaded(QImage::Format_ARGB32));
    QtToolMediator *mediator = target.widget.toolMediator();
    QtToolSelect *dropped = mediator->dropTool(QtToolMediator::SelectWand, &target.pen, *from->floatingImage(), from);
    auto *landed = qobject_cast<QtToolSelectWand *>(dropped);
    QVERIFY(landed);
    QVERIFY(landed->mask() == from->mask());
    QVERIFY(!landed->isSelectMode());
    QCOMPARE(mediator->toolId(), int(QtToolMediator::SelectWand));

    CanvasDriver other(image);
    QVERIFY(!other.widget.toolMediator()->dropTool(
        QtToolMediator::SelectWand, &other.pen, *from->floatingImage(), nullptr));
    QCOMPARE(other.widget.toolMediator()->toolId(), int(QtToolMediator::NoTool));
}

// The Edit menu's commands take the wand's mask as the selection: it is announced, Crop to selection keeps its
// bounding rectangle with the pixels outside the mask in the colour given, and the selection is gone afterwards.
void TestWandTool::editCommandsTakeTheMask()
{
    const QImage image = shaded(QImage::Format_RGB32);
    CanvasDriver canvas(image);
    canvas.brush.setTolerance(10);
    QtToolSelectWand *tool = wand(canvas);
    QSignalSpy told(tool, &QtToolSelect::selectionChanged);
    const QPoint red(20, 20);
    canvas.press(red);
    canvas.release(red);
    QVERIFY(tool->hasSelection());
    QCOMPARE(told.count(), 1);
    QCOMPARE(told.last().at(0).toBool(), true);

    const QImage area = SimilarRegionReference::mask(image, red, 10, false);
    QRect bounds;
    for (int y = 0; y < area.height(); ++y)
        for (int x = 0; x < area.width(); ++x)
            if (area.constScanLine(y)[x])
                bounds |= QRect(x, y, 1, 1);
    QImage expected = image.copy(bounds);
    for (int y = 0; y < expected.height(); ++y)
        for (int x = 0; x < expected.width(); ++x)
            if (!area.constScanLine(bounds.top() + y)[bounds.left() + x])
                expected.setPixel(x, y, qRgb(0, 0, 255));
    QVERIFY(tool->cropToSelection(Qt::blue));
    QCOMPARE_IMAGE_BITS(canvas.image(), expected);
    QCOMPARE(canvas.states(), 2);
    QVERIFY(!tool->hasSelection());
    QCOMPARE(told.last().at(0).toBool(), false);
}

QTEST_MAIN(TestWandTool)
#include "tst_wandtool.moc"
