#include "EraseLayer.h"
#include "ImageCompare.h"
#include "QtBrush.h"
#include "QtFont.h"
#include "QtImageList.h"
#include "QtPen.h"
#include "QtTool.h"
#include "QtToolMediator.h"
#include "QtToolPointEraser.h"
#include "QtWidgetImage.h"
#include "Reference.h"

#include <QAction>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QtTest>
#include <functional>

using Path = QVector<QPointF>;

namespace {

// A canvas with a document, the shared models and the Undo/Redo actions. Events are given in image
// coordinates and sent to the canvas widget at the current zoom, as the user's mouse would.
class Canvas {
public:
    explicit Canvas(const QImage &image)
    {
        widget.setImage(image);
        widget.setUndoRedoActions(&undo, &redo);
    }

    void use(int id) { widget.toolMediator()->setTool(id, &pen, &brush, &font); }
    QtTool *tool() const { return widget.toolMediator()->tool(); }
    QImage image() const { return *widget.currentImage(); }
    int states() const { return widget.imageList()->count(); }
    void zoom(double factor) { widget.zoomBy(factor); }
    /// Where the canvas puts an image position after the widget position has been rounded.
    QPointF mapped(const QPointF &imagePosition) const { return widget.mapToImage(imagePosition * widget.zoom()); }

    void press(
        const QPointF &at, Qt::KeyboardModifiers modifiers = Qt::NoModifier, Qt::MouseButton button = Qt::LeftButton)
    {
        m_buttons |= button;
        send(QEvent::MouseButtonPress, at, button, modifiers);
    }
    void move(const QPointF &at) { send(QEvent::MouseMove, at, Qt::NoButton, Qt::NoModifier); }
    void release(const QPointF &at, Qt::MouseButton button = Qt::LeftButton)
    {
        m_buttons &= ~button;
        send(QEvent::MouseButtonRelease, at, button, Qt::NoModifier);
    }
    /// Press at the first point, move through the others with a repaint after each but the last, release at
    /// the last point: the release comes before any repaint shows the final position.
    void drag(const Path &path)
    {
        press(path.first());
        for (int i = 1; i < path.size(); ++i) {
            move(path.at(i));
            if (i + 1 < path.size())
                repaint();
        }
        release(path.last());
    }
    /// Paints the canvas with the tool's preview and returns what it shows.
    QImage repaint() { return widget.grab().toImage(); }

    QtPen pen;
    QtBrush brush;
    QtFont font;
    QAction undo;
    QAction redo;
    // Last, so it goes first: its tool refers to the models.
    QtWidgetImage widget { nullptr, nullptr, nullptr };

private:
    void send(QEvent::Type type, const QPointF &at, Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
    {
        QMouseEvent event(type, at * widget.zoom(), button, m_buttons, modifiers);
        QCoreApplication::sendEvent(&widget, &event);
    }

    Qt::MouseButtons m_buttons;
};

QImage whiteImage(int width = 128, int height = 96, QImage::Format format = QImage::Format_ARGB32)
{
    QImage image(width, height, format);
    image.fill(Qt::white);
    return image;
}

// Opaque colour ramps with a fully transparent band, so that erasing and restoring are both visible.
QImage patternImage(QImage::Format format)
{
    // Indexed pixels take no colours one by one: the picture is made in ARGB32 and converted.
    const bool indexed = format == QImage::Format_Indexed8;
    QImage image(128, 96, indexed ? QImage::Format_ARGB32 : format);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixelColor(x, y, y >= 40 && y < 48 ? QColor(Qt::transparent) : QColor(x * 2, y * 2, 90));
    return indexed ? image.convertToFormat(format) : image;
}

// What a tool's commit gives: the shape drawn on a transparent layer, composed over the image.
QImage composed(const QImage &base, const std::function<void(QPainter &)> &drawShape)
{
    QImage layer(base.size(), QImage::Format_ARGB32);
    layer.fill(Qt::transparent);
    {
        QPainter painter(&layer);
        drawShape(painter);
    }
    QImage result = base.copy();
    QPainter(&result).drawImage(0, 0, layer);
    return result;
}

// Fill with the brush fitted to the bounding rectangle, then the outline with the pen.
void fillThenOutline(QPainter &painter, const QtBrush &brush, const QtPen &pen, const QRectF &bounds,
    const std::function<void()> &drawShape)
{
    painter.setPen(Qt::NoPen);
    brush.applyTo(&painter, bounds);
    drawShape();
    painter.setBrush(Qt::NoBrush);
    pen.applyTo(&painter);
    drawShape();
}

QRectF spanned(const QPointF &a, const QPointF &b)
{
    return QRectF(qMin(a.x(), b.x()), qMin(a.y(), b.y()), qAbs(a.x() - b.x()), qAbs(a.y() - b.y()));
}

QPoint truncated(const QPointF &point) { return QPoint(int(point.x()), int(point.y())); }

bool near(const QColor &actual, const QColor &expected, int tolerance)
{
    return qAbs(actual.red() - expected.red()) <= tolerance && qAbs(actual.green() - expected.green()) <= tolerance
        && qAbs(actual.blue() - expected.blue()) <= tolerance && qAbs(actual.alpha() - expected.alpha()) <= tolerance;
}

QString describe(const QColor &color)
{
    return QStringLiteral("(%1, %2, %3, %4)").arg(color.red()).arg(color.green()).arg(color.blue()).arg(color.alpha());
}

#define QCOMPARE_COLOR(actual, expected, tolerance)                                                                    \
    QVERIFY2(near((actual), (expected), (tolerance)),                                                                  \
        qPrintable(QStringLiteral("%1, expected %2").arg(describe(actual), describe(expected))))

// A pen and brush that make every part of a shape show: wide antialiased outline with sharp miter joins,
// translucent rounded gradient fill.
void useShowyModels(Canvas &canvas)
{
    canvas.pen.setColor(QColor(20, 40, 220));
    canvas.pen.setWidth(6);
    canvas.pen.setJoinStyle(Qt::MiterJoin);
    canvas.pen.setAntialiasing(true);
    canvas.pen.setOpacity(0.8);
    canvas.brush.setRadius(8);
    canvas.brush.setOpacity(0.7);
    canvas.brush.setGradient(QtBrush::Circular, { { 0.0, Qt::yellow }, { 1.0, Qt::darkMagenta } });
    canvas.brush.setUseGradient(true);
    canvas.brush.setAntialiasing(true);
}

}

class TestShapeTools : public QObject {
    Q_OBJECT

private slots:
    void createsToolOfId_data();
    void createsToolOfId();

    void dragPreviewThenCommitEqualsDirect_data();
    void dragPreviewThenCommitEqualsDirect();
    void previewShowsOnCanvas();
    void rectangleSameWhicheverWayDragged_data();
    void rectangleSameWhicheverWayDragged();
    void rectangleCornerRadius_data();
    void rectangleCornerRadius();
    void horizontalGradientSpansRectangle();
    void fillAndOutlineUseOwnAttributes_data();
    void fillAndOutlineUseOwnAttributes();
    void transparentCommitRecordsUnchangedState();

    void polygonPreviewThenCommitEqualsDirect_data();
    void polygonPreviewThenCommitEqualsDirect();
    void polygonCtrlClickCommitsQuadrilateral();
    void polygonFillsOddEven();
    void switchingToolDiscardsPolygon();

    void freehandStrokes_data();
    void freehandStrokes();
    void eraserStroke_data();
    void eraserStroke();

    void rightClickDeactivates_data();
    void rightClickDeactivates();
    void toolFollowsImageSizeChange_data();
    void toolFollowsImageSizeChange();
};

void TestShapeTools::createsToolOfId_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("name");
    QTest::newRow("0") << 0 << "QtToolEllipse";
    QTest::newRow("2") << 2 << "QtToolLine";
    QTest::newRow("3") << 3 << "";
    QTest::newRow("5") << 5 << "QtToolPoint";
    QTest::newRow("6") << 6 << "QtToolPointEraser";
    QTest::newRow("7") << 7 << "QtToolPolygon";
    QTest::newRow("8") << 8 << "QtToolRectangle";
    QTest::newRow("unknown") << 99 << "";
}

void TestShapeTools::createsToolOfId()
{
    QFETCH(int, id);
    QFETCH(QString, name);
    Canvas canvas(whiteImage());
    canvas.use(id);
    QCOMPARE(canvas.widget.toolMediator()->toolId(), id);
    if (name.isEmpty()) {
        QVERIFY(!canvas.tool());
        return;
    }
    QVERIFY(canvas.tool());
    QCOMPARE(QString::fromLatin1(canvas.tool()->metaObject()->className()), name);
    QCOMPARE(canvas.tool()->objectName(), name);
    QCOMPARE(canvas.tool()->overlay()->size(), canvas.image().size());
}

// Previews clear and repaint only where the shape was and is; the shape then recorded must be exactly the one
// drawn from the press to the last drag, at any zoom. The drag first grows the shape, then shrinks it, so
// anything a partial clear missed would remain.
void TestShapeTools::dragPreviewThenCommitEqualsDirect_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<double>("zoom");
    QTest::addColumn<Path>("path");
    const Path path { { 30, 20 }, { 120, 90 }, { 100, 15 }, { 50, 70 }, { 85.5, 61.25 } };
    for (double zoom : { 1.0, 3.0 }) {
        QTest::addRow("line x%g", zoom) << int(QtToolMediator::Line) << zoom << path;
        QTest::addRow("rectangle x%g", zoom) << int(QtToolMediator::Rectangle) << zoom << path;
        QTest::addRow("ellipse x%g", zoom) << int(QtToolMediator::Ellipse) << zoom << path;
    }
}

void TestShapeTools::dragPreviewThenCommitEqualsDirect()
{
    QFETCH(int, id);
    QFETCH(double, zoom);
    QFETCH(Path, path);
    const QImage original = patternImage(QImage::Format_ARGB32);
    Canvas canvas(original);
    useShowyModels(canvas);
    canvas.zoom(zoom);
    canvas.use(id);

    canvas.drag(path);

    const QPointF start = canvas.mapped(path.first());
    const QPointF end = canvas.mapped(path.last());
    const QRectF bounds = spanned(start, end);
    const qreal radius = canvas.brush.radius();
    const QImage expected = composed(original, [&](QPainter &painter) {
        switch (id) {
        case QtToolMediator::Line: {
            canvas.pen.applyTo(&painter);
            const QLineF line(start, end);
            painter.drawLines(&line, 1);
            break;
        }
        case QtToolMediator::Rectangle:
            fillThenOutline(painter, canvas.brush, canvas.pen, bounds,
                [&] { painter.drawRoundedRect(bounds, radius, radius, Qt::AbsoluteSize); });
            break;
        default:
            fillThenOutline(painter, canvas.brush, canvas.pen, bounds, [&] { painter.drawEllipse(bounds); });
        }
    });
    QCOMPARE(canvas.states(), 2);
    QVERIFY(canvas.undo.isEnabled());
    QCOMPARE_IMAGES(canvas.image(), expected);
    // Nothing of the preview stays behind for the next shape.
    QImage cleared(original.size(), QImage::Format_ARGB32);
    cleared.fill(Qt::transparent);
    QCOMPARE_IMAGES(*canvas.tool()->overlay(), cleared);
}

// While dragging, the canvas shows the shape at the mouse, scaled like the image, and no longer shows it
// where the shape has left.
void TestShapeTools::previewShowsOnCanvas()
{
    Canvas canvas(whiteImage());
    canvas.zoom(3.0);
    canvas.use(QtToolMediator::Rectangle);
    const QColor red(Qt::red);

    canvas.press({ 10, 10 });
    canvas.move({ 60, 50 });
    QImage shown = canvas.repaint();
    QCOMPARE(shown.pixelColor(40 * 3, 30 * 3), red);
    QCOMPARE(shown.pixelColor(70 * 3, 30 * 3), QColor(Qt::white));

    canvas.move({ 20, 20 });
    shown = canvas.repaint();
    QCOMPARE(shown.pixelColor(15 * 3, 15 * 3), red);
    QCOMPARE(shown.pixelColor(40 * 3, 30 * 3), QColor(Qt::white));
    QCOMPARE(canvas.states(), 1);
}

void TestShapeTools::rectangleSameWhicheverWayDragged_data()
{
    QTest::addColumn<QPointF>("from");
    QTest::addColumn<QPointF>("to");
    QTest::newRow("top-left to bottom-right") << QPointF(15, 12) << QPointF(85, 58);
    QTest::newRow("bottom-right to top-left") << QPointF(85, 58) << QPointF(15, 12);
    QTest::newRow("top-right to bottom-left") << QPointF(85, 12) << QPointF(15, 58);
    QTest::newRow("bottom-left to top-right") << QPointF(15, 58) << QPointF(85, 12);
}

void TestShapeTools::rectangleSameWhicheverWayDragged()
{
    QFETCH(QPointF, from);
    QFETCH(QPointF, to);
    auto drawn = [](const QPointF &a, const QPointF &b) {
        Canvas canvas(patternImage(QImage::Format_ARGB32));
        useShowyModels(canvas);
        canvas.brush.setGradient(QtBrush::Horizontal, { { 0.0, Qt::cyan }, { 1.0, Qt::darkRed } });
        canvas.use(QtToolMediator::Rectangle);
        canvas.drag({ a, (a + b) / 2, b });
        return canvas.image();
    };
    const QImage reference = drawn(QPointF(15, 12), QPointF(85, 58));
    QVERIFY(reference != patternImage(QImage::Format_ARGB32));
    QCOMPARE_IMAGES(drawn(from, to), reference);
}

// Corners of the rectangle (10, 10)-(110, 60): the corner pixel itself, a pixel two in from it (outside a
// 15-pixel arc, inside a square corner) and the middles of the top and left edges.
void TestShapeTools::rectangleCornerRadius_data()
{
    QTest::addColumn<int>("radius");
    QTest::addColumn<bool>("cornerPainted");
    QTest::newRow("radius 15") << 15 << false;
    QTest::newRow("radius 0") << 0 << true;
}

void TestShapeTools::rectangleCornerRadius()
{
    QFETCH(int, radius);
    QFETCH(bool, cornerPainted);
    Canvas canvas(whiteImage());
    canvas.brush.setRadius(radius);
    canvas.use(QtToolMediator::Rectangle);
    canvas.drag({ { 10, 10 }, { 110, 60 } });

    const QImage image = canvas.image();
    const QColor white(Qt::white);
    QCOMPARE(image.pixelColor(10, 10) != white, cornerPainted);
    QCOMPARE(image.pixelColor(12, 12) != white, cornerPainted);
    QCOMPARE(image.pixelColor(109, 59) != white, cornerPainted);
    if (cornerPainted)
        QCOMPARE(image.pixelColor(12, 12), QColor(Qt::red));
    QCOMPARE(image.pixelColor(60, 10), QColor(Qt::green));
    QCOMPARE(image.pixelColor(10, 35), QColor(Qt::green));
    QCOMPARE(image.pixelColor(60, 12), QColor(Qt::red));
    QCOMPARE(image.pixelColor(60, 35), QColor(Qt::red));
}

void TestShapeTools::horizontalGradientSpansRectangle()
{
    Canvas canvas(whiteImage());
    canvas.pen.setStyle(Qt::NoPen);
    canvas.brush.setGradient(QtBrush::Horizontal, { { 0.0, Qt::blue }, { 1.0, Qt::yellow } });
    canvas.brush.setUseGradient(true);
    canvas.use(QtToolMediator::Rectangle);
    // Right to left: the gradient follows the rectangle, not the direction of the drag.
    canvas.drag({ { 110, 60 }, { 40, 30 }, { 10, 10 } });

    const QImage image = canvas.image();
    for (int y : { 10, 35, 59 }) {
        QCOMPARE(image.pixelColor(9, y), QColor(Qt::white));
        QCOMPARE_COLOR(image.pixelColor(10, y), QColor(Qt::blue), 3);
        QCOMPARE_COLOR(image.pixelColor(60, y), QColor(128, 128, 128), 3);
        QCOMPARE_COLOR(image.pixelColor(109, y), QColor(Qt::yellow), 3);
        QCOMPARE(image.pixelColor(110, y), QColor(Qt::white));
    }
}

// The fill takes the brush's opacity and style, the outline the pen's. Rectangle and ellipse span
// (10, 10)-(110, 60) with a 5-pixel outline: (60, 35) is fill only, (111, 35) outline only.
void TestShapeTools::fillAndOutlineUseOwnAttributes_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<double>("brushOpacity");
    QTest::addColumn<double>("penOpacity");
    QTest::addColumn<int>("brushStyle");
    QTest::addColumn<int>("penStyle");
    QTest::addColumn<QColor>("fill");
    QTest::addColumn<QColor>("outline");
    QTest::addColumn<int>("tolerance");

    const QColor red(Qt::red);
    const QColor green(Qt::green);
    const QColor white(Qt::white);
    for (int id : { int(QtToolMediator::Rectangle), int(QtToolMediator::Ellipse) }) {
        const char *tool = id == QtToolMediator::Rectangle ? "rectangle" : "ellipse";
        QTest::addRow("%s opaque", tool) << id << 1.0 << 1.0 << 1 << 1 << red << green << 0;
        QTest::addRow("%s half fill", tool) << id << 0.5 << 1.0 << 1 << 1 << QColor(255, 128, 128) << green << 2;
        QTest::addRow("%s half outline", tool) << id << 1.0 << 0.5 << 1 << 1 << red << QColor(128, 255, 128) << 2;
        QTest::addRow("%s NoPen", tool) << id << 1.0 << 1.0 << 1 << 0 << red << white << 0;
        QTest::addRow("%s NoBrush", tool) << id << 1.0 << 1.0 << 0 << 1 << white << green << 0;
    }
}

void TestShapeTools::fillAndOutlineUseOwnAttributes()
{
    QFETCH(int, id);
    QFETCH(double, brushOpacity);
    QFETCH(double, penOpacity);
    QFETCH(int, brushStyle);
    QFETCH(int, penStyle);
    QFETCH(QColor, fill);
    QFETCH(QColor, outline);
    QFETCH(int, tolerance);
    Canvas canvas(whiteImage());
    canvas.pen.setWidth(5);
    canvas.pen.setOpacity(penOpacity);
    canvas.pen.setStyleIndex(penStyle);
    canvas.brush.setOpacity(brushOpacity);
    canvas.brush.setStyleIndex(brushStyle);
    canvas.use(id);
    canvas.drag({ { 10, 10 }, { 110, 60 } });

    QCOMPARE(canvas.states(), 2);
    QCOMPARE_COLOR(canvas.image().pixelColor(60, 35), fill, tolerance);
    QCOMPARE_COLOR(canvas.image().pixelColor(111, 35), outline, tolerance);
}

// Nothing to draw still records a state: the history grows and Undo comes on, the image stays as it was.
void TestShapeTools::transparentCommitRecordsUnchangedState()
{
    const QImage original = patternImage(QImage::Format_ARGB32);
    Canvas canvas(original);
    canvas.pen.setStyle(Qt::NoPen);
    canvas.brush.setStyle(Qt::NoBrush);
    canvas.use(QtToolMediator::Rectangle);
    QVERIFY(!canvas.undo.isEnabled());
    canvas.drag({ { 10, 10 }, { 60, 40 } });
    QCOMPARE(canvas.states(), 2);
    QVERIFY(canvas.undo.isEnabled());
    QCOMPARE_IMAGES(canvas.image(), original);
}

// The cursor vertex first makes a sharp spike (long miter tips) and then moves on; the Ctrl-click records the
// polygon of the placed vertices with the last one where the Ctrl-click happened.
void TestShapeTools::polygonPreviewThenCommitEqualsDirect_data()
{
    QTest::addColumn<double>("zoom");
    QTest::newRow("x1") << 1.0;
    QTest::newRow("x3") << 3.0;
}

void TestShapeTools::polygonPreviewThenCommitEqualsDirect()
{
    QFETCH(double, zoom);
    const QImage original = patternImage(QImage::Format_ARGB32);
    Canvas canvas(original);
    useShowyModels(canvas);
    canvas.zoom(zoom);
    canvas.use(QtToolMediator::Polygon);

    const Path vertices { { 20, 20 }, { 100, 30 }, { 90, 80 }, { 40.5, 70.25 } };
    for (int i = 0; i + 1 < vertices.size(); ++i) {
        canvas.press(vertices.at(i));
        canvas.release(vertices.at(i));
        canvas.repaint();
        canvas.move(QPointF(120, 31 + i));
        canvas.repaint();
        canvas.move(vertices.at(i + 1));
    }
    QCOMPARE(canvas.states(), 1);
    canvas.press(vertices.last(), Qt::ControlModifier);
    canvas.release(vertices.last());

    QPolygonF polygon;
    for (const QPointF &vertex : vertices)
        polygon.append(canvas.mapped(vertex));
    const QImage expected = composed(original, [&](QPainter &painter) {
        fillThenOutline(painter, canvas.brush, canvas.pen, polygon.boundingRect(),
            [&] { painter.drawPolygon(polygon, Qt::OddEvenFill); });
    });
    QCOMPARE(canvas.states(), 2);
    QCOMPARE_IMAGES(canvas.image(), expected);
}

void TestShapeTools::polygonCtrlClickCommitsQuadrilateral()
{
    const QImage original = whiteImage();
    Canvas canvas(original);
    canvas.use(QtToolMediator::Polygon);
    for (const QPointF &vertex : { QPointF(10, 10), QPointF(90, 10), QPointF(90, 70) }) {
        canvas.press(vertex);
        canvas.release(vertex);
    }
    canvas.move({ 10, 70 });
    canvas.press({ 10, 70 }, Qt::ControlModifier);
    canvas.release({ 10, 70 });

    QCOMPARE(canvas.states(), 2);
    const QImage quadrilateral = canvas.image();
    QCOMPARE(quadrilateral.pixelColor(50, 40), QColor(Qt::red));
    // Below the diagonal from the first to the third vertex: filled only when the fourth vertex counts.
    QCOMPARE(quadrilateral.pixelColor(20, 60), QColor(Qt::red));
    QCOMPARE(quadrilateral.pixelColor(10, 40), QColor(Qt::green));
    QCOMPARE(quadrilateral.pixelColor(50, 70), QColor(Qt::green));
    QCOMPARE(quadrilateral.pixelColor(95, 40), QColor(Qt::white));

    canvas.widget.undo();
    QCOMPARE_IMAGES(canvas.image(), original);
    QVERIFY(!canvas.undo.isEnabled());

    // The next polygon starts afresh.
    for (const QPointF &vertex : { QPointF(100, 10), QPointF(120, 10) }) {
        canvas.press(vertex);
        canvas.release(vertex);
    }
    canvas.press({ 110, 40 }, Qt::ControlModifier);
    canvas.release({ 110, 40 });
    QCOMPARE(canvas.image().pixelColor(50, 40), QColor(Qt::white));
    QCOMPARE(canvas.image().pixelColor(110, 20), QColor(Qt::red));
}

// A five-pointed star drawn in one stroke crosses itself: its points are filled, its centre is not.
void TestShapeTools::polygonFillsOddEven()
{
    Canvas canvas(whiteImage());
    canvas.use(QtToolMediator::Polygon);
    const QPointF centre(64, 50);
    Path star;
    for (int i = 0; i < 5; ++i) {
        const qreal angle = qDegreesToRadians(-90.0 + i * 144.0);
        star.append(centre + QPointF(qRound(40 * qCos(angle)), qRound(40 * qSin(angle))));
    }
    for (int i = 0; i + 1 < star.size(); ++i) {
        canvas.press(star.at(i));
        canvas.release(star.at(i));
    }
    canvas.press(star.last(), Qt::ControlModifier);
    canvas.release(star.last());

    QCOMPARE(canvas.image().pixelColor(centre.toPoint()), QColor(Qt::white));
    QCOMPARE(canvas.image().pixelColor(64, 20), QColor(Qt::red));
}

void TestShapeTools::switchingToolDiscardsPolygon()
{
    const QImage original = whiteImage();
    Canvas canvas(original);
    canvas.use(QtToolMediator::Polygon);
    for (const QPointF &vertex : { QPointF(10, 10), QPointF(90, 10), QPointF(90, 70) }) {
        canvas.press(vertex);
        canvas.release(vertex);
    }
    canvas.move({ 10, 70 });
    canvas.repaint();
    canvas.use(QtToolMediator::Rectangle);
    QCOMPARE(canvas.states(), 1);
    QCOMPARE_IMAGES(canvas.image(), original);
    // Nor does the new tool carry it over.
    canvas.use(QtToolMediator::Polygon);
    canvas.press({ 50, 50 }, Qt::ControlModifier);
    canvas.release({ 50, 50 });
    QCOMPARE(canvas.image().pixelColor(50, 40), QColor(Qt::white));
}

// Each stroke is one state holding exactly its own segments (truncated to whole pixels), composed once: with
// a translucent pen, paint left over from the previous stroke would darken the crossing.
void TestShapeTools::freehandStrokes_data()
{
    QTest::addColumn<double>("zoom");
    QTest::newRow("x1") << 1.0;
    QTest::newRow("x3") << 3.0;
}

void TestShapeTools::freehandStrokes()
{
    QFETCH(double, zoom);
    const QImage original = patternImage(QImage::Format_ARGB32);
    Canvas canvas(original);
    canvas.pen.setColor(QColor(0, 0, 255));
    canvas.pen.setWidth(4);
    canvas.pen.setCapStyle(Qt::RoundCap);
    canvas.pen.setOpacity(0.5);
    canvas.zoom(zoom);
    canvas.use(QtToolMediator::Point);

    // The release adds a last segment from the final drag position to itself.
    auto expectedAfter = [&](const QImage &base, const Path &stroke) {
        return composed(base, [&](QPainter &painter) {
            canvas.pen.applyTo(&painter);
            for (int i = 0; i < stroke.size(); ++i) {
                const QPointF &from = stroke.at(qMax(0, i - 1));
                const QLine segment(truncated(canvas.mapped(from)), truncated(canvas.mapped(stroke.at(i))));
                painter.drawLines(&segment, 1);
            }
        });
    };

    const Path first { { 10.4, 15.7 }, { 40.2, 30.9 }, { 70, 20 }, { 100.6, 60.3 } };
    canvas.drag(first);
    QCOMPARE(canvas.states(), 2);
    const QImage afterFirst = expectedAfter(original, first + Path { first.last() });
    QCOMPARE_IMAGES(canvas.image(), afterFirst);

    const Path second { { 20, 60 }, { 60, 10 }, { 90, 50 } };
    canvas.drag(second);
    QCOMPARE(canvas.states(), 3);
    const QImage afterSecond = expectedAfter(afterFirst, second + Path { second.last() });
    QCOMPARE_IMAGES(canvas.image(), afterSecond);

    // A click without movement is a stroke of its own.
    canvas.press({ 30, 80 });
    canvas.release({ 30, 80 });
    QCOMPARE(canvas.states(), 4);
    QCOMPARE_IMAGES(canvas.image(), expectedAfter(afterSecond, { { 30, 80 } }));

    canvas.widget.undo();
    QCOMPARE_IMAGES(canvas.image(), afterSecond);
    canvas.widget.undo();
    QCOMPARE_IMAGES(canvas.image(), afterFirst);
    canvas.widget.undo();
    QCOMPARE_IMAGES(canvas.image(), original);
}

// The eraser records its state at the press and then works on it: the stroke is one undo step, erases exactly
// what the per-pixel rule over the whole stroke erases, and one undo brings every pixel back.
void TestShapeTools::eraserStroke_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("cap");
    QTest::addColumn<bool>("antialiasing");
    QTest::addColumn<double>("zoom");
    QTest::addColumn<Path>("stroke");

    const Path across { { 10, 10 }, { 60, 45 }, { 140, 50 }, { 100, 90 }, { 30.6, 70.4 } };
    const Path click { { 50.7, 20.2 } };
    const int argb = QImage::Format_ARGB32;
    QTest::newRow("w1 flat aliased") << argb << 1 << int(Qt::FlatCap) << false << 1.0 << across;
    QTest::newRow("w5 round aa") << argb << 5 << int(Qt::RoundCap) << true << 1.0 << across;
    QTest::newRow("w20 square aa") << argb << 20 << int(Qt::SquareCap) << true << 1.0 << across;
    QTest::newRow("w5 round aa x3") << argb << 5 << int(Qt::RoundCap) << true << 3.0 << across;
    QTest::newRow("click w9 round") << argb << 9 << int(Qt::RoundCap) << false << 1.0 << click;
    QTest::newRow("premultiplied w5 square aa")
        << int(QImage::Format_ARGB32_Premultiplied) << 5 << int(Qt::SquareCap) << true << 1.0 << across;
    QTest::newRow("RGB32 w5 round aa") << int(QImage::Format_RGB32) << 5 << int(Qt::RoundCap) << true << 1.0 << across;
    QTest::newRow("RGB888 w5 round aa") << int(QImage::Format_RGB888) << 5 << int(Qt::RoundCap) << true << 1.0
                                        << across;
    QTest::newRow("Indexed8 w5 round aa x2.3")
        << int(QImage::Format_Indexed8) << 5 << int(Qt::RoundCap) << true << 2.3 << across;
}

void TestShapeTools::eraserStroke()
{
    QFETCH(int, format);
    QFETCH(int, width);
    QFETCH(int, cap);
    QFETCH(bool, antialiasing);
    QFETCH(double, zoom);
    QFETCH(Path, stroke);
    const QImage original = patternImage(QImage::Format(format));
    Canvas canvas(original);
    canvas.pen.setWidth(width);
    canvas.pen.setCapStyle(Qt::PenCapStyle(cap));
    canvas.pen.setAntialiasing(antialiasing);
    canvas.pen.setColor(QColor(255, 0, 0, 40));
    canvas.zoom(zoom);
    canvas.use(QtToolMediator::PointEraser);

    canvas.press(stroke.first());
    QCOMPARE(canvas.states(), 2);
    QVERIFY(canvas.undo.isEnabled());
    for (int i = 1; i < stroke.size(); ++i)
        canvas.move(stroke.at(i));
    // Nothing on the way to the first visible erase copies the whole image: the history keeps its own copy of
    // only the tiles under the stroke (an image of another format is converted whole).
    if (QtToolPointEraser::erasingFormat(original) == original.format()) {
        QRect box;
        for (const QPointF &point : stroke)
            box |= QRect(truncated(canvas.mapped(point)), QSize(1, 1));
        box = box.adjusted(-width - 2, -width - 2, width + 2, width + 2).intersected(original.rect());
        const int side = QtImageList::tileSide;
        const qint64 tiles
            = qint64(box.right() / side - box.left() / side + 1) * (box.bottom() / side - box.top() / side + 1);
        QVERIFY(canvas.widget.imageList()->storedBytes() <= tiles * side * side * original.depth() / 8);
        QVERIFY(canvas.widget.imageList()->storedBytes() < original.sizeInBytes() || tiles > 1);
    }
    const QImage shownDuring = canvas.repaint();
    canvas.release(stroke.last());
    QCOMPARE(canvas.states(), 2);

    // Press to each drag position, then the release's own segment from the last position to itself; the
    // eraser draws a segment whose ends coincide as a point.
    auto erasedBy = [&](const Path &segments) {
        QImage overlay(original.size(), QImage::Format_ARGB32);
        overlay.fill(Qt::transparent);
        {
            QPainter painter(&overlay);
            canvas.pen.applyTo(&painter);
            for (int i = 1; i < segments.size(); ++i) {
                const QPoint from = truncated(canvas.mapped(segments.at(i - 1)));
                const QPoint to = truncated(canvas.mapped(segments.at(i)));
                if (from == to) {
                    painter.drawPoints(&to, 1);
                } else {
                    const QLine segment(from, to);
                    painter.drawLines(&segment, 1);
                }
            }
        }
        QImage erased = original.convertToFormat(QtToolPointEraser::erasingFormat(original));
        Reference::erasePerPixel(erased, overlay);
        return erased;
    };
    const QImage expected = erasedBy(stroke + Path { stroke.last() });
    // During the stroke the canvas shows the pixels the stroke so far leaves, as a canvas holding them would.
    {
        Canvas reference(erasedBy(stroke));
        reference.zoom(zoom);
        QCOMPARE_IMAGES(shownDuring, reference.repaint());
    }
    QVERIFY(expected != original);
    const QImage erased = canvas.image();
    QCOMPARE(erased.format(), expected.format());
    QCOMPARE_IMAGES(erased, expected);
    if (!erased.hasAlphaChannel()) {
        const QPoint onStroke = truncated(canvas.mapped(stroke.first()));
        QCOMPARE(erased.pixelColor(onStroke), QColor(Qt::black));
    }

    canvas.widget.undo();
    QCOMPARE_IMAGES(canvas.image(), original);
    QVERIFY(!canvas.undo.isEnabled());
    canvas.widget.redo();
    QCOMPARE_IMAGES(canvas.image(), expected);
}

void TestShapeTools::rightClickDeactivates_data()
{
    QTest::addColumn<int>("id");
    for (int id : { QtToolMediator::Ellipse, QtToolMediator::Line, QtToolMediator::Point, QtToolMediator::PointEraser,
             QtToolMediator::Polygon, QtToolMediator::Rectangle })
        QTest::addRow("%d", id) << id;
}

void TestShapeTools::rightClickDeactivates()
{
    QFETCH(int, id);
    const QImage original = whiteImage();
    Canvas canvas(original);
    QAction action;
    action.setCheckable(true);
    action.setChecked(true);
    QSignalSpy triggered(&action, &QAction::triggered);
    canvas.use(id);
    canvas.tool()->setAction(&action);
    const QPointer<QtTool> tool = canvas.tool();

    canvas.press({ 40, 40 }, Qt::NoModifier, Qt::RightButton);
    canvas.release({ 40, 40 }, Qt::RightButton);

    QVERIFY(!action.isChecked());
    QCOMPARE(triggered.count(), 0);
    QCOMPARE(canvas.widget.toolMediator()->toolId(), int(QtToolMediator::NoTool));
    QVERIFY(!canvas.tool());
    QVERIFY(tool.isNull());
    QCOMPARE(canvas.states(), 1);
    QCOMPARE_IMAGES(canvas.image(), original);
}

// After the document changed size under the tool (a larger image recorded, then undone) every tool keeps
// drawing where the user points, on either size.
void TestShapeTools::toolFollowsImageSizeChange_data()
{
    QTest::addColumn<int>("id");
    for (int id : { QtToolMediator::Point, QtToolMediator::PointEraser, QtToolMediator::Line, QtToolMediator::Rectangle,
             QtToolMediator::Ellipse })
        QTest::addRow("%d", id) << id;
}

void TestShapeTools::toolFollowsImageSizeChange()
{
    QFETCH(int, id);
    Canvas canvas(whiteImage(64, 48));
    canvas.pen.setWidth(5);
    canvas.brush.setStyle(Qt::NoBrush);
    canvas.use(id);

    // The stroke changes the image, and only around where it was dragged.
    auto strokeLandsAt = [&](const QPointF &from, const QPointF &to) {
        const QImage before = canvas.image();
        canvas.drag({ from, (from + to) / 2, to });
        const QImage after = canvas.image();
        if (after.size() != before.size())
            return false;
        QRect changed;
        for (int y = 0; y < after.height(); ++y)
            for (int x = 0; x < after.width(); ++x)
                if (after.pixel(x, y) != before.pixel(x, y))
                    changed |= QRect(x, y, 1, 1);
        return !changed.isEmpty() && spanned(from, to).adjusted(-6, -6, 6, 6).contains(QRectF(changed));
    };

    QVERIFY(strokeLandsAt({ 10, 10 }, { 30, 30 }));

    canvas.widget.pushImage(whiteImage(160, 120));
    QVERIFY(strokeLandsAt({ 100, 80 }, { 140, 110 }));
    QCOMPARE(canvas.image().size(), QSize(160, 120));
    QCOMPARE(canvas.tool()->overlay()->size(), QSize(160, 120));

    canvas.widget.undo();
    canvas.widget.undo();
    QCOMPARE(canvas.image().size(), QSize(64, 48));
    QVERIFY(strokeLandsAt({ 40, 10 }, { 60, 40 }));
    QCOMPARE(canvas.tool()->overlay()->size(), QSize(64, 48));
}

QTEST_MAIN(TestShapeTools)
#include "tst_shapetools.moc"
