#include "FloodFill.h"
#include "FloodFillReference.h"
#include "ImageCompare.h"
#include "QtToolFlood.h"
#include "SimilarRegionReference.h"
#include "ToolCanvas.h"

#include <QtMath>
#include <QtTest>
#include <functional>

using Inside = std::function<bool(int x, int y)>;
Q_DECLARE_METATYPE(Inside)

namespace {

const QColor white(255, 255, 255);
const QColor black(0, 0, 0);

QImage whiteImage(QImage::Format format = QImage::Format_RGB32)
{
    QImage image(64, 48, format);
    image.fill(white);
    return image;
}

// A one-pixel outline of the rectangle (10, 10)-(40, 30); its inside is 11..39 by 11..29.
QImage squareOutline(QImage::Format format = QImage::Format_RGB32, const QColor &color = black)
{
    QImage image = whiteImage(QImage::Format_ARGB32);
    {
        QPainter painter(&image);
        painter.setPen(color);
        painter.drawRect(10, 10, 30, 20);
    }
    return image.convertToFormat(format);
}

bool insideSquare(int x, int y) { return x > 10 && x < 40 && y > 10 && y < 30; }

// Each pixel that was white becomes `fill` where `filled` says so; every other pixel keeps its colour.
QImage expectedFill(const QImage &original, const QColor &fill, const Inside &filled)
{
    QImage expected = original.copy();
    for (int y = 0; y < original.height(); ++y)
        for (int x = 0; x < original.width(); ++x)
            if (original.pixelColor(x, y) == white && filled(x, y))
                expected.setPixelColor(x, y, fill);
    return expected;
}

QtToolFlood *useFlood(ToolCanvas &canvas)
{
    return canvas.use(std::make_unique<QtToolFlood>(&canvas.widget, &canvas.brush));
}

}

class TestFloodTool : public QObject {
    Q_OBJECT

private slots:
    void fillsConnectedAreaOfExactColour_data();
    void fillsConnectedAreaOfExactColour();
    void oneStatePerClickUndoneInOneStep();
    void recordsFilledPixelsOnly();
    void formatThatCannotHoldBrushColourFillsWholeArea_data();
    void formatThatCannotHoldBrushColourFillsWholeArea();
    void monoAndIndexedImagesAreFilledInColour_data();
    void monoAndIndexedImagesAreFilledInColour();
    void fillsInPlace_data();
    void fillsInPlace();
    void toleranceAndCornersChooseTheArea_data();
    void toleranceAndCornersChooseTheArea();
};

// Closed outlines hold the fill, a one-pixel gap lets it out, pixels that touch only at corners hold it, and
// antialiased edge pixels (colours between the area's and the outline's) are left alone; at any zoom the area
// under the cursor is filled.
void TestFloodTool::fillsConnectedAreaOfExactColour_data()
{
    QTest::addColumn<QImage>("original");
    QTest::addColumn<QPointF>("click");
    QTest::addColumn<double>("zoom");
    QTest::addColumn<Inside>("filled");

    QTest::newRow("closed outline") << squareOutline() << QPointF(25.5, 20.5) << 1.0 << Inside(insideSquare);
    QTest::newRow("closed outline, clicked outside")
        << squareOutline() << QPointF(55, 40) << 1.0 << Inside([](int x, int y) { return !insideSquare(x, y); });
    QTest::newRow("closed outline x3") << squareOutline() << QPointF(38.4, 28.7) << 3.0 << Inside(insideSquare);

    QImage gap = squareOutline();
    gap.setPixelColor(25, 10, white);
    QTest::newRow("one-pixel gap") << gap << QPointF(25, 20) << 1.0 << Inside([](int, int) { return true; });

    // A diamond whose outline pixels touch only at their corners.
    QImage diamond = whiteImage();
    for (int y = 0; y < diamond.height(); ++y)
        for (int x = 0; x < diamond.width(); ++x)
            if (qAbs(x - 32) + qAbs(y - 24) == 12)
                diamond.setPixelColor(x, y, black);
    QTest::newRow("diagonal gaps") << diamond << QPointF(32, 24) << 1.0
                                   << Inside([](int x, int y) { return qAbs(x - 32) + qAbs(y - 24) < 12; });

    QImage circle = whiteImage(QImage::Format_ARGB32);
    {
        QPainter painter(&circle);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(black, 2));
        painter.drawEllipse(QPointF(32, 24), 15.3, 15.3);
    }
    QTest::newRow("antialiased edge") << circle << QPointF(32, 24) << 1.0 << Inside([](int x, int y) {
        return qPow(x + 0.5 - 32, 2) + qPow(y + 0.5 - 24, 2) < 15.3 * 15.3;
    });
}

void TestFloodTool::fillsConnectedAreaOfExactColour()
{
    QFETCH(QImage, original);
    QFETCH(QPointF, click);
    QFETCH(double, zoom);
    QFETCH(Inside, filled);
    ToolCanvas canvas(original);
    canvas.zoom(zoom);
    canvas.brush.setColor(QColor(200, 30, 40));
    QtToolFlood *tool = useFlood(canvas);
    QCOMPARE(tool->objectName(), QStringLiteral("QtToolFlood"));

    canvas.click(click);

    const QImage expected = expectedFill(original, QColor(200, 30, 40), filled);
    QVERIFY(expected != original);
    QCOMPARE_IMAGES(canvas.image(), expected);
    // Edge pixels of any shade other than the area's own stay as they were.
    int shades = 0;
    for (int y = 0; y < original.height(); ++y)
        for (int x = 0; x < original.width(); ++x)
            if (original.pixelColor(x, y) != white && original.pixelColor(x, y) != black)
                ++shades;
    QCOMPARE(shades > 0, QByteArray(QTest::currentDataTag()) == "antialiased edge");
}

// Each click is one state, also a click that fills nothing; undo takes a fill back in one step.
void TestFloodTool::oneStatePerClickUndoneInOneStep()
{
    const QImage original = squareOutline();
    ToolCanvas canvas(original);
    canvas.brush.setColor(QColor(200, 30, 40));
    useFlood(canvas);

    canvas.click({ 20, 20 });
    QCOMPARE(canvas.states(), 2);
    QVERIFY(canvas.undo.isEnabled());
    const QImage filled = canvas.image();
    QCOMPARE(filled.pixelColor(20, 20), QColor(200, 30, 40));
    QCOMPARE(filled.pixelColor(50, 40), white);

    canvas.click({ 30, 25 });
    QCOMPARE(canvas.states(), 3);
    QCOMPARE_IMAGES(canvas.image(), filled);

    canvas.widget.undo();
    canvas.widget.undo();
    QCOMPARE_IMAGES(canvas.image(), original);
    QVERIFY(!canvas.undo.isEnabled());
    canvas.widget.redo();
    QCOMPARE_IMAGES(canvas.image(), filled);
}

// The filled image is recorded as it is: filled pixels take exactly the brush colour, alpha included (its
// opacity, style and gradient play no part), and translucent pixels outside the area keep their bits. Laying
// the filled copy over the image would blend every translucent pixel over itself.
void TestFloodTool::recordsFilledPixelsOnly()
{
    QImage original(64, 48, QImage::Format_ARGB32);
    original.fill(QColor(90, 160, 60, 100));
    {
        QPainter painter(&original);
        painter.setPen(QColor(20, 20, 30, 200));
        painter.drawRect(10, 10, 30, 20);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(45, 5, 10, 30, QColor(250, 250, 10, 30));
    }
    ToolCanvas canvas(original);
    const QColor brushColor(200, 30, 40, 128);
    canvas.brush.setColor(brushColor);
    canvas.brush.setOpacity(0.4);
    canvas.brush.setStyle(Qt::Dense4Pattern);
    canvas.brush.setUseGradient(true);
    useFlood(canvas);

    canvas.click({ 20, 20 });

    QImage expected = original.copy();
    for (int y = 11; y < 30; ++y)
        for (int x = 11; x < 40; ++x)
            expected.setPixelColor(x, y, brushColor);
    QCOMPARE_IMAGES(canvas.image(), expected);
    QCOMPARE(canvas.image().pixelColor(25, 20), brushColor);
}

// Where the format cannot hold the brush colour exactly, the whole area is filled with the colour as the format
// stores it, not only the clicked pixel's row, and the image keeps its format.
void TestFloodTool::formatThatCannotHoldBrushColourFillsWholeArea_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QColor>("brush");
    QTest::newRow("RGB16") << int(QImage::Format_RGB16) << QColor(100, 150, 200);
    QTest::newRow("RGB32, translucent brush") << int(QImage::Format_RGB32) << QColor(200, 30, 40, 128);
    QTest::newRow("ARGB32 premultiplied, translucent brush")
        << int(QImage::Format_ARGB32_Premultiplied) << QColor(200, 100, 50, 128);
    QTest::newRow("Grayscale8") << int(QImage::Format_Grayscale8) << QColor(200, 30, 40);
}

void TestFloodTool::formatThatCannotHoldBrushColourFillsWholeArea()
{
    QFETCH(int, format);
    QFETCH(QColor, brush);
    const QImage original = squareOutline(QImage::Format(format));
    const QColor stored = FloodFill::storedColor(original.format(), brush);
    QVERIFY(stored != brush);
    ToolCanvas canvas(original);
    canvas.brush.setColor(brush);
    useFlood(canvas);

    canvas.click({ 20, 15 });

    const QImage filled = canvas.image();
    QCOMPARE(filled.format(), original.format());
    QCOMPARE_IMAGES(filled, expectedFill(original, stored, insideSquare));
    QCOMPARE(filled.pixelColor(39, 29), stored);
}

// Mono and indexed pixels cannot take a colour: the fill works on, and records, the colour image the other tools
// paint on, with alpha where the image has transparency.
void TestFloodTool::monoAndIndexedImagesAreFilledInColour_data()
{
    QTest::addColumn<QImage>("original");
    QTest::addColumn<int>("recordedFormat");
    QTest::newRow("mono") << squareOutline(QImage::Format_Mono) << int(QImage::Format_RGB32);
    QTest::newRow("indexed")
        << squareOutline(QImage::Format_RGB32, QColor(0, 0, 200)).convertToFormat(QImage::Format_Indexed8)
        << int(QImage::Format_RGB32);
    QImage transparent = squareOutline(QImage::Format_ARGB32);
    transparent.setPixelColor(50, 40, Qt::transparent);
    QTest::newRow("indexed with transparency")
        << transparent.convertToFormat(QImage::Format_Indexed8) << int(QImage::Format_ARGB32);
}

void TestFloodTool::monoAndIndexedImagesAreFilledInColour()
{
    QFETCH(QImage, original);
    QFETCH(int, recordedFormat);
    ToolCanvas canvas(original);
    canvas.brush.setColor(QColor(200, 30, 40));
    useFlood(canvas);

    canvas.click({ 20, 20 });

    const QImage colour = original.convertToFormat(QImage::Format(recordedFormat));
    QCOMPARE(canvas.image().format(), QImage::Format(recordedFormat));
    QCOMPARE_IMAGES(canvas.image(), expectedFill(colour, QColor(200, 30, 40), insideSquare));
}

void TestFloodTool::fillsInPlace_data()
{
    QTest::addColumn<int>("format");
    QTest::newRow("RGB32") << int(QImage::Format_RGB32);
    QTest::newRow("RGB888") << int(QImage::Format_RGB888);
    // Read and written pixel by pixel.
    QTest::newRow("ARGB4444 premultiplied") << int(QImage::Format_ARGB4444_Premultiplied);
}

// A fill is made in the recorded state itself, the pixels the document already holds, not in a second whole image;
// undo and redo still give the image before and after, also after a second fill that covers nearly everything.
void TestFloodTool::fillsInPlace()
{
    QFETCH(int, format);
    QImage original(1000, 700, QImage::Format_ARGB32);
    original.fill(white);
    {
        QPainter painter(&original);
        painter.setPen(black);
        painter.drawRect(300, 200, 90, 70);
    }
    original = original.convertToFormat(QImage::Format(format));
    // The document alone holds its pixels, as it does after opening a file.
    ToolCanvas canvas(original.copy());
    canvas.brush.setColor(QColor(200, 30, 40));
    const QColor stored = FloodFill::storedColor(original.format(), QColor(200, 30, 40));
    useFlood(canvas);
    const uchar *pixels = canvas.widget.currentImage()->constBits();

    canvas.click({ 350, 230 });
    const Inside inside = [](int x, int y) { return x > 300 && x < 390 && y > 200 && y < 270; };
    const QImage first = expectedFill(original, stored, inside);
    QCOMPARE_IMAGES(canvas.image(), first);
    QCOMPARE(canvas.widget.currentImage()->constBits(), pixels);

    canvas.click({ 10, 10 });
    // Every white pixel is outside the outline and connected to (10, 10).
    const QImage second = expectedFill(first, stored, [](int, int) { return true; });
    QCOMPARE_IMAGES(canvas.image(), second);
    QCOMPARE(canvas.states(), 3);
    canvas.widget.undo();
    QCOMPARE_IMAGES(canvas.image(), first);
    canvas.widget.undo();
    QCOMPARE_IMAGES(canvas.image(), original);
    canvas.widget.redo();
    canvas.widget.redo();
    QCOMPARE_IMAGES(canvas.image(), second);
}

// The brush's tolerance and connectivity reach the tool: at 0 % and 4-connected it is the exact run fill it always
// was, bit for bit; otherwise the area of similar colour (across the corners of a diamond and the antialiased
// edge of a ring, as the settings allow), one undo step either way.
void TestFloodTool::toleranceAndCornersChooseTheArea_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("tolerance");
    QTest::addColumn<bool>("eightConnected");
    for (QImage::Format format : { QImage::Format_RGB32, QImage::Format_ARGB32, QImage::Format_RGB16 })
        for (int tolerance : { 0, 20, 70 })
            for (bool eight : { false, true })
                QTest::addRow("format %d, %d %%, %s", int(format), tolerance, eight ? "8-connected" : "4-connected")
                    << int(format) << tolerance << eight;
}

void TestFloodTool::toleranceAndCornersChooseTheArea()
{
    QFETCH(int, format);
    QFETCH(int, tolerance);
    QFETCH(bool, eightConnected);
    QImage drawn = whiteImage(QImage::Format_ARGB32);
    {
        QPainter painter(&drawn);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(120, 120, 140), 1.6));
        painter.drawEllipse(QPointF(20, 24), 14.3, 14.3);
    }
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x)
            if (qAbs(x - 48) + qAbs(y - 24) == 10)
                drawn.setPixelColor(x, y, black);
    const QImage original = drawn.convertToFormat(QImage::Format(format));
    const QColor fill = FloodFill::storedColor(original.format(), QColor(200, 30, 40));
    for (const QPoint &seed : { QPoint(20, 24), QPoint(48, 24), QPoint(1, 1) }) {
        ToolCanvas canvas(original);
        canvas.brush.setColor(QColor(200, 30, 40));
        canvas.brush.setTolerance(tolerance);
        canvas.brush.setEightConnected(eightConnected);
        useFlood(canvas);
        canvas.click(seed);
        QImage expected = original.copy();
        if (tolerance == 0 && !eightConnected)
            FloodFillReference::fillFromSeed(expected, seed, fill);
        else
            SimilarRegionReference::paint(
                expected, SimilarRegionReference::mask(original, seed, tolerance, eightConnected), fill);
        QCOMPARE_IMAGE_BITS(canvas.image(), expected);
        QCOMPARE(canvas.states(), 2);
        canvas.widget.undo();
        QCOMPARE_IMAGE_BITS(canvas.image(), original);
    }
}

QTEST_MAIN(TestFloodTool)
#include "tst_floodtool.moc"
