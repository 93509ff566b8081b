// The selection tools' commands behind the Edit menu: cut, deselect, crop, select and the detached floating
// image of Paste into, and the signal the menu follows.
#include "CanvasDriver.h"
#include "ImageCompare.h"
#include "QtImageList.h"
#include "QtPen.h"
#include "QtToolMediator.h"
#include "QtToolSelectBox.h"
#include "QtToolSelectPolygon.h"
#include "QtWidgetImage.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QtTest>

namespace {

enum Kind {
    Rectangle = QtToolMediator::SelectRectangle,
    Ellipse = QtToolMediator::SelectEllipse,
    Polygon = QtToolMediator::SelectPolygon
};

const QPolygonF polygonPoints({ QPointF(10, 8), QPointF(40, 10), QPointF(30, 30), QPointF(12, 28) });
const QRectF box(10, 8, 30, 22);

// The pixels each shape stands for, as the design defines them.
QRegion expectedRegion(int kind)
{
    const QRect pixels(QPoint(10, 8), QPoint(39, 29));
    if (kind == Rectangle)
        return QRegion(pixels);
    if (kind == Ellipse)
        return QRegion(pixels, QRegion::Ellipse);
    return QRegion(polygonPoints.toPolygon(), Qt::OddEvenFill);
}

// Every pixel different, fully opaque, no black.
QImage patternImage(QImage::Format format = QImage::Format_ARGB32, const QSize &size = QSize(64, 48))
{
    QImage image(size, QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(((x * 4) & 255) | 1, (y * 5) & 255, (x * y + 17) & 255));
    return image.convertToFormat(format);
}

class Canvas : public CanvasDriver {
public:
    explicit Canvas(const QImage &image)
        : CanvasDriver(image)
    {
        pen.setWidth(1);
    }

    QtToolMediator *mediator() const { return widget.toolMediator(); }
    QtToolSelect *tool() const { return mediator()->selectTool(); }

    /// The test shape of `kind`, placed the way the user places it.
    void select(int kind)
    {
        mediator()->setTool(kind, &pen, nullptr, nullptr);
        if (kind == Polygon) {
            for (int i = 0; i < polygonPoints.size(); ++i) {
                press(polygonPoints.at(i), i + 1 == polygonPoints.size() ? Qt::ControlModifier : Qt::NoModifier);
                release(polygonPoints.at(i));
            }
        } else {
            press(box.topLeft());
            move(box.center());
            move(box.bottomRight());
            release(box.bottomRight());
        }
    }
    /// Ctrl + click inside: lifts the pixels under the selection into a floating image.
    void lift()
    {
        press(QPointF(25, 18), Qt::ControlModifier);
        release(QPointF(25, 18));
    }
    void key(int key) { QTest::keyClick(&widget, Qt::Key(key)); }
};
}

class TestSelectionCommands : public QObject {
    Q_OBJECT

private slots:
    void cleanup();
    void cutCopiesTheSelectedPixelsAndClearsThem_data();
    void cutCopiesTheSelectedPixelsAndClearsThem();
    void deselectStampsALiftedSelection_data();
    void deselectStampsALiftedSelection();
    void deselectInSelectModeChangesNothing();
    void cropToTheShape_data();
    void cropToTheShape();
    void selectSpansTheWholeImage();
    void detachedFloatingImage_data();
    void detachedFloatingImage();
    void selectionChangedFollowsTheTool();
};

void TestSelectionCommands::cleanup() { QGuiApplication::clipboard()->clear(); }

void TestSelectionCommands::cutCopiesTheSelectedPixelsAndClearsThem_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("lifted");
    QTest::addColumn<int>("format");
    for (int kind : { Rectangle, Ellipse, Polygon })
        for (bool lifted : { false, true })
            for (QImage::Format format : { QImage::Format_ARGB32, QImage::Format_RGB32 })
                QTest::addRow("%d, %s, %d", kind, lifted ? "lifted" : "outlined", int(format))
                    << kind << lifted << int(format);
}

// The clipboard gets what Copy gives for the lifted selection; the document loses the selected pixels in one
// step, as Delete takes them in select mode, and undo brings back every bit.
void TestSelectionCommands::cutCopiesTheSelectedPixelsAndClearsThem()
{
    QFETCH(int, kind);
    QFETCH(bool, lifted);
    QFETCH(int, format);
    const QImage original = patternImage(QImage::Format(format));

    Canvas copied(original);
    copied.select(kind);
    copied.lift();
    copied.widget.copy();
    const QImage expectedClipboard = QGuiApplication::clipboard()->image();
    QVERIFY(!expectedClipboard.isNull());
    QGuiApplication::clipboard()->clear();

    Canvas canvas(original);
    canvas.select(kind);
    if (lifted)
        canvas.lift();
    QVERIFY(canvas.tool()->cut());
    QCOMPARE_IMAGES(QGuiApplication::clipboard()->image(), expectedClipboard);
    QCOMPARE(canvas.states(), 2);
    QImage expected = original;
    for (int y = 0; y < expected.height(); ++y)
        for (int x = 0; x < expected.width(); ++x)
            if (expectedRegion(kind).contains(QPoint(x, y)))
                expected.setPixelColor(x, y, Qt::transparent);
    QCOMPARE_IMAGE_BITS(canvas.image(), expected);
    // The outline stays, over the cleared pixels.
    QVERIFY(canvas.tool()->isSelectMode());
    QVERIFY(canvas.tool()->hasSelection());
    QVERIFY(!canvas.tool()->floatingImage());

    canvas.widget.undo();
    QCOMPARE_IMAGE_BITS(canvas.image(), original);
}

void TestSelectionCommands::deselectStampsALiftedSelection_data()
{
    QTest::addColumn<int>("kind");
    for (int kind : { Rectangle, Ellipse, Polygon })
        QTest::addRow("%d", kind) << kind;
}

// A lifted selection moved aside is stamped where it floats, exactly as Enter stamps it, and the selection is
// gone.
void TestSelectionCommands::deselectStampsALiftedSelection()
{
    QFETCH(int, kind);
    const QImage original = patternImage();
    auto moveAside = [kind](Canvas &canvas) {
        canvas.select(kind);
        canvas.lift();
        for (int i = 0; i < 12; ++i)
            canvas.key(Qt::Key_Right);
    };
    Canvas entered(original);
    moveAside(entered);
    entered.key(Qt::Key_Return);
    QCOMPARE(entered.states(), 2);
    QVERIFY(entered.image() != original);

    Canvas canvas(original);
    moveAside(canvas);
    canvas.tool()->deselect();
    QCOMPARE(canvas.states(), 2);
    QCOMPARE_IMAGE_BITS(canvas.image(), entered.image());
    QVERIFY(!canvas.tool()->hasSelection());
    QVERIFY(!canvas.tool()->floatingImage());
    QVERIFY(canvas.tool()->isSelectMode());
    canvas.widget.undo();
    QCOMPARE_IMAGE_BITS(canvas.image(), original);
}

void TestSelectionCommands::deselectInSelectModeChangesNothing()
{
    const QImage original = patternImage();
    Canvas canvas(original);
    canvas.select(Polygon);
    QVERIFY(canvas.tool()->hasSelection());
    canvas.tool()->deselect();
    QCOMPARE(canvas.states(), 1);
    QVERIFY(!canvas.tool()->hasSelection());
    QCOMPARE(qobject_cast<QtToolSelectPolygon *>(canvas.tool())->points(), QPolygonF());
    // The tool starts afresh: a new polygon can be outlined.
    canvas.select(Polygon);
    QVERIFY(canvas.tool()->hasSelection());
}

void TestSelectionCommands::cropToTheShape_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("format");
    for (int kind : { Rectangle, Ellipse, Polygon })
        for (QImage::Format format : { QImage::Format_RGB32, QImage::Format_ARGB32, QImage::Format_Indexed8 })
            QTest::addRow("%d, %d", kind, int(format)) << kind << int(format);
}

// The image becomes the shape's bounding rectangle; outside the shape transparent with alpha, the given colour
// without. One step; undo restores every bit and the format.
void TestSelectionCommands::cropToTheShape()
{
    QFETCH(int, kind);
    QFETCH(int, format);
    const QImage original = format == QImage::Format_Indexed8
        ? patternImage(QImage::Format_RGB32).convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither)
        : patternImage(QImage::Format(format));
    const QColor outside(20, 200, 90);
    Canvas canvas(original);
    canvas.select(kind);
    QVERIFY(canvas.tool()->cropToSelection(outside));
    QCOMPARE(canvas.states(), 2);

    const QRegion region = expectedRegion(kind);
    const QRect bounds = region.boundingRect();
    const QImage cropped = canvas.image();
    QCOMPARE(cropped.size(), bounds.size());
    const bool alpha = format == QImage::Format_ARGB32;
    // An indexed image keeps its format where no pixel has to be set.
    const bool painted = format == QImage::Format_Indexed8 && kind != Rectangle;
    QCOMPARE(cropped.format(), painted ? QImage::Format_RGB32 : QImage::Format(format));
    for (int y = 0; y < cropped.height(); ++y) {
        for (int x = 0; x < cropped.width(); ++x) {
            const QPoint source = QPoint(x, y) + bounds.topLeft();
            const QRgb expected = region.contains(source) ? original.pixel(source) : alpha ? 0u : outside.rgb();
            QVERIFY2(cropped.pixel(x, y) == expected, qPrintable(QStringLiteral("(%1, %2)").arg(x).arg(y)));
        }
    }
    // The shape belonged to the old image.
    QVERIFY(!canvas.tool()->hasSelection());
    canvas.widget.undo();
    QCOMPARE_IMAGE_BITS(canvas.image(), original);
}

void TestSelectionCommands::selectSpansTheWholeImage()
{
    const QImage original = patternImage(QImage::Format_RGB32);
    Canvas canvas(original);
    canvas.mediator()->setTool(Rectangle, &canvas.pen, nullptr, nullptr);
    auto *tool = qobject_cast<QtToolSelectBox *>(canvas.tool());
    QVERIFY(tool);
    tool->select(QRectF(original.rect()));
    QVERIFY(tool->hasSelection());
    QVERIFY(tool->isSelectMode());
    QCOMPARE(tool->region(), QRegion(original.rect()));
    // Cropping to all of it keeps every pixel.
    QVERIFY(tool->cropToSelection(Qt::red));
    QCOMPARE_IMAGE_BITS(canvas.image(), original);
}

void TestSelectionCommands::detachedFloatingImage_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("stamped");
    QTest::newRow("Enter stamps") << int(Qt::Key_Return) << true;
    QTest::newRow("Delete throws it away") << int(Qt::Key_Delete) << false;
}

// What Paste into floats over the document: placed where asked, in move mode, and nothing of the document under
// it is lost when it goes.
void TestSelectionCommands::detachedFloatingImage()
{
    QFETCH(int, key);
    QFETCH(bool, stamped);
    const QImage original = patternImage();
    QImage pasted(12, 9, QImage::Format_ARGB32);
    pasted.fill(QColor(250, 10, 10));
    Canvas canvas(original);
    QtToolSelect *tool = canvas.mediator()->pasteFloating(&canvas.pen, pasted, QPoint(30, 20));
    QVERIFY(tool);
    QCOMPARE(canvas.tool(), tool);
    QCOMPARE(canvas.mediator()->toolId(), int(QtToolMediator::SelectRectangle));
    QVERIFY(!tool->isSelectMode());
    QVERIFY(tool->isDetached());
    QCOMPARE(tool->region(), QRegion(30, 20, 12, 9));

    canvas.key(key);
    if (stamped) {
        QCOMPARE(canvas.states(), 2);
        // Inside the pen's outline the pasted pixels, outside the document's.
        QCOMPARE(canvas.image().pixel(36, 24), qRgb(250, 10, 10));
        QCOMPARE(canvas.image().pixel(27, 24), original.pixel(27, 24));
        QCOMPARE(canvas.image().pixel(36, 32), original.pixel(36, 32));
    } else {
        QCOMPARE(canvas.states(), 1);
        QVERIFY(!tool->hasSelection());
        QCOMPARE_IMAGE_BITS(canvas.image(), original);
    }
}

void TestSelectionCommands::selectionChangedFollowsTheTool()
{
    Canvas canvas(patternImage());
    QSignalSpy spy(canvas.mediator(), &QtToolMediator::selectionChanged);
    // What the last emission said, forgetting all.
    auto last = [&spy] {
        const QVariant said = spy.isEmpty() ? QVariant() : spy.last().at(0);
        spy.clear();
        return said;
    };
    canvas.select(Rectangle);
    QCOMPARE(last(), QVariant(true));
    QVERIFY(canvas.mediator()->hasSelection());
    canvas.tool()->deselect();
    QCOMPARE(last(), QVariant(false));
    // A click places nothing that covers a pixel.
    canvas.press(QPointF(5, 5));
    canvas.release(QPointF(5, 5));
    QVERIFY(!canvas.mediator()->hasSelection());
    QVERIFY(spy.isEmpty());
    canvas.select(Polygon);
    QCOMPARE(last(), QVariant(true));
    // Another tool has no selection.
    canvas.mediator()->setTool(QtToolMediator::Line, &canvas.pen, nullptr, nullptr);
    QCOMPARE(last(), QVariant(false));
    QVERIFY(!canvas.mediator()->hasSelection());
}

QTEST_MAIN(TestSelectionCommands)
#include "tst_selectioncommands.moc"
