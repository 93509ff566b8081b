/*
 * Passes selections between canvases and the clipboard, and checks what arrives and what stays
 * behind. Hand-made mouse and key events go straight to a canvas's dispatcher, where they outline
 * a shape and lift its pixels into a floating image. The pixels then travel through copy(), or
 * through dragMimeData() into another canvas's dropSelection(); pasteTool starts from a plain
 * image instead. Lifting, pasting and dropping leave the document at one state, and Enter makes
 * the second by stamping the floating image. The test functions build their own documents, while
 * the clipboard outlives them.
 */
#include "ColorReference.h"
#include "ImageCompare.h"
#include "QtImageList.h"
#include "QtPen.h"
#include "QtToolMediator.h"
#include "QtToolSelectEllipse.h"
#include "QtToolSelectPolygon.h"
#include "QtToolSelectRectangle.h"
#include "QtWidgetImage.h"

#include <QAction>
#include <QClipboard>
#include <QColorSpace>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QtTest>
#include <memory>

// addColumn and QFETCH carry QColorSpace values through Qt's meta-type system. The macro has to
// stand at global scope, so it comes before the anonymous namespace.
Q_DECLARE_METATYPE(QColorSpace)

// How selections leave and enter a document: the dispatcher's selection tools and pasteTool, the canvas's
// Copy through the active selection, and the drop of a selection dragged from another canvas.

namespace {

// The vertices span x 10 to 40 and y 8 to 30, the same box that select() drags for the rectangle
// and the ellipse, so one expected box of 30 x 22 pixels at (10, 8) serves all three shapes.
const QPolygonF polygonPoints({ QPointF(10, 8), QPointF(40, 10), QPointF(30, 30), QPointF(12, 28) });
// Lies well within all three shapes, so a click here hits the selection whichever tool made it.
const QPointF inside(25, 18);

// Colour depends on position, so a shifted copy shows up in a comparison: the pixel at (25, 18) is
// (100, 90, 211), the blue coming from 25 * 18 + 17 = 467, less 256. The pattern is opaque
// throughout, so a transparent pixel in a copy can only come from the cut-out.
QImage patternImage(const QSize &size = QSize(96, 64), QImage::Format format = QImage::Format_ARGB32)
{
    // Painted in a 32-bit format first, because setPixel would take a colour table index in an
    // indexed one; the requested format is applied at the end.
    QImage image(size, QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb((x * 4) & 255, (y * 5) & 255, (x * y + 17) & 255));
    return image.convertToFormat(format);
}

QImage filled(const QSize &size, const QColor &color)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

// A document whose tools come from its own dispatcher, as the main window's tool actions make them.
struct Document {
    // Sets the image before any tool is made, so a new document starts with one state and no
    // selection.
    explicit Document(const QImage &image)
    {
        widget.setImage(image);
        widget.setUndoRedoActions(&undo, &redo);
    }

    // Makes a new tool even when `id` is already active and deletes the one before it, so a
    // pointer kept from an earlier use() or tool() dangles afterwards.
    QtToolSelect *use(int id)
    {
        widget.toolMediator()->setTool(id, &pen, nullptr, nullptr);
        return widget.toolMediator()->selectTool();
    }
    QtToolSelect *tool() const { return widget.toolMediator()->selectTool(); }

    // The event goes to the dispatcher and not through the widget, so no window has to be shown.
    // For a press, the left button is both the cause of the event and held down.
    void press(const QPointF &at, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QMouseEvent event(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton, modifiers);
        widget.toolMediator()->leftPress(&event);
    }
    // A move has no causing button, but the left one still counts as held, which makes it a drag.
    void drag(const QPointF &at)
    {
        QMouseEvent event(QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        widget.toolMediator()->dragMove(&event);
    }
    // On release the left button is the cause and no longer among those held.
    void release(const QPointF &at)
    {
        QMouseEvent event(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        widget.toolMediator()->release(&event);
    }
    void click(const QPointF &at, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        press(at, modifiers);
        release(at);
    }
    void key(int key)
    {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        widget.toolMediator()->keyPress(&event);
    }

    /// Outlines the test shape of the tool `id` and, with `lift`, Ctrl + clicks inside it to grab the pixels.
    void select(int id, bool lift)
    {
        use(id);
        // Each vertex is a click, and the last one, i = 3 of the four points, carries Ctrl to
        // finish the outline. The lifting click below uses Ctrl too, so it must come after the
        // shape is closed.
        if (id == QtToolMediator::SelectPolygon) {
            for (int i = 0; i < polygonPoints.size(); ++i)
                click(polygonPoints.at(i), i + 1 == polygonPoints.size() ? Qt::ControlModifier : Qt::NoModifier);
        } else {
            press(QPointF(10, 8));
            drag(QPointF(40, 30));
            release(QPointF(40, 30));
        }
        if (lift)
            click(inside, Qt::ControlModifier);
    }

    // Returns a QImage by value, so a result kept by a test does not change when the document
    // does. Dereferences the current image unchecked, which the constructor's setImage makes
    // possible.
    QImage image() const { return *widget.currentImage(); }
    // 1 for an untouched document and 2 after one committed change; a selection that merely floats
    // does not count.
    int states() const { return widget.imageList()->count(); }

    // The dispatcher's tools keep the address of this pen. Members are destroyed in reverse order,
    // so the widget and its tools go before the pen and the actions.
    QtPen pen;
    QAction undo;
    QAction redo;
    QtWidgetImage widget { nullptr, nullptr, nullptr };
};

// Imitates the data of a dragged selection: the text names the tool class and the image holds the
// pixels. The caller keeps ownership and lends dropSelection the bare pointer.
std::unique_ptr<QMimeData> selectionMime(const QString &name, const QImage &image)
{
    auto mime = std::make_unique<QMimeData>();
    mime->setText(name);
    mime->setImageData(image);
    return mime;
}

}

// Qt Test runs the slots in order of declaration. One with a _data partner runs once for each row
// that the partner adds, with new documents each time.
class TestSelectionExchange : public QObject {
    Q_OBJECT

private slots:
    void toolActionsCreateSelectionTools_data();
    void toolActionsCreateSelectionTools();
    void pasteToolPlacesImageInMoveMode_data();
    void pasteToolPlacesImageInMoveMode();
    void pasteToolNeedsPenAndImage();
    void copyGoesThroughSelection_data();
    void copyGoesThroughSelection();
    void dropInstallsSameSelection_data();
    void dropInstallsSameSelection();
    void dropConvertsBetweenProfiles_data();
    void dropConvertsBetweenProfiles();
    void dropOntoItselfOrOfOtherDataChangesNothing();
    void dropFromElsewhere_data();
    void dropFromElsewhere();
    void shiftDragCarriesSelectionToAnotherWindow();
};

void TestSelectionExchange::toolActionsCreateSelectionTools_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("name");
    QTest::newRow("ellipse") << int(QtToolMediator::SelectEllipse) << QStringLiteral("QtToolSelectEllipse");
    QTest::newRow("rectangle") << int(QtToolMediator::SelectRectangle) << QStringLiteral("QtToolSelectRectangle");
    QTest::newRow("polygon") << int(QtToolMediator::SelectPolygon) << QStringLiteral("QtToolSelectPolygon");
}

// Each tool id makes its own tool with the pen; picking the tool again starts afresh, dropping the selection.
void TestSelectionExchange::toolActionsCreateSelectionTools()
{
    QFETCH(int, id);
    QFETCH(QString, name);
    Document document(patternImage());
    document.select(id, true);
    // QPointer turns null when its object is deleted. No event loop runs before the check below,
    // so the old tool must be gone by the time setTool returns.
    QPointer<QtToolSelect> first = document.tool();
    QVERIFY(first);
    QCOMPARE(first->objectName(), name);
    QCOMPARE(first->pen(), &document.pen);
    QVERIFY(first->isPlaced());
    QVERIFY(!first->isSelectMode());
    QCOMPARE(document.widget.toolMediator()->toolId(), id);

    QtToolSelect *second = document.use(id);
    QVERIFY(!first);
    QVERIFY(second);
    QVERIFY(!second->isPlaced());
    QVERIFY(!second->floatingImage());
    // Still one state: the lifted pixels were dropped with the old tool and not stamped.
    QCOMPARE(document.states(), 1);

    // A selection cannot outline without the pen.
    document.widget.toolMediator()->setTool(id, nullptr, nullptr, nullptr);
    // The refused call also removes the tool that was active before it.
    QVERIFY(!document.widget.toolMediator()->tool());
}

void TestSelectionExchange::pasteToolPlacesImageInMoveMode_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("toolId");
    QTest::addColumn<QString>("name");
    // The ids are written as numbers, so these rows also tie each number to its tool class.
    QTest::newRow("ellipse") << 9 << 9 << QStringLiteral("QtToolSelectEllipse");
    QTest::newRow("rectangle") << 10 << 10 << QStringLiteral("QtToolSelectRectangle");
    QTest::newRow("polygon") << 11 << 11 << QStringLiteral("QtToolSelectPolygon");
    // Any other id is the polygon, and the dispatcher then says so.
    QTest::newRow("other id") << 3 << 11 << QStringLiteral("QtToolSelectPolygon");
}

void TestSelectionExchange::pasteToolPlacesImageInMoveMode()
{
    QFETCH(int, id);
    QFETCH(int, toolId);
    QFETCH(QString, name);
    Document document(patternImage());
    document.use(QtToolMediator::SelectRectangle);
    QPointer<QtTool> previous = document.widget.toolMediator()->tool();
    const QImage pasted = filled(QSize(30, 20), QColor(200, 10, 10));

    QtToolSelect *tool = document.widget.toolMediator()->pasteTool(id, &document.pen, pasted);
    QVERIFY(tool);
    // The paste replaces the active tool at once, whether or not the kind is the same.
    QVERIFY(!previous);
    QCOMPARE(document.widget.toolMediator()->tool(), tool);
    QCOMPARE(document.widget.toolMediator()->toolId(), toolId);
    QCOMPARE(tool->objectName(), name);
    QVERIFY(tool->isPlaced());
    QVERIFY(!tool->isSelectMode());
    QCOMPARE_IMAGES(QImage(*tool->floatingImage()), pasted);
    // The pasted image lies at the top-left corner in its own size, for the polygon as well.
    QCOMPARE(tool->rect(), QRectF(0, 0, 30, 20));
    QCOMPARE(document.states(), 1);
}

void TestSelectionExchange::pasteToolNeedsPenAndImage()
{
    const QImage pasted = filled(QSize(4, 4), Qt::red);
    Document document(patternImage());
    // Each refusal is tried with the other requirement met: here the document has an image but the
    // pen is null, below the pen exists but the canvas has no image.
    QVERIFY(!document.widget.toolMediator()->pasteTool(QtToolMediator::SelectRectangle, nullptr, pasted));
    QVERIFY(!document.widget.toolMediator()->tool());

    QtPen pen;
    QtWidgetImage empty(nullptr, nullptr, nullptr);
    QVERIFY(!empty.toolMediator()->pasteTool(QtToolMediator::SelectRectangle, &pen, pasted));
    QVERIFY(!empty.toolMediator()->tool());
}

void TestSelectionExchange::copyGoesThroughSelection_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<bool>("lift");
    for (int id : { 9, 10, 11 })
        for (bool lift : { false, true })
            QTest::addRow("%d %s", id, lift ? "move" : "select") << id << lift;
    // A tool that is no selection copies the whole image.
    QTest::newRow("line") << int(QtToolMediator::Line) << false;
}

void TestSelectionExchange::copyGoesThroughSelection()
{
    QFETCH(int, id);
    QFETCH(bool, lift);
    const QImage original = patternImage();
    Document document(original);
    if (id == QtToolMediator::Line)
        document.use(id);
    else
        document.select(id, lift);
    // The tool holds a pointer to this pen, so the change reaches a selection that already exists.
    // No outline can then disturb the exact comparison up to the edges of the cut-out.
    document.pen.setStyle(Qt::NoPen);
    // Empties what an earlier row left, so that a copy that does nothing cannot pass on old
    // content.
    QGuiApplication::clipboard()->clear();

    document.widget.copy();
    const QImage copied = QGuiApplication::clipboard()->image();
    // A shape that is only outlined copies the whole image, just as the line tool does. The
    // clipboard may hand back another pixel format, hence the conversion before comparing.
    if (!lift) {
        QCOMPARE_IMAGES(copied.convertToFormat(original.format()), original);
        return;
    }
    const QRect box(10, 8, 30, 22);
    QCOMPARE(copied.size(), box.size());
    // The document point (25, 18) becomes (15, 10) once the box's corner (10, 8) is taken off.
    const QPoint centre = inside.toPoint() - box.topLeft();
    QCOMPARE(copied.pixel(centre), original.pixel(inside.toPoint()));
    if (id == QtToolMediator::SelectRectangle) {
        QCOMPARE_IMAGES(copied.convertToFormat(original.format()), original.copy(box));
    } else {
        // The cut-out's corners outside the ellipse or polygon are transparent.
        QCOMPARE(qAlpha(copied.pixel(copied.width() - 1, copied.height() - 1)), 0);
        // The two right-hand corners suit both shapes. The top-left one would not, since the
        // polygon's first vertex (10, 8) sits exactly there.
        QCOMPARE(qAlpha(copied.pixel(copied.width() - 1, 0)), 0);
    }
}

void TestSelectionExchange::dropInstallsSameSelection_data()
{
    QTest::addColumn<int>("id");
    for (int id : { 9, 10, 11 })
        QTest::addRow("%d", id) << id;
}

// The target gets the same kind of selection with the dragged image in move mode: the rectangle and the
// ellipse at the top-left corner, the polygon where it was in the source. Enter stamps it there; the source
// document is untouched.
void TestSelectionExchange::dropInstallsSameSelection()
{
    QFETCH(int, id);
    const QImage original = patternImage();
    Document source(original);
    source.select(id, true);
    QtToolSelect *sourceTool = source.tool();
    // dragMimeData() hands over ownership, so the test has to delete the data.
    std::unique_ptr<QMimeData> mime(sourceTool->dragMimeData());

    const QImage white = filled(QSize(80, 50), Qt::white);
    Document target(white);
    // The target starts with a rectangle, so in the ellipse and polygon rows the drop has to
    // change the kind of tool.
    target.use(QtToolMediator::SelectRectangle);
    QtPen targetPen;
    targetPen.setStyle(Qt::NoPen);
    // A pen other than the one the document's own tools use, so the pen check below shows that the
    // dropped tool took the canvas's pen model and not the source's pen.
    target.widget.setPenModel(&targetPen);
    QVERIFY(target.widget.dropSelection(mime.get(), &source.widget));

    QtToolSelect *dropped = target.tool();
    QVERIFY(dropped);
    QCOMPARE(dropped->objectName(), sourceTool->objectName());
    QCOMPARE(target.widget.toolMediator()->toolId(), id);
    QCOMPARE(dropped->pen(), &targetPen);
    QVERIFY(!dropped->isSelectMode());
    QCOMPARE_IMAGES(QImage(*dropped->floatingImage()), QImage(*sourceTool->floatingImage()));
    // Where a source pixel lands in the target: (25, 18) stays there for the polygon, but becomes
    // (15, 10) for the shapes moved to the top-left corner.
    const QPoint offset = id == QtToolMediator::SelectPolygon ? QPoint(0, 0) : QPoint(-10, -8);
    if (id == QtToolMediator::SelectPolygon) {
        QCOMPARE(static_cast<QtToolSelectPolygon *>(dropped)->points(), polygonPoints);
        QVERIFY(dropped->handles().empty());
    } else {
        QCOMPARE(dropped->rect(), QRectF(0, 0, 30, 22));
    }

    target.key(Qt::Key_Return);
    QCOMPARE(target.states(), 2);
    QCOMPARE(target.image().pixel(inside.toPoint() + offset), original.pixel(inside.toPoint()));
    // Beyond the reach of all three stamped shapes, so it must still be the target's white.
    QCOMPARE(target.image().pixel(70, 45), qRgb(255, 255, 255));
    QCOMPARE(source.states(), 1);
    QCOMPARE_IMAGES(source.image(), original);
    QCOMPARE(source.tool(), sourceTool);
}

void TestSelectionExchange::dropConvertsBetweenProfiles_data()
{
    QTest::addColumn<QColorSpace>("from");
    QTest::addColumn<QColorSpace>("to");
    QTest::addColumn<bool>("converted");
    const QColorSpace p3(QColorSpace::DisplayP3);
    // An untagged image counts as sRGB: this row converts, while untagged to sRGB below leaves the
    // numbers alone.
    QTest::newRow("Display P3 to untagged") << p3 << QColorSpace() << true;
    QTest::newRow("Display P3 to Display P3") << p3 << p3 << false;
    QTest::newRow("untagged to sRGB") << QColorSpace() << QColorSpace(QColorSpace::SRgb) << false;
}

// Pixels dragged from a document in another colour space look in the target as they did in the source.
void TestSelectionExchange::dropConvertsBetweenProfiles()
{
    QFETCH(QColorSpace, from);
    QFETCH(QColorSpace, to);
    QFETCH(bool, converted);
    QImage sourceImage = patternImage();
    // Setting the colour space only tags the image, so the pixel values are the same in all rows
    // and just their meaning differs.
    sourceImage.setColorSpace(from);
    Document source(sourceImage);
    source.select(QtToolMediator::SelectRectangle, true);
    const QImage lifted(*source.tool()->floatingImage());
    std::unique_ptr<QMimeData> mime(source.tool()->dragMimeData());
    QImage targetImage = filled(QSize(80, 50), Qt::white);
    targetImage.setColorSpace(to);
    Document target(targetImage);
    target.use(QtToolMediator::SelectRectangle);
    QVERIFY(target.widget.dropSelection(mime.get(), &source.widget));
    const QImage dropped(*target.tool()->floatingImage());
    QCOMPARE(dropped.size(), lifted.size());
    int worst = 0;
    for (int y = 0; y < lifted.height(); ++y) {
        for (int x = 0; x < lifted.width(); ++x) {
            const QRgb expected = converted ? ColorReference::p3ToSrgb(lifted.pixel(x, y)) : lifted.pixel(x, y);
            // Keeps the largest difference over all 30 x 22 pixels, so a failure reports how far
            // off the worst one is. Rows without conversion must match exactly.
            worst = qMax(worst, ColorReference::farthest(dropped.pixel(x, y), expected));
        }
    }
    // Through the toolkit's tables the conversion differs from plain arithmetic by rounding only.
    QVERIFY2(worst <= (converted ? 2 : 0), qPrintable(QString::number(worst)));
}

void TestSelectionExchange::dropOntoItselfOrOfOtherDataChangesNothing()
{
    Document document(patternImage());
    document.select(QtToolMediator::SelectRectangle, true);
    QtToolSelect *tool = document.tool();
    std::unique_ptr<QMimeData> own(tool->dragMimeData());
    QVERIFY(!document.widget.dropSelection(own.get(), &document.widget));
    QCOMPARE(document.tool(), tool);
    // An accepted drop would have put the rectangle at (0, 0), so the unchanged position shows
    // that nothing was installed.
    QCOMPARE(tool->rect(), QRectF(10, 8, 30, 22));

    Document other(patternImage());
    other.use(QtToolMediator::SelectEllipse);
    QtToolSelect *otherTool = other.tool();
    const QImage image = filled(QSize(5, 5), Qt::red);
    // A mere prefix, the wrong case and an unrelated name: the text must match a tool class
    // exactly. The image is valid and the source canvas does hold a rectangle selection, but
    // neither makes up for the name.
    for (const QString &text :
        { QStringLiteral("QtToolSelect"), QStringLiteral("qttoolselectrectangle"), QStringLiteral("file.png") }) {
        std::unique_ptr<QMimeData> mime = selectionMime(text, image);
        QVERIFY2(!other.widget.dropSelection(mime.get(), &document.widget), qPrintable(text));
    }
    // The reverse case: the name is right but the image is null.
    std::unique_ptr<QMimeData> noImage = selectionMime(QStringLiteral("QtToolSelectRectangle"), QImage());
    QVERIFY(!other.widget.dropSelection(noImage.get(), &document.widget));
    QCOMPARE(other.tool(), otherTool);
}

void TestSelectionExchange::dropFromElsewhere_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("withPen");
    QTest::addColumn<bool>("taken");
    QTest::newRow("rectangle") << QStringLiteral("QtToolSelectRectangle") << true << true;
    QTest::newRow("ellipse") << QStringLiteral("QtToolSelectEllipse") << true << true;
    // No vertices come with it: nothing to select.
    QTest::newRow("polygon") << QStringLiteral("QtToolSelectPolygon") << true << false;
    // Nothing to outline with.
    QTest::newRow("rectangle without pen") << QStringLiteral("QtToolSelectRectangle") << false << false;
}

// A drag from outside this program has no source canvas: the canvas's pen model outlines what it installs.
void TestSelectionExchange::dropFromElsewhere()
{
    QFETCH(QString, name);
    QFETCH(bool, withPen);
    QFETCH(bool, taken);
    Document target(patternImage());
    QtPen pen;
    if (withPen)
        target.widget.setPenModel(&pen);
    const QImage image = filled(QSize(6, 4), Qt::green);
    std::unique_ptr<QMimeData> mime = selectionMime(name, image);
    // The target has had no tool so far, so after a refused drop there must still be none.
    QCOMPARE(target.widget.dropSelection(mime.get(), nullptr), taken);
    QtToolSelect *tool = target.tool();
    QCOMPARE(tool != nullptr, taken);
    if (!taken)
        return;
    QCOMPARE(tool->objectName(), name);
    QCOMPARE(tool->pen(), &pen);
    QCOMPARE_IMAGES(QImage(*tool->floatingImage()), image);
}

// The real drag and drop, with the pointer: Shift + press inside the floating selection of one window, move
// over another and release there. Dropped back on its own window, it changes nothing.
void TestSelectionExchange::shiftDragCarriesSelectionToAnotherWindow()
{
    const QImage original = patternImage();
    Document source(original);
    Document target(filled(QSize(96, 64), Qt::white));
    source.widget.move(50, 50);
    target.widget.move(300, 50);
    // show() also creates the native windows, which dragTo needs: before that, windowHandle()
    // would return null.
    source.widget.show();
    target.widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&source.widget));
    QVERIFY(QTest::qWaitForWindowExposed(&target.widget));
    // The user presses in the window in front; the pointer then belongs to the drag until the release.
    source.widget.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&source.widget));
    source.select(QtToolMediator::SelectRectangle, true);
    QtToolSelect *sourceTool = source.tool();

    // The timers are queued before the press, because the press with Shift runs the whole drag and
    // returns after the release; set later, they could not end it. Two moves bring the pointer
    // over the window, and the release follows at the last position. The window is the timers'
    // context, so they do not fire once it is gone.
    auto dragTo = [&](QWidget *over) {
        QWindow *window = over->windowHandle();
        QTimer::singleShot(200, window, [window] { QTest::mouseMove(window, QPoint(30, 20)); });
        QTimer::singleShot(400, window, [window] { QTest::mouseMove(window, QPoint(32, 22)); });
        QTimer::singleShot(
            900, window, [window] { QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, QPoint(32, 22)); });
        source.press(inside, Qt::ShiftModifier);
        // Delivers what the drag left in the queue before the caller checks the result.
        QCoreApplication::processEvents();
    };

    // This drop must leave the selection floating, since the second drag below starts from the
    // same one.
    dragTo(&source.widget);
    QCOMPARE(source.tool(), sourceTool);
    QCOMPARE(sourceTool->rect(), QRectF(10, 8, 30, 22));

    dragTo(&target.widget);
    // No tool was ever chosen in the target, so one found here can only come from the drop.
    QtToolSelect *dropped = target.tool();
    QVERIFY(dropped);
    QCOMPARE(dropped->objectName(), QStringLiteral("QtToolSelectRectangle"));
    QCOMPARE_IMAGES(QImage(*dropped->floatingImage()), original.copy(10, 8, 30, 22));
    QCOMPARE(source.tool(), sourceTool);
    QCOMPARE_IMAGES(source.image(), original);
    QCOMPARE(source.states(), 1);
    QCOMPARE(target.states(), 1);
}

// Creates the application object that widgets and the clipboard need, so neither may be used in a
// static initialiser. The moc output is included below because the Q_OBJECT class is defined in a
// source file and not in a header.
QTEST_MAIN(TestSelectionExchange)
#include "tst_selectionexchange.moc"
