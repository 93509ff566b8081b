/*
 * Drives the text stamp tool and the colour picker through a ToolCanvas and checks what they leave
 * behind. A test fills the canvas's font, brush and pen models, hands a tool pointing at those
 * models to the canvas, then sends moves and clicks at image positions. The text tests measure the
 * resulting image by the bounds of certain colours, or compare it with a second drawing made
 * straight with QPainter. The picker tests read the model colours and count colorChanged signals
 * instead. Every test builds its own canvas, so tests share no state and can run alone.
 */
#include "ImageCompare.h"
#include "QtToolPicker.h"
#include "QtToolText.h"
#include "ToolCanvas.h"

#include <QFontMetrics>
#include <QSignalSpy>
#include <QtTest>
#include <functional>

namespace {

// boundsWhere callers compare pixels with these by QColor equality, which includes alpha, so a
// pixel equals white here only when it is fully opaque.
const QColor white(255, 255, 255);
const QColor black(0, 0, 0);
const QColor red(255, 0, 0);
const QColor blue(0, 0, 255);

// RGB32 stores no alpha, so the pixels read back with alpha 255 and can be compared with the
// opaque constants above.
QImage filledImage(const QColor &color, int width = 240, int height = 160)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

// A font with the same metrics on every machine that has the test fonts.
QFont testFont(int pixelSize = 20)
{
    // Size is given in pixels, not points, so the screen's resolution does not scale the text.
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixelSize);
    return font;
}

// Grows a rectangle by every matching pixel, so the result is the tightest box around them and
// says nothing about gaps inside. With no match it stays empty, which tests use to ask whether a
// colour occurs at all.
QRect boundsWhere(const QImage &image, const std::function<bool(const QColor &)> &predicate)
{
    // A null rectangle united with another gives the other one, so the first match needs no
    // special case.
    QRect bounds;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (predicate(image.pixelColor(x, y)))
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

// Alpha is compared as well, and a difference equal to the tolerance still passes.
bool near(const QColor &actual, const QColor &expected, int tolerance)
{
    return qAbs(actual.red() - expected.red()) <= tolerance && qAbs(actual.green() - expected.green()) <= tolerance
        && qAbs(actual.blue() - expected.blue()) <= tolerance && qAbs(actual.alpha() - expected.alpha()) <= tolerance;
}

// Mixes each channel linearly and returns an opaque colour; the alpha of both inputs is ignored.
// Blue over red at 0.4 gives red 255 - 102 = 153 and blue 102, so (153, 0, 102).
QColor blend(const QColor &under, const QColor &over, double opacity)
{
    return QColor(qRound(under.red() + (over.red() - under.red()) * opacity),
        qRound(under.green() + (over.green() - under.green()) * opacity),
        qRound(under.blue() + (over.blue() - under.blue()) * opacity));
}

QString describe(const QColor &color)
{
    return QStringLiteral("(%1, %2, %3, %4)").arg(color.red()).arg(color.green()).arg(color.blue()).arg(color.alpha());
}

QString describe(const QRect &rect)
{
    return QStringLiteral("(%1, %2) %3x%4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
}

// A macro rather than a function, because QVERIFY2 returns from the function it stands in: a
// failure must end the test itself and report the line of use. The arguments are written out
// twice, so pass expressions without side effects.
#define QCOMPARE_COLOR(actual, expected, tolerance)                                                                    \
    QVERIFY2(near((actual), (expected), (tolerance)),                                                                  \
        qPrintable(QStringLiteral("%1, expected %2").arg(describe(actual), describe(expected))))

#define QCOMPARE_NEAR(actual, expected, tolerance)                                                                     \
    QVERIFY2(qAbs((actual) - (expected)) <= (tolerance),                                                               \
        qPrintable(QStringLiteral("%1 is %2, expected %3").arg(QLatin1String(#actual)).arg(actual).arg(expected)))

// Ownership of the tool goes to the canvas; the returned pointer is for looking at it. The tool is
// given the addresses of the canvas's own models, so tests steer it by changing canvas.font,
// canvas.brush and canvas.pen.
QtToolText *useText(ToolCanvas &canvas)
{
    return canvas.use(std::make_unique<QtToolText>(&canvas.widget, &canvas.brush, &canvas.pen, &canvas.font));
}

QtToolPicker *usePicker(ToolCanvas &canvas)
{
    return canvas.use(std::make_unique<QtToolPicker>(&canvas.widget, &canvas.brush, &canvas.pen, &canvas.font));
}

// Black aliased text "Quill" in a blue box without outline.
void useBoxedText(ToolCanvas &canvas, int horizontal, int vertical, int margin)
{
    // Nothing here switches antialiasing off: tests that look for exact text colours rely on the
    // font model starting that way.
    canvas.font = testFont();
    canvas.font.setText(QStringLiteral("Quill"));
    canvas.font.setColor(black);
    canvas.font.setHorizontalIndex(horizontal);
    canvas.font.setVerticalIndex(vertical);
    canvas.font.setMargin(margin);
    canvas.font.setBoundingRectangle(true);
    canvas.brush.setColor(blue);
    // Without an outline the coloured area is exactly the filled box. A pen would widen it by half
    // its width on each side and upset the size checks.
    canvas.pen.setStyle(Qt::NoPen);
}

// The layer the text tool's drawing rule gives, drawn over the whole image at once.
QImage drawnDirectly(
    const QImage &original, const QPointF &anchor, const QtFont &font, const QtBrush &brush, const QtPen &pen)
{
    // Everything is painted on a transparent layer first and laid over the original once. Text and
    // box therefore blend with each other before they meet the image, which can round differently
    // from painting straight onto it.
    QImage layer(original.size(), QImage::Format_ARGB32);
    layer.fill(Qt::transparent);
    {
        // The inner block ends the painter before the layer is read below.
        QPainter painter(&layer);
        // This boundingRect overload does not break lines, so the extent suits one-line text. It
        // affects the box alone, and the rows with two lines are drawn without one.
        const QRect extent = QFontMetrics(font, &layer).boundingRect(font.text());
        const qreal width = extent.width() + 2 * font.margin();
        const qreal height = extent.height() + 2 * font.margin();
        // Index 0 starts the box at the anchor, 1 centres it and anything else ends it there. An
        // extent of 50 with margin 5 gives width 60 and x of 0, -30 or -60.
        const qreal x = font.horizontalIndex() == 0 ? 0 : font.horizontalIndex() == 1 ? -width / 2 : -width;
        const qreal y = font.verticalIndex() == 0 ? 0 : font.verticalIndex() == 1 ? -height / 2 : -height;
        const QRectF box(x, y, width, height);
        // Moving the origin to the anchor before rotating makes the anchor the centre of the turn;
        // the other order would swing the anchor around the image corner. QPainter turns clockwise
        // for positive angles, hence the minus.
        painter.translate(anchor);
        painter.rotate(-font.rotation());
        if (font.boundingRectangle()) {
            // Fill and outline are separate passes so that brush and pen each bring their own
            // settings. The brush is cleared before the second pass, or a translucent fill would
            // be laid down twice.
            painter.setPen(Qt::NoPen);
            brush.applyTo(&painter, box);
            painter.drawRoundedRect(box, brush.radius(), brush.radius(), Qt::AbsoluteSize);
            painter.setBrush(Qt::NoBrush);
            pen.applyTo(&painter);
            painter.drawRoundedRect(box, brush.radius(), brush.radius(), Qt::AbsoluteSize);
        }
        font.applyTo(&painter);
        // Has to follow applyTo, because it takes the font the painter now holds and changes
        // nothing but its style strategy.
        if (!font.antialiasing()) {
            QFont aliased = painter.font();
            aliased.setStyleStrategy(QFont::NoAntialias);
            painter.setFont(aliased);
        }
        // The empty rectangle sits at the origin, which is the anchor by now, so the alignment
        // flags place the text around that point. TextDontClip is needed because an empty
        // rectangle would otherwise clip all of it. The margin moves the box but not the text.
        painter.drawText(QRectF(), int(font.alignment() | Qt::TextDontClip), font.text());
    }
    QImage result = original.copy();
    // The temporary painter is destroyed at the end of this statement, so the result is complete
    // when it is returned.
    QPainter(&result).drawImage(0, 0, layer);
    return result;
}

}

// Qt Test runs the private slots as tests. A slot ending in _data is not a test but fills the
// table for the slot of the same name, which then runs once per row and reads its values with
// QFETCH.
class TestTextPickerTools : public QObject {
    Q_OBJECT

private slots:
    void textBoxPlacement_data();
    void textBoxPlacement();
    void rotationTurnsCounterClockwise();
    void opacities_data();
    void opacities();
    void previewFollowsCursorAndClickRecordsIt();
    void recordedTextEqualsDrawingDirectly_data();
    void recordedTextEqualsDrawingDirectly();
    void emptyTextDrawsBoxOfTwiceMargin();
    void textAntialiasingFollowsFontModel_data();
    void textAntialiasingFollowsFontModel();

    void pickFlags_data();
    void pickFlags();
    void picksPixelUnderCursorAtZoom();
    void picksAlpha_data();
    void picksAlpha();
    void clickPastLastPixelPicksNothing();
};

// The box is the text's extent grown by twice the margin, placed around the cursor the way the text is aligned:
// centred both ways it reaches the margin beyond the text on every side; aligned left/top it starts at the
// cursor with the text, and the whole of twice the margin lies right of and below the text.
void TestTextPickerTools::textBoxPlacement_data()
{
    QTest::addColumn<int>("horizontal");
    QTest::addColumn<int>("vertical");
    QTest::newRow("centre/centre") << 1 << 1;
    QTest::newRow("left/top") << 0 << 0;
    QTest::newRow("right/bottom") << 2 << 2;
}

void TestTextPickerTools::textBoxPlacement()
{
    QFETCH(int, horizontal);
    QFETCH(int, vertical);
    // Being constexpr, it can be read inside the lambdas below that capture nothing.
    constexpr int margin = 5;
    ToolCanvas canvas(filledImage(white));
    useBoxedText(canvas, horizontal, vertical, margin);
    useText(canvas);
    const QPoint cursor(120, 80);
    canvas.move(cursor);
    canvas.click(cursor);

    const QImage image = canvas.image();
    // Counts the blue fill and the text on it alike, so glyph pixels leave no holes that could
    // matter at the edge.
    const QRect box = boundsWhere(image, [](const QColor &c) { return c != white; });
    const QRect ink = boundsWhere(image, [](const QColor &c) { return c == black; });
    // The text's bounding rectangle, aligned around the cursor as the text is.
    const QSize extent = QFontMetrics(canvas.font, &image).boundingRect(canvas.font.text()).size();
    // Distance from the text's top-left corner to the cursor. Halving is done in integers, so an
    // extent of 51 gives 25; the one-pixel slack in the checks below absorbs that.
    const QPoint alignedAt(horizontal == 0 ? 0
            : horizontal == 1              ? extent.width() / 2
                                           : extent.width(),
        vertical == 0       ? 0
            : vertical == 1 ? extent.height() / 2
                            : extent.height());
    const QRect text(cursor - alignedAt, extent);
    const QString shapes = QStringLiteral("box %1, text %2, ink %3").arg(describe(box), describe(text), describe(ink));
    QVERIFY2(text.adjusted(-1, -1, 1, 1).contains(ink), qPrintable(shapes));

    // Twice the margin, split evenly only where centred, else all of it on the side away from the cursor.
    const auto before = [](int index) { return index == 0 ? 0 : index == 1 ? margin : 2 * margin; };
    // Before and after add up to twice the margin for every index: 0 and 10, 5 and 5, or 10 and 0
    // with margin 5.
    const auto after = [](int index) { return index == 0 ? 2 * margin : index == 1 ? margin : 0; };
    const QRect expected = text.adjusted(-before(horizontal), -before(vertical), after(horizontal), after(vertical));
    QVERIFY2(qAbs(box.left() - expected.left()) <= 1 && qAbs(box.top() - expected.top()) <= 1
            && qAbs(box.right() - expected.right()) <= 1 && qAbs(box.bottom() - expected.bottom()) <= 1,
        qPrintable(shapes + QStringLiteral(", expected box ") + describe(expected)));
    // The size is checked exactly, so the slack above can hide a shift of one pixel but not a box
    // that is too large or small.
    QCOMPARE(box.size(), extent + QSize(2 * margin, 2 * margin));
    if (horizontal == 0 && vertical == 0)
        QCOMPARE(box.topLeft(), cursor);

    // The ink starts at the cursor, is centred on it or ends at it.
    switch (horizontal) {
    case 0:
        // Glyphs may leave a blank column or two at their left side, hence the two pixels of room.
        QVERIFY2(ink.left() >= cursor.x() && ink.left() <= cursor.x() + 2, qPrintable(shapes));
        break;
    case 1:
        // left + right + 1 is twice the middle of the ink, as right() is the last inked column.
        // Ink from 97 to 142 gives 240, exactly twice 120; a difference of 4 means two pixels off
        // centre.
        QVERIFY2(qAbs(ink.left() + ink.right() + 1 - 2 * cursor.x()) <= 4, qPrintable(shapes));
        break;
    default:
        // right() is inclusive, so ink ending at the cursor has its last column below 120, here
        // from 116 to 119.
        QVERIFY2(ink.right() < cursor.x() && ink.right() >= cursor.x() - 4, qPrintable(shapes));
    }
}

// A rotation of 90 turns text and box a quarter turn counter-clockwise on screen around the anchor: what lay right
// of the anchor now lies above it, what lay below now lies right of it.
void TestTextPickerTools::rotationTurnsCounterClockwise()
{
    const QPoint anchor(120, 110);
    // Stamps the same text on a fresh canvas at the given angle and returns the bounds of the box
    // and of the black ink.
    auto stamped = [&](double rotation) {
        ToolCanvas canvas(filledImage(white));
        // Aligned left/top, the anchor is the corner of the box. A centred box would look the same
        // after a turn in either direction.
        useBoxedText(canvas, 0, 0, 3);
        canvas.font.setRotation(rotation);
        useText(canvas);
        canvas.move(anchor);
        canvas.click(anchor);
        const QImage image = canvas.image();
        return std::make_pair(boundsWhere(image, [](const QColor &c) { return c != white; }),
            boundsWhere(image, [](const QColor &c) { return c == black; }));
    };
    const auto [box, text] = stamped(0);
    const auto [turnedBox, turnedText] = stamped(90);

    // Relative to the anchor, (dx, dy) goes to (dy, -dx).
    auto turned = [&](const QRect &rect) {
        const QRect relative = rect.translated(-anchor);
        // The extra -1 is there because a pixel covers dx to dx + 1, and its far edge becomes the
        // near one after the turn. A box 60x30 starting at the anchor has right() 59, so it lands
        // at top -60 with size 30x60.
        return QRect(QPoint(relative.top(), -relative.right() - 1), QSize(relative.height(), relative.width()))
            .translated(anchor);
    };
    const QRect expectedBox = turned(box);
    const QRect expectedText = turned(text);
    QVERIFY2(qAbs(turnedBox.left() - expectedBox.left()) <= 1 && qAbs(turnedBox.top() - expectedBox.top()) <= 1
            && qAbs(turnedBox.right() - expectedBox.right()) <= 1
            && qAbs(turnedBox.bottom() - expectedBox.bottom()) <= 1,
        qPrintable(describe(turnedBox) + QStringLiteral(", expected ") + describe(expectedBox)));
    // Text gets one pixel more slack than the box, since turned glyphs are rasterised afresh.
    QVERIFY2(qAbs(turnedText.left() - expectedText.left()) <= 2 && qAbs(turnedText.top() - expectedText.top()) <= 2
            && qAbs(turnedText.right() - expectedText.right()) <= 2
            && qAbs(turnedText.bottom() - expectedText.bottom()) <= 2,
        qPrintable(describe(turnedText) + QStringLiteral(", expected ") + describe(expectedText)));
    // Tests the direction without the helper above: a clockwise turn would put the box below and
    // left of the anchor.
    QVERIFY(turnedBox.bottom() < anchor.y() && turnedBox.left() >= anchor.x());
}

// The text blends with its own opacity; the box fills with the brush's opacity and outlines with the pen's.
void TestTextPickerTools::opacities_data()
{
    QTest::addColumn<bool>("withBox");
    QTest::newRow("text only") << false;
    QTest::newRow("text in box") << true;
}

void TestTextPickerTools::opacities()
{
    QFETCH(bool, withBox);
    const QImage original = filledImage(red);
    ToolCanvas canvas(original);
    useBoxedText(canvas, 0, 0, 6);
    canvas.font.setColor(white);
    canvas.font.setOpacity(0.5);
    canvas.font.setBoundingRectangle(withBox);
    canvas.brush.setOpacity(0.4);
    // Undoes the NoPen of useBoxedText. The row without a box keeps these pen and brush settings
    // too, which shows that they leave plain text alone.
    canvas.pen.setStyle(Qt::SolidLine);
    canvas.pen.setColor(QColor(0, 255, 0));
    canvas.pen.setOpacity(0.8);
    useText(canvas);
    const QPoint anchor(40, 50);
    canvas.move(anchor);
    canvas.click(anchor);

    const QImage image = canvas.image();
    // With a box the fill is (153, 0, 102), the text on it (204, 128, 179) and the outline (31,
    // 204, 20). Without one the text blends straight with red to (255, 128, 128).
    const QColor fill = withBox ? blend(red, blue, 0.4) : red;
    const QColor text = blend(fill, white, 0.5);
    const QColor outline = blend(fill, QColor(0, 255, 0), 0.8);
    const QRect box = boundsWhere(image, [](const QColor &c) { return c != red; });
    int textPixels = 0;
    // Skips one pixel on every side, where the outline lies. Each pixel inside must be either text
    // or fill, so a wrong opacity fails at the first pixel it touches.
    for (int y = box.top() + 1; y < box.bottom(); ++y)
        for (int x = box.left() + 1; x < box.right(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (near(pixel, text, 2))
                ++textPixels;
            else
                QCOMPARE_COLOR(pixel, fill, 2);
        }
    // Without this, a box with no text in it would pass, as all its pixels match the fill.
    QVERIFY(textPixels > 20);
    if (withBox) {
        // Sampled at the middle of two edges, away from the corners.
        QCOMPARE_COLOR(image.pixelColor(box.center().x(), box.top()), outline, 2);
        QCOMPARE_COLOR(image.pixelColor(box.left(), box.center().y()), outline, 2);
    }
    // Nothing outside the box changed.
    QCOMPARE(boundsWhere(image, [](const QColor &c) { return c != red; }), box);
}

// The preview follows the mouse from the top-left corner on and leaves nothing behind; a click records the text
// as previewed, and the tool stays for the next stamp.
void TestTextPickerTools::previewFollowsCursorAndClickRecordsIt()
{
    const QImage original = filledImage(white);
    ToolCanvas canvas(original);
    canvas.font = testFont();
    canvas.font.setText(QStringLiteral("Quill"));
    canvas.font.setColor(black);
    QtToolText *tool = useText(canvas);
    QCOMPARE(tool->objectName(), QStringLiteral("QtToolText"));
    // Converting to RGB32 drops any alpha, so shown and recorded images are judged by colour
    // alone.
    auto inkIn = [](const QImage &image) {
        return boundsWhere(image.convertToFormat(QImage::Format_RGB32), [](const QColor &c) { return c != white; });
    };

    // Before any move the text is centred on the top-left corner.
    const QRect atStart = inkIn(canvas.shown());
    // Centred on the corner, the text has just its lower right quarter on the canvas, so the
    // visible ink is small but not empty.
    QVERIFY2(!atStart.isEmpty() && QRect(0, 0, 24, 14).contains(atStart), qPrintable(describe(atStart)));
    canvas.move({ 60, 40 });
    QVERIFY(inkIn(canvas.shown()).contains(QPoint(60, 40)));
    canvas.move({ 170.25, 110.5 });
    const QImage previewed = canvas.shown().convertToFormat(QImage::Format_RGB32);
    // The pixel under the cursor.
    QCOMPARE(tool->position(), QPointF(170, 110));
    const QRect ink = inkIn(previewed);
    // The area spans x 140 to 199 and y 95 to 129. Ink left over from the previews at the corner
    // or at (60, 40) would stretch the bounds beyond it.
    QVERIFY2(QRect(140, 95, 60, 35).contains(ink), qPrintable(describe(ink)));
    // The count includes the starting image, so 1 means that previewing has recorded nothing.
    QCOMPARE(canvas.states(), 1);

    canvas.click({ 170.25, 110.5 });
    QCOMPARE(canvas.states(), 2);
    QCOMPARE_IMAGES(canvas.image(), previewed);
    const QImage first = canvas.image();

    canvas.move({ 50, 50 });
    canvas.click({ 50, 50 });
    QCOMPARE(canvas.states(), 3);
    const QRect around(20, 35, 60, 30);
    // The area around (50, 50) was empty after the first stamp, so ink found there now comes from
    // the second.
    QVERIFY(inkIn(first.copy(around)).isEmpty());
    QVERIFY(!inkIn(canvas.image().copy(around)).isEmpty());
    // Each click is its own undo step: the first undo removes the second stamp alone, the next one
    // brings back the untouched image.
    canvas.widget.undo();
    QCOMPARE_IMAGES(canvas.image(), first);
    canvas.widget.undo();
    QCOMPARE_IMAGES(canvas.image(), original);

    // At 200 % the anchor is the image position under the cursor: the widget pixel's own, (121, 80).
    canvas.zoom(2.0);
    canvas.move({ 60.5, 40.25 });
    QCOMPARE(tool->position(), canvas.mapped({ 60.5, 40.25 }));
    // 60.5 and 40.25 become 121 and 80.5 in the widget; the pixel there is (121, 80), and halving
    // it gives (60.5, 40).
    QCOMPARE(tool->position(), QPointF(60.5, 40));
}

// The recorded area covers all the tool draws: italic, rotated, several lines, a wide antialiased outline.
void TestTextPickerTools::recordedTextEqualsDrawingDirectly_data()
{
    // Values in a row are streamed in the order of these columns. The one alignment index is used
    // for both directions.
    QTest::addColumn<int>("pixelSize");
    QTest::addColumn<bool>("italic");
    QTest::addColumn<double>("rotation");
    QTest::addColumn<int>("alignment");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("withBox");
    QTest::addColumn<bool>("antialiased");
    QTest::newRow("italic rotated 30") << 40 << true << 30.0 << 1 << "Wavy fjords" << false << true;
    QTest::newRow("boxed right/bottom") << 24 << false << 0.0 << 2 << "Quillmark" << true << false;
    QTest::newRow("boxed rotated -135 aa") << 28 << false << -135.0 << 0 << "Jig" << true << true;
    QTest::newRow("two lines") << 18 << false << 10.0 << 1 << "first line\nsecond, longer line" << false << true;
    // Italic letters such as f can reach past their advance width, so an area worked out from
    // advance widths would cut them off.
    QTest::newRow("italic overhang on second line") << 48 << true << 0.0 << 2 << "ww\njjff" << false << false;
}

void TestTextPickerTools::recordedTextEqualsDrawingDirectly()
{
    QFETCH(int, pixelSize);
    QFETCH(bool, italic);
    QFETCH(double, rotation);
    QFETCH(int, alignment);
    QFETCH(QString, text);
    QFETCH(bool, withBox);
    QFETCH(bool, antialiased);
    const QImage original = filledImage(QColor(230, 220, 200), 320, 240);
    ToolCanvas canvas(original);
    QFont font = testFont(pixelSize);
    font.setItalic(italic);
    canvas.font = font;
    canvas.font.setText(text);
    canvas.font.setColor(QColor(10, 60, 120));
    canvas.font.setRotation(rotation);
    canvas.font.setHorizontalIndex(alignment);
    canvas.font.setVerticalIndex(alignment);
    canvas.font.setMargin(7);
    canvas.font.setAntialiasing(antialiased);
    canvas.font.setBoundingRectangle(withBox);
    canvas.brush.setColor(QColor(250, 200, 0));
    canvas.brush.setRadius(9);
    canvas.pen.setColor(QColor(120, 0, 90));
    // The outline is centred on the box's edge and reaches 3 pixels beyond it, so a recorded area
    // that stopped at the box would lose half of it.
    canvas.pen.setWidth(6);
    canvas.pen.setAntialiasing(antialiased);
    useText(canvas);

    const QPointF anchor(160, 120);
    canvas.move(anchor);
    // The image is not used; the call has the preview rendered before the click, so that the
    // comparison also covers recording after a preview.
    canvas.shown();
    canvas.click(anchor);

    // The expected image was painted without any limit on the area, so whatever the tool cuts off
    // shows up as a difference.
    QCOMPARE_IMAGES(canvas.image(), drawnDirectly(original, anchor, canvas.font, canvas.brush, canvas.pen));
}

// An empty text has an extent of 0x0, leaving twice the margin of 6, a 12x12 box starting at the
// cursor. The state count shows that such a click is recorded like any other.
void TestTextPickerTools::emptyTextDrawsBoxOfTwiceMargin()
{
    ToolCanvas canvas(filledImage(white));
    useBoxedText(canvas, 0, 0, 6);
    canvas.font.setText(QString());
    useText(canvas);
    canvas.move({ 30, 20 });
    canvas.click({ 30, 20 });
    QCOMPARE(canvas.states(), 2);
    QCOMPARE(boundsWhere(canvas.image(), [](const QColor &c) { return c != white; }), QRect(30, 20, 12, 12));
}

// With the font's antialiasing off the text is drawn in its colour only, with it on its edges are smoothed.
void TestTextPickerTools::textAntialiasingFollowsFontModel_data()
{
    QTest::addColumn<bool>("antialiased");
    QTest::newRow("off") << false;
    QTest::newRow("on") << true;
}

void TestTextPickerTools::textAntialiasingFollowsFontModel()
{
    QFETCH(bool, antialiased);
    ToolCanvas canvas(filledImage(white));
    canvas.font = testFont(30);
    canvas.font.setText(QStringLiteral("Sow"));
    canvas.font.setColor(black);
    canvas.font.setAntialiasing(antialiased);
    useText(canvas);
    canvas.move({ 120, 80 });
    canvas.click({ 120, 80 });
    const QImage image = canvas.image();
    // Makes sure that text was drawn at all; otherwise the "off" row would pass on a blank image.
    QVERIFY(!boundsWhere(image, [](const QColor &c) { return c == black; }).isEmpty());
    // Pixels neither black nor white can come only from smoothed edges here. They must be present
    // in one row and absent in the other.
    const QRect shaded = boundsWhere(image, [](const QColor &c) { return c != black && c != white; });
    QCOMPARE(!shaded.isEmpty(), antialiased);
}

// Each model set to pick takes the clicked colour and announces it once; the others keep theirs and stay silent.
void TestTextPickerTools::pickFlags_data()
{
    QTest::addColumn<bool>("pen");
    QTest::addColumn<bool>("brush");
    QTest::addColumn<bool>("font");
    QTest::newRow("pen (as at start)") << true << false << false;
    QTest::newRow("brush") << false << true << false;
    QTest::newRow("font") << false << false << true;
    QTest::newRow("all three") << true << true << true;
    QTest::newRow("none") << false << false << false;
}

void TestTextPickerTools::pickFlags()
{
    QFETCH(bool, pen);
    QFETCH(bool, brush);
    QFETCH(bool, font);
    // ARGB32 keeps the picked pixel's alpha of 200, which RGB32 would lose.
    QImage original(64, 48, QImage::Format_ARGB32);
    original.fill(white);
    const QColor picked(12, 34, 56, 200);
    original.setPixelColor(10, 20, picked);
    ToolCanvas canvas(original);
    canvas.pen.setPick(pen);
    canvas.brush.setPick(brush);
    canvas.font.setPick(font);
    const QColor penBefore = canvas.pen.color();
    const QColor brushBefore = canvas.brush.color();
    const QColor fontBefore = canvas.font.color();
    // The spies are connected before the picker is created, so a signal sent while setting it up
    // would spoil the counts as well.
    QSignalSpy penSpy(&canvas.pen, &QtPen::colorChanged);
    QSignalSpy brushSpy(&canvas.brush, &QtBrush::colorChanged);
    QSignalSpy fontSpy(&canvas.font, &QtFont::colorChanged);
    QtToolPicker *tool = usePicker(canvas);
    QCOMPARE(tool->objectName(), QStringLiteral("QtToolPicker"));

    // No move comes first: a click alone has to be enough. The fractions still lie within pixel
    // (10, 20).
    canvas.click({ 10.4, 20.4 });

    QCOMPARE(canvas.pen.color(), pen ? picked : penBefore);
    QCOMPARE(canvas.brush.color(), brush ? picked : brushBefore);
    QCOMPARE(canvas.font.color(), font ? picked : fontBefore);
    QCOMPARE(penSpy.count(), int(pen));
    QCOMPARE(brushSpy.count(), int(brush));
    QCOMPARE(fontSpy.count(), int(font));
    // Guarded because the spy's list is empty when the pen does not pick, and first() needs an
    // entry.
    if (pen)
        QCOMPARE(penSpy.first().first().value<QColor>(), picked);
    // Picking reads the image without changing it, so it must not add an undo step.
    QCOMPARE(canvas.states(), 1);
    QCOMPARE_IMAGES(canvas.image(), original);
}

// At 300 % the click at image pixel (10, 20) lands on widget position (31, 61): the colour is that of the pixel
// under the cursor, not of the pixel at the widget position.
void TestTextPickerTools::picksPixelUnderCursorAtZoom()
{
    QImage original(80, 80, QImage::Format_RGB32);
    // Every pixel gets its own colour, so a wrong position gives a wrong result. The largest
    // channel value is 79 * 3 = 237, within range.
    for (int y = 0; y < original.height(); ++y)
        for (int x = 0; x < original.width(); ++x)
            original.setPixelColor(x, y, QColor(x * 3, y * 3, 100));
    ToolCanvas canvas(original);
    canvas.zoom(3.0);
    usePicker(canvas);
    canvas.click({ 10.4, 20.4 });
    // A pick at the widget position (31, 61) would give (93, 183, 100) instead. The pen picks
    // without being told to, as that is how it starts.
    QCOMPARE(canvas.pen.color(), QColor(30, 60, 100));
}

void TestTextPickerTools::picksAlpha_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QColor>("pixel");
    QTest::newRow("transparent") << int(QImage::Format_ARGB32) << QColor(0, 0, 0, 0);
    QTest::newRow("translucent") << int(QImage::Format_ARGB32) << QColor(12, 34, 56, 78);
    // Premultiplied storage rounds the colour of translucent pixels, so an exact comparison is
    // made here with a fully transparent one, which has nothing to round.
    QTest::newRow("transparent, premultiplied") << int(QImage::Format_ARGB32_Premultiplied) << QColor(0, 0, 0, 0);
}

void TestTextPickerTools::picksAlpha()
{
    QFETCH(int, format);
    QFETCH(QColor, pixel);
    QImage original(20, 20, QImage::Format(format));
    original.fill(white);
    original.setPixelColor(5, 6, pixel);
    ToolCanvas canvas(original);
    // Added to the pen, which picks from the start, so both models are checked with one click.
    canvas.brush.setPick(true);
    usePicker(canvas);
    canvas.click({ 5, 6 });
    QCOMPARE(canvas.pen.color(), pixel);
    QCOMPARE(canvas.brush.color(), pixel);
    QCOMPARE(canvas.pen.color().alpha(), pixel.alpha());
}

// A position on the canvas's far edge lies past the last pixel and has no colour: nothing is picked, no invalid
// colour reaches the models. Anywhere inside the last widget pixel picks the last pixel, which it shows.
void TestTextPickerTools::clickPastLastPixelPicksNothing()
{
    // The columns run from 0 to 29, so x = 30 is the first position outside.
    ToolCanvas canvas(filledImage(red, 30, 20));
    QSignalSpy penSpy(&canvas.pen, &QtPen::colorChanged);
    usePicker(canvas);
    canvas.click({ 30, 5 });
    QCOMPARE(penSpy.count(), 0);
    QCOMPARE(canvas.pen.color(), QColor(Qt::green));
    // Rounding 29.6 to the nearest pixel would give 30 and miss; it has to be cut down to 29. This
    // also shows that the picker still works after a click that picked nothing.
    canvas.click({ 29.6, 5 });
    QCOMPARE(canvas.pen.color(), red);
}

// Creates the application object that widgets and fonts need before any test runs. The moc output
// is included afterwards because the Q_OBJECT class is declared in a .cpp, not a header.
QTEST_MAIN(TestTextPickerTools)
#include "tst_textpickertools.moc"
