/*
 * Checks the parts a chart is built from: the plot area, the two axes, the label, the value
 * read-out and the square mark. Tests hang these parts on a PlainChart of 400 by 200 pixels, and
 * where the chart is not shown they call computeArea() before asking an axis for pixels, because
 * axes map into that area. The read-out finds its bin through the bottom axis and places its label
 * through both, so ranges are set before it draws. The mark needs no chart and is drawn on an
 * image of chosen resolution.
 */
#include "QtChart.h"
#include "QvAxisBottom.h"
#include "QvAxisLeft.h"
#include "QvItemMarkSquare.h"
#include "QvLabel.h"
#include "QvValue.h"

#include <QPainter>
#include <QtTest>

namespace {

// The smallest concrete chart: a grey image, nothing else.
class PlainChart : public QtChart {
public:
    PlainChart() { resize(400, 200); }
    void paintChart() override
    {
        m_image.fill(Qt::lightGray);
        ++renders;
    }
    QImage &target() { return m_image; }
    int renders = 0;
};

}

class TestChartKit : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void plotAreaAndSizes();
    void resizeRendersAtNewSize();
    void invalidRangeLeavesAxisUnchanged_data();
    void invalidRangeLeavesAxisUnchanged();
    void axesMapDataRangeInsideMargins();
    void valueReadoutIndexAtAndBeyondEnds_data();
    void valueReadoutIndexAtAndBeyondEnds();
    void valueLabelStaysInsidePlot_data();
    void valueLabelStaysInsidePlot();
    void labelBoxFitsText();
    void markSquareSizeFollowsResolution_data();
    void markSquareSizeFollowsResolution();
};

// QtTest runs this first and skips the test functions when it fails, so a screen of another
// resolution gives one clear failure instead of many wrong sizes.
void TestChartKit::initTestCase()
{
    // The expected sizes below are those of a 96 dpi screen (the test server's).
    PlainChart chart;
    QCOMPARE(chart.logicalDpiX(), 96);
    QCOMPARE(chart.logicalDpiY(), 96);
}

// At 400 by 200 the area comes to 334 by 134, one pixel less each way than the margins alone would
// leave. The hints are 4 by 2 and 8 by 4 times the 96 dpi.
void TestChartKit::plotAreaAndSizes()
{
    PlainChart chart;
    chart.show();
    QVERIFY(QTest::qWaitForWindowExposed(&chart));
    // 33 pixels on the left and top, 32 on the right and bottom.
    QCOMPARE(chart.area(), QRectF(33, 33, 400 - 33 - 32 - 1, 200 - 33 - 32 - 1));
    QCOMPARE(chart.minimumSizeHint(), QSize(384, 192));
    QCOMPARE(chart.sizeHint(), QSize(768, 384));
}

void TestChartKit::resizeRendersAtNewSize()
{
    PlainChart chart;
    chart.show();
    QVERIFY(QTest::qWaitForWindowExposed(&chart));
    // Showing the chart may render it more than once, so the test counts from here and asks for
    // exactly one more.
    const int before = chart.renders;
    chart.resize(500, 300);
    QCoreApplication::processEvents();
    QCOMPARE(chart.renders, before + 1);
    QCOMPARE(chart.image().size(), QSize(500, 300));
    QCOMPARE(chart.area(), QRectF(33, 33, 500 - 66, 300 - 66));
    // The widget shows the image as rendered.
    QCOMPARE(chart.grab().toImage().convertToFormat(QImage::Format_RGB32), chart.image());
}

void TestChartKit::invalidRangeLeavesAxisUnchanged_data()
{
    QTest::addColumn<double>("minimum");
    QTest::addColumn<double>("maximum");
    QTest::newRow("empty") << 0.0 << 0.0;
    QTest::newRow("reversed") << 10.0 << 2.0;
    // NaN makes every ordered comparison false, so a plain check for minimum >= maximum would let
    // it through.
    QTest::newRow("not a number") << qQNaN() << 5.0;
}

void TestChartKit::invalidRangeLeavesAxisUnchanged()
{
    QFETCH(double, minimum);
    QFETCH(double, maximum);
    PlainChart chart;
    QvAxisBottom axis(&chart);
    // The margin is a tenth of the span at each end: -4 to 16 has a span of 20, a margin of 2,
    // bounds of -6 and 18 and an extended span of 24. A refused range must leave all of these as
    // they were.
    QVERIFY(axis.setRange(-4, 16));
    QVERIFY(!axis.setRange(minimum, maximum));
    QCOMPARE(axis.minimum(), -4.0);
    QCOMPARE(axis.maximum(), 16.0);
    QCOMPARE(axis.span(), 20.0);
    QCOMPARE(axis.margin(), 2.0);
    QCOMPARE(axis.lowerBound(), -6.0);
    QCOMPARE(axis.upperBound(), 18.0);
    QCOMPARE(axis.extendedSpan(), 24.0);
}

void TestChartKit::axesMapDataRangeInsideMargins()
{
    PlainChart chart;
    chart.computeArea();
    const QRectF area = chart.area();
    QvAxisBottom bottom(&chart);
    QvAxisLeft left(&chart);
    QVERIFY(bottom.setRange(0, 255));
    QVERIFY(left.setRange(0, 1200));

    // One twelfth of the plot stays free at each end.
    QCOMPARE(bottom.toPixel(0), area.x() + area.width() * 25.5 / 306);
    QCOMPARE(bottom.toPixel(255), area.x() + area.width() * 280.5 / 306);
    // Pixel rows grow downwards, so the left axis runs the other way: 0 sits 11/12 of the way down
    // the plot and 1200 only 1/12.
    QCOMPARE(left.toPixel(0), area.y() + area.height() * 11 / 12);
    QCOMPARE(left.toPixel(1200), area.y() + area.height() / 12);
    // With a margin of 25.5 the plot ends at -25.5 and 280.5. The values -30 and 300 lie beyond
    // that, which shows that neither conversion clamps.
    for (const double value : { -30.0, 0.0, 17.25, 255.0, 300.0 })
        QCOMPARE(bottom.toValue(bottom.toPixel(value)), value);
    for (const double value : { 0.0, 600.0, 1200.0 })
        QCOMPARE(left.toValue(left.toPixel(value)), value);
}

void TestChartKit::valueReadoutIndexAtAndBeyondEnds_data()
{
    // The cursor as a value of the bottom axis, whose plot spans -25.5 to 280.5.
    QTest::addColumn<double>("cursor");
    QTest::addColumn<int>("index");
    QTest::newRow("left of the plot") << -40.0 << 0;
    QTest::newRow("on the left margin") << -1.5 << 0;
    QTest::newRow("between 9 and 10") << 9.5 << 9;
    QTest::newRow("on the right margin") << 270.0 << 255;
    QTest::newRow("right of the plot") << 400.0 << 255;
}

void TestChartKit::valueReadoutIndexAtAndBeyondEnds()
{
    QFETCH(double, cursor);
    QFETCH(int, index);
    PlainChart chart;
    chart.computeArea();
    QvAxisBottom bottom(&chart);
    QvAxisLeft left(&chart);
    bottom.setRange(0, 255);
    left.setRange(0, 10);
    QvValue readout(&chart, &bottom, &left);
    const double x = bottom.toPixel(cursor);
    // The second argument is the number of bins. A cursor in a margin or off the plot is held to
    // bin 0 or 255, and one between two bins takes the lower, 9.5 giving 9.
    QCOMPARE(readout.index(x, 256), index);

    QVector<int> values(256);
    for (int i = 0; i < values.size(); ++i)
        values[i] = i % 11;
    QPainter painter(&chart.target());
    // draw() sets the label's text, so it has to run before the text is read. Bin 255 holds 255 %
    // 11 = 2, for example, and must read "X: 255, Y: 2".
    readout.draw(&painter, QPointF(x, 100), values);
    QCOMPARE(readout.label()->text(), QStringLiteral("X: %1, Y: %2").arg(index).arg(index % 11));
}

void TestChartKit::valueLabelStaysInsidePlot_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("left");
    QTest::addColumn<bool>("below");
    QTest::newRow("low in the middle") << 128 << 10 << false << false;
    // A value of 1000 lies a twelfth of the plot's height, about 11 pixels, below the upper edge,
    // and bin 255 about 28 pixels from the right one, so the label has no room on its usual sides.
    QTest::newRow("top right corner") << 255 << 1000 << true << true;
    QTest::newRow("top left corner") << 0 << 1000 << false << true;
    QTest::newRow("low at the right") << 255 << 0 << true << false;
}

// The callout goes above and right of its bar, and flips to the other side where it would leave the plot.
void TestChartKit::valueLabelStaysInsidePlot()
{
    QFETCH(int, index);
    QFETCH(int, value);
    QFETCH(bool, left);
    QFETCH(bool, below);
    PlainChart chart;
    chart.computeArea();
    QvAxisBottom bottom(&chart);
    QvAxisLeft leftAxis(&chart);
    bottom.setRange(0, 255);
    leftAxis.setRange(0, 1000);
    QvValue readout(&chart, &bottom, &leftAxis);
    QVector<int> values(256, 0);
    values[index] = value;
    QPainter painter(&chart.target());
    // The cursor stands 0.2 of a bin past the bar and at pixel row 0, yet the label must hang on
    // the bar's top: the anchor below uses just the bin and its value.
    readout.draw(&painter, QPointF(bottom.toPixel(index + 0.2), 0), values);

    const QPointF anchor(bottom.toPixel(index), leftAxis.toPixel(value));
    const QPointF offset = readout.label()->position() - anchor;
    const QRectF box = readout.label()->box();
    QCOMPARE(offset.x(), left ? -box.width() : box.width());
    QCOMPARE(offset.y(), below ? box.height() : -box.height());
}

void TestChartKit::labelBoxFitsText()
{
    PlainChart chart;
    QvLabel label(&chart);
    label.setText(QStringLiteral("X: 12, Y: 3456"));
    const QRectF text = QFontMetricsF(chart.font()).boundingRect(label.text());
    // Padding of 96 / 25 + 1 = 4 pixels across and 96 / 35 + 1 = 3 pixels down, each side.
    QCOMPARE(label.box().width(), text.width() + 8);
    // Integer division gives 96 / 25 = 3 and 96 / 35 = 2 before the 1 is added, so both sides
    // together add 8 and 6.
    QCOMPARE(label.box().height(), text.height() + 6);
    QCOMPARE(label.box().center(), QPointF(0, 0));
}

void TestChartKit::markSquareSizeFollowsResolution_data()
{
    QTest::addColumn<int>("dpi");
    QTest::addColumn<int>("side");
    QTest::newRow("72 dpi") << 72 << 7;
    QTest::newRow("96 dpi") << 96 << 10;
    QTest::newRow("144 dpi, half rounds up") << 144 << 15;
    QTest::newRow("192 dpi") << 192 << 19;
}

void TestChartKit::markSquareSizeFollowsResolution()
{
    QFETCH(int, dpi);
    QFETCH(int, side);
    QImage device(100, 100, QImage::Format_ARGB32);
    device.fill(Qt::transparent);
    // QImage keeps its resolution as whole dots per metre: 96 / 0.0254 is rounded to 3780, which
    // reads back as 96. The comparison below confirms this for each row.
    device.setDotsPerMeterX(qRound(dpi / 0.0254));
    device.setDotsPerMeterY(qRound(dpi / 0.0254));
    QCOMPARE(device.logicalDpiX(), dpi);

    QvItemMarkSquare mark;
    mark.setPosition(QPointF(50, 50));
    QVERIFY(!mark.contains(QPointF(50, 50))); // not drawn yet: no box to hit
    {
        QPainter painter(&device);
        // An outline would paint past the fill, and the rectangle gathered from the painted pixels
        // would no longer equal box().
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::red);
        mark.draw(&painter);
    }
    QCOMPARE(mark.box().size(), QSizeF(side, side));
    // Integer halving decides where the odd pixel goes: a side of 7 covers pixels 47 to 53, evenly
    // around 50, while a side of 10 covers 45 to 54, five before it and four after.
    QCOMPARE(mark.box().topLeft(), QPointF(50 - side / 2, 50 - side / 2));
    // The filled pixels are exactly the box.
    QRect painted;
    for (int y = 0; y < device.height(); ++y)
        for (int x = 0; x < device.width(); ++x)
            if (qAlpha(device.pixel(x, y)))
                painted |= QRect(x, y, 1, 1);
    QCOMPARE(QRectF(painted), mark.box());

    // contains() also records its answer for isHovered(), so each pair of checks must stay in this
    // order.
    QVERIFY(mark.contains(mark.box().topLeft() + QPointF(0.5, 0.5)));
    QVERIFY(mark.isHovered());
    QVERIFY(!mark.contains(mark.box().bottomRight() + QPointF(1, 1)));
    QVERIFY(!mark.isHovered());
}

QTEST_MAIN(TestChartKit)
#include "tst_chartkit.moc"
