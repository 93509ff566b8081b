#include "ComposeLayer.h"
#include "ImageCompare.h"
#include "QtImageList.h"
#include "QtPen.h"
#include "QtToolSelectEllipse.h"
#include "QtToolSelectPolygon.h"
#include "QtToolSelectRectangle.h"
#include "QtWidgetImage.h"
#include "QvItemMarkSquare.h"
#include "SelectColors.h"
#include "SelectionReference.h"

#include <QAction>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QtTest>
#include <memory>

namespace {

enum Kind { Rectangle, Ellipse, Polygon };

const char *kindName(int kind) { return kind == Rectangle ? "rectangle" : kind == Ellipse ? "ellipse" : "polygon"; }

// The outlines every test selects, in image coordinates.
const QPointF boxFrom(10, 8);
const QPointF boxTo(40, 30);
const QPolygonF polygonPoints({ QPointF(10, 8), QPointF(40, 10), QPointF(30, 30), QPointF(12, 28) });
// Inside all three shapes.
const QPointF inside(25, 18);

QRegion expectedRegion(int kind)
{
    const QRect box(QPoint(10, 8), QPoint(39, 29));
    if (kind == Rectangle)
        return QRegion(box);
    if (kind == Ellipse)
        return QRegion(box, QRegion::Ellipse);
    return QRegion(polygonPoints.toPolygon(), Qt::OddEvenFill);
}

// Every pixel different, fully opaque.
QImage patternImage(QImage::Format format = QImage::Format_ARGB32, const QSize &size = QSize(96, 64))
{
    QImage image(size, QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb((x * 4) & 255, (y * 5) & 255, (x * y + 17) & 255));
    return image.convertToFormat(format);
}

// A canvas with a document and a selection tool made directly on it. Positions are given in image
// coordinates and sent to the tool at the canvas's zoom, as the canvas forwards the user's mouse.
class Canvas {
public:
    explicit Canvas(const QImage &image, int kind = Rectangle, double zoom = 1.0)
    {
        widget.setImage(image);
        widget.setUndoRedoActions(&undo, &redo);
        if (zoom != 1.0)
            widget.zoomBy(zoom);
        if (kind == Rectangle)
            tool = std::make_unique<QtToolSelectRectangle>(&widget, &pen);
        else if (kind == Ellipse)
            tool = std::make_unique<QtToolSelectEllipse>(&widget, &pen);
        else
            tool = std::make_unique<QtToolSelectPolygon>(&widget, &pen);
    }

    void press(const QPointF &at, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QMouseEvent event(QEvent::MouseButtonPress, widgetPoint(at), Qt::LeftButton, Qt::LeftButton, modifiers);
        tool->mousePressEvent(&event);
    }
    void drag(const QPointF &at)
    {
        QMouseEvent event(QEvent::MouseMove, widgetPoint(at), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        tool->mouseDragEvent(&event);
        tool->mouseMoveEvent(&event);
    }
    void hover(const QPointF &at)
    {
        QMouseEvent event(QEvent::MouseMove, widgetPoint(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        tool->mouseMoveEvent(&event);
    }
    void release(const QPointF &at)
    {
        QMouseEvent event(QEvent::MouseButtonRelease, widgetPoint(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        tool->mouseReleaseEvent(&event);
    }
    void click(const QPointF &at, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        press(at, modifiers);
        release(at);
    }
    /// Press, drag through the points with a repaint between moves, release at the last one.
    void dragPath(const QVector<QPointF> &path, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        press(path.first(), modifiers);
        for (int i = 1; i < path.size(); ++i) {
            drag(path.at(i));
            shown();
        }
        release(path.last());
    }
    void key(int key)
    {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        tool->keyPressEvent(&event);
    }

    /// Outlines the test shape of the tool's kind and places it.
    void select(int kind)
    {
        if (kind == Polygon) {
            for (int i = 0; i < polygonPoints.size(); ++i)
                click(polygonPoints.at(i), i + 1 == polygonPoints.size() ? Qt::ControlModifier : Qt::NoModifier);
        } else {
            dragPath({ boxFrom, (boxFrom + boxTo) / 2, boxTo });
        }
        shown();
    }
    /// Ctrl + click inside the placed selection: switches the mode and grabs.
    void switchMode(const QPointF &at = inside)
    {
        click(at, Qt::ControlModifier);
        shown();
    }

    /// What the canvas shows: the image as it paints it, then the tool's preview.
    QImage shown()
    {
        QImage shot = widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
        QPainter painter(&shot);
        tool->paint(&painter);
        return shot;
    }

    QImage image() const { return *widget.currentImage(); }
    int states() const { return widget.imageList()->count(); }
    QPointF widgetPoint(const QPointF &at) const { return at * widget.zoom(); }

    QtPen pen;
    QAction undo;
    QAction redo;
    QtWidgetImage widget { nullptr, nullptr, nullptr };
    // Last, so it goes first: it refers to the canvas and the pen.
    std::unique_ptr<QtToolSelect> tool;
};

// Pixels of `image` that differ from `reference`.
QRegion changedPixels(const QImage &image, const QImage &reference)
{
    QRegion changed;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != reference.pixel(x, y))
                changed += QRect(x, y, 1, 1);
    return changed;
}

}

class TestSelectTools : public QObject {
    Q_OBJECT

private slots:
    void namesAndStart_data();
    void namesAndStart();
    void regionOfEachShape_data();
    void regionOfEachShape();
    void deleteClearsInsideOrAround_data();
    void deleteClearsInsideOrAround();
    void deleteWithoutShapeRecordsUnchangedState();
    void ctrlClickSwitchesModeAndGrabs();
    void stampFiftyPixelsRightOutlinedByPen();
    void enterInSelectModeDoesNothing();
    void stretchedStamp();
    void cutOutsAndWholeImage_data();
    void cutOutsAndWholeImage();
    void dragCarriesNameAndFloatingImage_data();
    void dragCarriesNameAndFloatingImage();
    void shiftDragLeavesSourceUnchanged();
    void pasteInstallsMoveModeAtTopLeft_data();
    void pasteInstallsMoveModeAtTopLeft();
    void droppedPolygonKeepsSourcePosition();
    void pasteOfAnotherFormatStampsInDocumentFormat();
    void outlineIsThreePixelsAtEveryZoom_data();
    void outlineIsThreePixelsAtEveryZoom();
    void handlesKeepScreenSizeAndStretch_data();
    void handlesKeepScreenSizeAndStretch();
    void arrowKeysMoveByOneImagePixel_data();
    void arrowKeysMoveByOneImagePixel();
    void placedSelectionIsNotRestarted();
    void releaseWithoutPressPlacesNothing();
    void polygonFollowsCursorWhileOutlining();
    void imageSizeChangeUnderSelection();
    void grabPastTheEdgeIsTransparent_data();
    void grabPastTheEdgeIsTransparent();
    void previewRepaintsWhereItChanges();
    void previewEqualsOverlayPath_data();
    void previewEqualsOverlayPath();
};

void TestSelectTools::namesAndStart_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("name");
    QTest::newRow("rectangle") << int(Rectangle) << QStringLiteral("QtToolSelectRectangle");
    QTest::newRow("ellipse") << int(Ellipse) << QStringLiteral("QtToolSelectEllipse");
    QTest::newRow("polygon") << int(Polygon) << QStringLiteral("QtToolSelectPolygon");
}

void TestSelectTools::namesAndStart()
{
    QFETCH(int, kind);
    QFETCH(QString, name);
    Canvas canvas(patternImage(), kind);
    QCOMPARE(canvas.tool->objectName(), name);
    QVERIFY(!canvas.tool->isDrawing());
    QVERIFY(!canvas.tool->isPlaced());
    QVERIFY(canvas.tool->isSelectMode());
    QVERIFY(!canvas.tool->floatingImage());
    QCOMPARE(canvas.tool->handles().size(), size_t(kind == Polygon ? 0 : 4));
    QCOMPARE(canvas.tool->selectPen().width(), 3);
    QVERIFY(canvas.tool->selectPen().isCosmetic());
    QCOMPARE(canvas.tool->selectPen().style(), Qt::DashLine);
    QCOMPARE(canvas.tool->selectPen().color(), SelectColors::first());
    // Nothing is shown before the first press.
    QCOMPARE(canvas.shown(), canvas.widget.grab().toImage().convertToFormat(QImage::Format_RGB32));
}

void TestSelectTools::regionOfEachShape_data()
{
    QTest::addColumn<int>("kind");
    for (int kind : { Rectangle, Ellipse, Polygon })
        QTest::newRow(kindName(kind)) << kind;
}

void TestSelectTools::regionOfEachShape()
{
    QFETCH(int, kind);
    Canvas canvas(patternImage(), kind);
    canvas.select(kind);
    QVERIFY(canvas.tool->isPlaced());
    QCOMPARE(canvas.tool->region(), expectedRegion(kind));
    QCOMPARE(canvas.tool->rect(), kind == Polygon ? polygonPoints.boundingRect() : QRectF(boxFrom, boxTo));
    QCOMPARE(canvas.tool->handles().size(), size_t(4));
    QCOMPARE(canvas.states(), 1);
}

void TestSelectTools::deleteClearsInsideOrAround_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("moveMode");
    QTest::addColumn<int>("format");
    for (int kind : { Rectangle, Ellipse, Polygon })
        for (bool moveMode : { false, true })
            for (QImage::Format format : { QImage::Format_ARGB32, QImage::Format_RGB32, QImage::Format_Indexed8 })
                QTest::addRow(
                    "%s %s %s", kindName(kind), moveMode ? "move" : "select", qPrintable(QtImage::formatName(format)))
                    << kind << moveMode << int(format);
}

// Select mode clears the selection, move mode everything around it: transparent, or opaque black without an
// alpha channel; one undo step brings the pixels back.
void TestSelectTools::deleteClearsInsideOrAround()
{
    QFETCH(int, kind);
    QFETCH(bool, moveMode);
    QFETCH(int, format);
    // An indexed image without transparency, as most GIF files are.
    const QImage original = format == QImage::Format_Indexed8
        ? patternImage(QImage::Format_RGB32).convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither)
        : patternImage(QImage::Format(format));
    Canvas canvas(original, kind);
    canvas.select(kind);
    if (moveMode)
        canvas.switchMode();
    QCOMPARE(canvas.tool->isSelectMode(), !moveMode);

    canvas.key(Qt::Key_Delete);
    QCOMPARE(canvas.states(), 2);
    QImage expected = original.convertToFormat(ComposeLayer::paintableFormat(original));
    SelectionReference::clear(expected, expectedRegion(kind), moveMode);
    QCOMPARE_IMAGES(canvas.image(), expected);
    const QRgb cleared = format == QImage::Format_ARGB32 ? 0u : 0xff000000u;
    QCOMPARE(canvas.image().pixel(moveMode ? QPoint(2, 2) : inside.toPoint()), cleared);
    QCOMPARE(canvas.image().pixel(moveMode ? inside.toPoint() : QPoint(2, 2)),
        original.pixel(moveMode ? inside.toPoint() : QPoint(2, 2)));

    canvas.widget.undo();
    QCOMPARE_IMAGES(canvas.image(), original);
}

void TestSelectTools::deleteWithoutShapeRecordsUnchangedState()
{
    const QImage original = patternImage();
    Canvas canvas(original, Polygon);
    canvas.key(Qt::Key_Delete);
    QCOMPARE(canvas.states(), 2);
    QCOMPARE_IMAGES(canvas.image(), original);
}

// Each switch grabs the pixels under the selection anew: the moved floating image is dropped on the way back.
void TestSelectTools::ctrlClickSwitchesModeAndGrabs()
{
    const QImage original = patternImage();
    Canvas canvas(original, Rectangle);
    canvas.select(Rectangle);
    canvas.switchMode();
    QVERIFY(!canvas.tool->isSelectMode());
    QCOMPARE(canvas.tool->selectPen().color(), SelectColors::second());
    QCOMPARE(canvas.tool->selectBrush().color(), SelectColors::second());
    QCOMPARE_IMAGES(QImage(*canvas.tool->floatingImage()), original.copy(10, 8, 30, 22));

    canvas.dragPath({ inside, inside + QPointF(20, 10) });
    QCOMPARE(canvas.tool->rect(), QRectF(30, 18, 30, 22));
    canvas.switchMode(inside + QPointF(20, 10));
    QVERIFY(canvas.tool->isSelectMode());
    QCOMPARE(canvas.tool->selectPen().color(), SelectColors::first());
    QCOMPARE_IMAGES(QImage(*canvas.tool->floatingImage()), original.copy(30, 18, 30, 22));
    QCOMPARE(canvas.states(), 1);
}

void TestSelectTools::stampFiftyPixelsRightOutlinedByPen()
{
    const QImage original = patternImage(QImage::Format_ARGB32, QSize(128, 64));
    Canvas canvas(original, Rectangle);
    canvas.pen.setColor(QColor(1, 2, 3));
    canvas.select(Rectangle);
    canvas.switchMode();
    canvas.dragPath({ inside, inside + QPointF(25, 0), inside + QPointF(50, 0) });
    QCOMPARE(canvas.tool->rect(), QRectF(60, 8, 30, 22));
    canvas.key(Qt::Key_Return);
    QCOMPARE(canvas.states(), 2);

    // The copy fills (60, 8)-(89, 29); the one-pixel outline runs along (60, 8)-(90, 30).
    const QImage result = canvas.image();
    const QRect outline(QPoint(60, 8), QPoint(90, 30));
    for (int y = 0; y < result.height(); ++y)
        for (int x = 0; x < result.width(); ++x) {
            const bool onOutline = outline.contains(x, y) && !outline.adjusted(1, 1, -1, -1).contains(x, y);
            const QRgb expected = onOutline ? qRgb(1, 2, 3)
                : outline.contains(x, y)    ? original.pixel(x - 50, y)
                                            : original.pixel(x, y);
            QVERIFY2(result.pixel(x, y) == expected, qPrintable(QStringLiteral("pixel (%1, %2)").arg(x).arg(y)));
        }

    // The floating image stays: a second stamp lands where the selection is moved next.
    canvas.key(Qt::Key_Down);
    canvas.key(Qt::Key_Enter);
    QCOMPARE(canvas.states(), 3);
    QCOMPARE(canvas.image().pixel(75, 31), qRgb(1, 2, 3));
    QCOMPARE(canvas.image().pixel(70, 20), original.pixel(20, 19));
}

void TestSelectTools::enterInSelectModeDoesNothing()
{
    Canvas canvas(patternImage(), Ellipse);
    canvas.select(Ellipse);
    canvas.key(Qt::Key_Return);
    canvas.key(Qt::Key_Enter);
    QCOMPARE(canvas.states(), 1);
}

// Dragging a corner handle in move mode stretches the floating image; Enter stamps it stretched.
void TestSelectTools::stretchedStamp()
{
    QImage original(80, 60, QImage::Format_RGB32);
    original.fill(Qt::white);
    QPainter(&original).fillRect(QRect(10, 10, 5, 10), Qt::red);
    QPainter(&original).fillRect(QRect(15, 10, 5, 10), Qt::blue);
    Canvas canvas(original, Rectangle);
    canvas.pen.setStyle(Qt::NoPen);
    canvas.dragPath({ QPointF(10, 10), QPointF(20, 20) });
    canvas.shown();
    canvas.switchMode(QPointF(15, 15));
    canvas.tool->moveShape(QPointF(0, 30));
    canvas.shown();
    // Bottom-right handle from (20, 50) to (50, 58).
    canvas.dragPath({ QPointF(20, 50), QPointF(35, 55), QPointF(50, 58) });
    QCOMPARE(canvas.tool->rect(), QRectF(10, 40, 40, 18));
    canvas.key(Qt::Key_Return);

    const QImage result = canvas.image();
    QCOMPARE(result.pixel(11, 41), qRgb(255, 0, 0));
    QCOMPARE(result.pixel(28, 57), qRgb(255, 0, 0));
    QCOMPARE(result.pixel(31, 41), qRgb(0, 0, 255));
    QCOMPARE(result.pixel(49, 57), qRgb(0, 0, 255));
    QCOMPARE(result.pixel(50, 50), qRgb(255, 255, 255));
    QCOMPARE(result.pixel(30, 58), qRgb(255, 255, 255));
    // The source stays.
    QCOMPARE(result.copy(0, 0, 80, 40), original.copy(0, 0, 80, 40));
}

void TestSelectTools::cutOutsAndWholeImage_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("format");
    for (int kind : { Rectangle, Ellipse, Polygon })
        for (QImage::Format format : { QImage::Format_ARGB32, QImage::Format_RGB32 })
            QTest::addRow("%s %s", kindName(kind), qPrintable(QtImage::formatName(format))) << kind << int(format);
}

// Copy in move mode: the rectangle as grabbed, the ellipse and polygon cut out with transparent corners and
// outlined by the pen; without a floating image, the whole image.
void TestSelectTools::cutOutsAndWholeImage()
{
    QFETCH(int, kind);
    QFETCH(int, format);
    const QImage original = patternImage(QImage::Format(format));
    Canvas canvas(original, kind);
    canvas.pen.setColor(QColor(9, 9, 9));
    canvas.select(kind);
    QCOMPARE_IMAGES(QImage(canvas.tool->selectedImage()), original);

    canvas.switchMode();
    const QImage cut = canvas.tool->selectedImage();
    // The pixels of the selection's bounding rectangle (the polygon's region leaves out its right and bottom edges).
    const QRect box(10, 8, 30, 22);
    QCOMPARE(cut.size(), box.size());
    const QPoint centre(inside.toPoint() - box.topLeft());
    QCOMPARE(cut.pixel(centre), original.pixel(inside.toPoint()));
    if (kind == Rectangle) {
        QCOMPARE_IMAGES(cut, original.copy(box));
        return;
    }
    QCOMPARE(cut.format(), QImage::Format_ARGB32);
    QCOMPARE(qAlpha(cut.pixel(cut.width() - 1, 0)), 0);
    QCOMPARE(qAlpha(cut.pixel(cut.width() - 1, cut.height() - 1)), 0);
    // The pen draws the outline: some pixels on the shape's edge hold its colour.
    bool outlined = false;
    for (int x = 0; x < cut.width() && !outlined; ++x)
        for (int y = 0; y < cut.height() && !outlined; ++y)
            outlined = cut.pixel(x, y) == qRgb(9, 9, 9);
    QVERIFY(outlined);
}

void TestSelectTools::dragCarriesNameAndFloatingImage_data() { regionOfEachShape_data(); }

void TestSelectTools::dragCarriesNameAndFloatingImage()
{
    QFETCH(int, kind);
    const QImage original = patternImage();
    Canvas canvas(original, kind);
    canvas.select(kind);
    canvas.switchMode();
    std::unique_ptr<QMimeData> mime(canvas.tool->dragMimeData());
    QCOMPARE(mime->text(), canvas.tool->objectName());
    QVERIFY(mime->hasImage());
    QCOMPARE_IMAGES(qvariant_cast<QImage>(mime->imageData()), QImage(*canvas.tool->floatingImage()));
    QCOMPARE(canvas.states(), 1);
}

// Shift + press inside a floating selection runs a drag and drop; whatever the drop does, this document keeps
// its pixels and its selection. Without a floating image the press is an ordinary one.
void TestSelectTools::shiftDragLeavesSourceUnchanged()
{
    const QImage original = patternImage();
    Canvas canvas(original, Rectangle);
    canvas.widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&canvas.widget));
    canvas.select(Rectangle);
    canvas.press(inside, Qt::ShiftModifier);
    QVERIFY(canvas.tool->isMoving());
    canvas.release(inside);

    canvas.switchMode();
    QWindow *window = canvas.widget.windowHandle();
    bool dragRan = false;
    // The drag's own event loop ends at the button's release.
    QTimer::singleShot(200, window, [&] {
        dragRan = true;
        QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    });
    canvas.press(inside, Qt::ShiftModifier);
    QVERIFY(dragRan);
    QVERIFY(!canvas.tool->isMoving());
    QCOMPARE(canvas.states(), 1);
    QCOMPARE_IMAGES(canvas.image(), original);
    QCOMPARE(canvas.tool->rect(), QRectF(boxFrom, boxTo));
    QVERIFY(!canvas.tool->isSelectMode());
}

void TestSelectTools::pasteInstallsMoveModeAtTopLeft_data() { regionOfEachShape_data(); }

void TestSelectTools::pasteInstallsMoveModeAtTopLeft()
{
    QFETCH(int, kind);
    const QImage original = patternImage();
    QImage pasted(30, 20, QImage::Format_ARGB32);
    pasted.fill(QColor(200, 10, 10));
    Canvas canvas(original, kind);
    canvas.tool->paste(pasted);
    QVERIFY(canvas.tool->isDrawing());
    QVERIFY(canvas.tool->isPlaced());
    QVERIFY(!canvas.tool->isSelectMode());
    QCOMPARE(canvas.tool->selectPen().color(), SelectColors::second());
    QCOMPARE_IMAGES(QImage(*canvas.tool->floatingImage()), pasted);
    QCOMPARE(canvas.states(), 1);
    if (kind == Polygon) {
        // The drop hands the source's vertices over; without them the polygon selects nothing.
        QVERIFY(canvas.tool->region().isEmpty());
        return;
    }
    QCOMPARE(canvas.tool->rect(), QRectF(0, 0, 30, 20));
    auto *box = static_cast<QtToolSelectBox *>(canvas.tool.get());
    QCOMPARE(box->corner1(), QPointF(0, 0));
    QCOMPARE(box->corner2(), QPointF(30, 20));

    canvas.pen.setStyle(Qt::NoPen);
    canvas.key(Qt::Key_Return);
    QCOMPARE(canvas.image().pixel(15, 10), qRgb(200, 10, 10));
    QCOMPARE(canvas.image().pixel(35, 10), original.pixel(35, 10));
    // Dragged on from there like any floating selection.
    canvas.shown();
    canvas.dragPath({ QPointF(15, 10), QPointF(45, 30) });
    QCOMPARE(canvas.tool->rect(), QRectF(30, 20, 30, 20));
}

void TestSelectTools::droppedPolygonKeepsSourcePosition()
{
    const QImage source = patternImage();
    Canvas from(source, Polygon);
    from.select(Polygon);
    from.switchMode();
    auto *sourceTool = static_cast<QtToolSelectPolygon *>(from.tool.get());

    QImage target(96, 64, QImage::Format_ARGB32);
    target.fill(Qt::white);
    Canvas to(target, Polygon);
    to.tool->paste(from.tool->selectedImage());
    auto *dropped = static_cast<QtToolSelectPolygon *>(to.tool.get());
    dropped->setPoints(sourceTool->points());
    QCOMPARE(dropped->region(), expectedRegion(Polygon));
    QVERIFY(dropped->handles().empty());
    to.pen.setStyle(Qt::NoPen);
    to.key(Qt::Key_Return);
    QCOMPARE(to.image().pixel(inside.toPoint()), source.pixel(inside.toPoint()));
    QCOMPARE(to.image().pixel(2, 2), qRgb(255, 255, 255));
}

// A floating image keeps its own format; stamped, it is composed into the document's format, whose pixels
// stay where the floating image is transparent.
void TestSelectTools::pasteOfAnotherFormatStampsInDocumentFormat()
{
    QImage floating(20, 10, QImage::Format_RGBA64);
    floating.fill(Qt::transparent);
    QPainter(&floating).fillRect(QRect(0, 0, 10, 10), QColor(0, 128, 255));
    const QImage document = patternImage(QImage::Format_RGB888);
    Canvas canvas(document, Rectangle);
    canvas.pen.setStyle(Qt::NoPen);
    canvas.tool->paste(floating);
    QCOMPARE(canvas.tool->floatingImage()->format(), QImage::Format_RGBA64);
    canvas.key(Qt::Key_Return);
    QCOMPARE(canvas.image().format(), QImage::Format_RGB888);
    QCOMPARE(canvas.image().pixel(5, 5), qRgb(0, 128, 255));
    QCOMPARE(canvas.image().pixel(15, 5), document.pixel(15, 5));
}

void TestSelectTools::outlineIsThreePixelsAtEveryZoom_data()
{
    QTest::addColumn<double>("zoom");
    for (double zoom : { 0.5, 1.0, 1.7, 4.0 })
        QTest::addRow("x%g", zoom) << zoom;
}

void TestSelectTools::outlineIsThreePixelsAtEveryZoom()
{
    QFETCH(double, zoom);
    QImage white(96, 64, QImage::Format_RGB32);
    white.fill(Qt::white);
    Canvas canvas(white, Rectangle, zoom);
    canvas.dragPath({ QPointF(10, 8), QPointF(90, 60) });
    const QImage shown = canvas.shown();
    const int top = qRound(8 * zoom);
    const int left = qRound(10 * zoom);
    const int right = qRound(90 * zoom);
    // Across the top edge, between the handles, each outline column is three pixels thick.
    int columns = 0;
    for (int x = left + 8; x <= right - 8; ++x) {
        int thickness = 0;
        for (int y = qMax(0, top - 6); y <= top + 6; ++y)
            thickness += shown.pixel(x, y) == SelectColors::first().rgb();
        QVERIFY2(thickness == 0 || thickness == 3, qPrintable(QStringLiteral("column %1: %2").arg(x).arg(thickness)));
        columns += thickness == 3;
    }
    QVERIFY(columns > 0);
}

void TestSelectTools::handlesKeepScreenSizeAndStretch_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<double>("zoom");
    for (int kind : { Rectangle, Ellipse, Polygon })
        for (double zoom : { 1.0, 3.0 })
            QTest::addRow("%s x%g", kindName(kind), zoom) << kind << zoom;
}

void TestSelectTools::handlesKeepScreenSizeAndStretch()
{
    QFETCH(int, kind);
    QFETCH(double, zoom);
    Canvas canvas(patternImage(), kind, zoom);
    canvas.select(kind);
    for (const auto &handle : canvas.tool->handles())
        QCOMPARE(handle->box().size(), QSizeF(10, 10));
    // Handle 0 sits on the top-left corner (the first vertex); dragging it moves that corner only.
    const QPointF corner = kind == Polygon ? polygonPoints.first() : boxFrom;
    QCOMPARE(canvas.tool->handles().front()->position(), canvas.widgetPoint(corner));
    canvas.dragPath({ corner, corner - QPointF(4, 3) });
    const QRectF expected = kind == Polygon
        ? QPolygonF({ QPointF(6, 5), QPointF(40, 10), QPointF(30, 30), QPointF(12, 28) }).boundingRect()
        : QRectF(QPointF(6, 5), boxTo);
    QCOMPARE(canvas.tool->rect(), expected);
}

void TestSelectTools::arrowKeysMoveByOneImagePixel_data() { regionOfEachShape_data(); }

void TestSelectTools::arrowKeysMoveByOneImagePixel()
{
    QFETCH(int, kind);
    Canvas canvas(patternImage(), kind, 2.5);
    canvas.select(kind);
    const QPair<int, QPoint> steps[] = { { Qt::Key_Right, { 1, 0 } }, { Qt::Key_Right, { 2, 0 } },
        { Qt::Key_Down, { 2, 1 } }, { Qt::Key_Up, { 2, 0 } }, { Qt::Key_Left, { 1, 0 } } };
    for (const auto &step : steps) {
        canvas.key(step.first);
        QCOMPARE(canvas.tool->region(), expectedRegion(kind).translated(step.second));
    }
    QCOMPARE(canvas.states(), 1);
}

// Pressing outside a placed selection and off its handles only clears the handles' hovered state.
void TestSelectTools::placedSelectionIsNotRestarted()
{
    Canvas canvas(patternImage(), Rectangle);
    canvas.select(Rectangle);
    canvas.press(boxTo);
    QVERIFY(canvas.tool->handles().back()->isHovered());
    canvas.release(boxTo);
    canvas.dragPath({ QPointF(70, 50), QPointF(80, 60) });
    QCOMPARE(canvas.tool->rect(), QRectF(boxFrom, boxTo));
    QVERIFY(!canvas.tool->handles().back()->isHovered());
    QVERIFY(!canvas.tool->isMoving());
}

void TestSelectTools::releaseWithoutPressPlacesNothing()
{
    Canvas canvas(patternImage(), Ellipse);
    canvas.release(QPointF(5, 5));
    QVERIFY(!canvas.tool->isPlaced());
    canvas.select(Ellipse);
    QCOMPARE(canvas.tool->region(), expectedRegion(Ellipse));
}

void TestSelectTools::polygonFollowsCursorWhileOutlining()
{
    QImage white(96, 64, QImage::Format_RGB32);
    white.fill(Qt::white);
    Canvas canvas(white, Polygon);
    canvas.click(QPointF(10, 10));
    canvas.click(QPointF(40, 10));
    canvas.hover(QPointF(40, 50));
    QImage shown = canvas.shown();
    // The rubber band reaches the cursor, not yet a vertex.
    QCOMPARE(shown.pixel(40, 40), SelectColors::first().rgb());
    auto *polygon = static_cast<QtToolSelectPolygon *>(canvas.tool.get());
    QCOMPARE(polygon->points().size(), 2);
    QVERIFY(!canvas.tool->isPlaced());
    canvas.click(QPointF(40, 50), Qt::ControlModifier);
    QVERIFY(canvas.tool->isPlaced());
    QCOMPARE(polygon->points().size(), 3);
    canvas.hover(QPointF(90, 60));
    QCOMPARE(canvas.tool->rect(), QRectF(10, 10, 30, 40));
}

// The image shrinks under a placed selection that now reaches past it: every command keeps to the image.
void TestSelectTools::imageSizeChangeUnderSelection()
{
    const QImage original = patternImage();
    Canvas canvas(original, Rectangle);
    canvas.select(Rectangle);
    const QImage smaller = patternImage(QImage::Format_ARGB32, QSize(24, 20));
    canvas.widget.pushImage(smaller);
    canvas.shown();

    canvas.key(Qt::Key_Delete);
    QImage expected = smaller.copy();
    SelectionReference::clear(expected, QRegion(QRect(QPoint(10, 8), QPoint(39, 29))), false);
    QCOMPARE_IMAGES(canvas.image(), expected);

    // The grab past the edge is transparent there; stamping it back changes nothing outside the image.
    canvas.widget.undo();
    canvas.click(QPointF(12, 10), Qt::ControlModifier);
    QCOMPARE(canvas.tool->floatingImage()->size(), QSize(30, 22));
    QCOMPARE(qAlpha(canvas.tool->floatingImage()->pixel(20, 15)), 0);
    canvas.pen.setStyle(Qt::NoPen);
    canvas.key(Qt::Key_Left);
    canvas.key(Qt::Key_Return);
    QCOMPARE(canvas.image().size(), QSize(24, 20));
    QCOMPARE(canvas.image().pixel(9, 8), smaller.pixel(10, 8));
    canvas.shown();

    // Growing again: the selection is where it was, in image coordinates.
    canvas.widget.pushImage(original);
    QCOMPARE(canvas.tool->region(), QRegion(QRect(QPoint(9, 8), QPoint(38, 29))));
    canvas.key(Qt::Key_Delete);
    QCOMPARE(qAlpha(canvas.image().pixel(30, 28)), 255);
    QCOMPARE(qAlpha(canvas.image().pixel(60, 50)), 0);
}

void TestSelectTools::grabPastTheEdgeIsTransparent_data()
{
    QTest::addColumn<int>("format");
    for (QImage::Format format : { QImage::Format_ARGB32, QImage::Format_RGB32, QImage::Format_RGB888 })
        QTest::addRow("%s", qPrintable(QtImage::formatName(format))) << int(format);
}

// A selection reaching past the image (the image shrank under it) grabs nothing there, in every format:
// moved back inside and stamped, that part leaves the document's pixels as they are.
void TestSelectTools::grabPastTheEdgeIsTransparent()
{
    QFETCH(int, format);
    const QImage smaller = patternImage(QImage::Format(format), QSize(24, 20));
    Canvas canvas(patternImage(QImage::Format(format)), Rectangle);
    canvas.select(Rectangle);
    canvas.widget.pushImage(smaller);
    canvas.click(QPointF(12, 10), Qt::ControlModifier);
    const QImage grabbed = *canvas.tool->floatingImage();
    QCOMPARE(grabbed.size(), QSize(30, 22));
    QCOMPARE(grabbed.pixel(5, 5), smaller.pixel(15, 13));
    QCOMPARE(qAlpha(grabbed.pixel(20, 15)), 0);

    canvas.pen.setStyle(Qt::NoPen);
    for (int i = 0; i < 10; ++i)
        canvas.key(Qt::Key_Left);
    for (int i = 0; i < 8; ++i)
        canvas.key(Qt::Key_Up);
    canvas.key(Qt::Key_Return);
    // The grabbed part (14 x 12 pixels from (10, 8)) now lies at the origin; the rest of the image stays.
    QImage expected = smaller.convertToFormat(canvas.image().format());
    {
        QPainter painter(&expected);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(QPoint(0, 0), smaller.convertToFormat(canvas.image().format()), QRect(10, 8, 14, 12));
    }
    QCOMPARE_IMAGES(canvas.image(), expected);
}

// Moving the selection repaints the canvas where the outline was and where it is: every pixel the preview
// changes on screen lies in a repainted area, and far less than the canvas is repainted.
void TestSelectTools::previewRepaintsWhereItChanges()
{
    Canvas canvas(patternImage(QImage::Format_ARGB32, QSize(300, 200)), Rectangle, 2.0);
    canvas.widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&canvas.widget));
    canvas.select(Rectangle);
    canvas.switchMode();
    QCoreApplication::processEvents();

    struct PaintRecorder : QObject {
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Paint)
                painted += static_cast<QPaintEvent *>(event)->region();
            return false;
        }
        QRegion painted;
    } recorder;
    canvas.widget.installEventFilter(&recorder);

    QImage before = canvas.shown();
    const QPointF steps[] = { inside + QPointF(5, 3), inside + QPointF(7, 3), inside + QPointF(7, 12) };
    canvas.press(inside);
    for (const QPointF &step : steps) {
        recorder.painted = QRegion();
        canvas.drag(step);
        QCoreApplication::processEvents();
        // Taken before looking: grabbing the widget paints all of it.
        const QRegion repainted = recorder.painted;
        const QImage after = canvas.shown();
        const QRegion changed = changedPixels(after, before);
        QVERIFY(!changed.isEmpty());
        QVERIFY2((changed - repainted).isEmpty(), "the preview changed pixels that were not repainted");
        int area = 0;
        for (const QRect &rect : repainted)
            area += rect.width() * rect.height();
        QVERIFY(area < canvas.widget.width() * canvas.widget.height() / 4);
        before = after;
    }
    canvas.release(steps[2]);
}

void TestSelectTools::previewEqualsOverlayPath_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("moveMode");
    QTest::addColumn<double>("zoom");
    for (int kind : { Rectangle, Ellipse, Polygon })
        for (bool moveMode : { false, true })
            for (double zoom : { 0.5, 1.0, 2.5 })
                QTest::addRow("%s %s x%g", kindName(kind), moveMode ? "move" : "select", zoom)
                    << kind << moveMode << zoom;
}

// Drawn straight onto the canvas, the preview shows the pixels of the plain path through a canvas-size layer.
void TestSelectTools::previewEqualsOverlayPath()
{
    QFETCH(int, kind);
    QFETCH(bool, moveMode);
    QFETCH(double, zoom);
    Canvas canvas(patternImage(), kind, zoom);
    canvas.select(kind);
    if (moveMode) {
        canvas.switchMode();
        canvas.dragPath({ inside, inside + QPointF(9, 7) });
    }
    const QImage direct = canvas.shown();
    QImage expected = canvas.widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
    QImage layer(canvas.image().size(), QImage::Format_ARGB32);
    {
        QPainter painter(&expected);
        SelectionReference::paintThroughOverlay(canvas.tool.get(), &painter, layer);
    }
    QCOMPARE_IMAGES(direct, expected);
}

QTEST_MAIN(TestSelectTools)
#include "tst_selecttools.moc"
