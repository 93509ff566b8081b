/*
 * Tests the histogram widget and its dialog from outside: what is counted, how the bars are drawn
 * and where the cursor's read-outs appear. Fixture ties a canvas holding an image to a shown
 * histogram, 600 by 300 pixels by default, whose plot then spans x 33 to 567 and y 33 to 267.
 * Tests set a component or label mode, send a mouse move and compare the rendered chart, image(),
 * with the grabbed widget, shown(), which has the read-out on top. The last two tests reach the
 * same widget through the dialog's buttons and combo box.
 */
#include "ImageCompare.h"
#include "PixelComponent.h"
#include "QtDialogHistogram.h"
#include "QtHistogram.h"
#include "QtWidgetImage.h"
#include "QvAxisBottom.h"
#include "QvAxisLeft.h"
#include "QvLabel.h"
#include "QvPosition.h"
#include "QvValue.h"

#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

namespace {

// A document canvas holding `image`, and a histogram of it shown at a fixed size.
struct Fixture {
    explicit Fixture(const QImage &image, const QSize &size = QSize(600, 300))
    {
        canvas.setImage(image);
        histogram = new QtHistogram(&canvas);
        histogram->resize(size);
        histogram->show();
        exposed = QTest::qWaitForWindowExposed(histogram);
    }
    // The histogram was built on a pointer to the canvas, so it goes first: the destructor's body
    // runs before the members are destroyed.
    ~Fixture() { delete histogram; }

    void moveMouse(const QPoint &at)
    {
        // Sent straight to the widget and handled before sendEvent() returns, so a test can read
        // the new cursor position at once, wherever the real pointer is. The position is in the
        // widget's own coordinates.
        QMouseEvent move(QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(histogram, &move);
    }
    /// What the widget shows now, with the read-out.
    QImage shown() const { return histogram->grab().toImage().convertToFormat(QImage::Format_RGB32); }

    QtWidgetImage canvas { nullptr, nullptr, nullptr };
    QtHistogram *histogram = nullptr;
    bool exposed = false;
};

QImage gradientImage(int width, int height)
{
    // Red rises from 0 to 255 across and green from top to bottom. Both sides must be at least 2,
    // or the division below is by zero. At a width of 256 red equals x, so each red value fills
    // exactly one column.
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgba(x * 255 / (width - 1), y * 255 / (height - 1), 60, 255));
    return image;
}

// Pixels outside `area` of `actual` equal those of `expected`.
bool sameOutside(const QImage &actual, const QImage &expected, const QRectF &area, QString *why)
{
    if (actual.size() != expected.size()) {
        *why = QStringLiteral("sizes differ");
        return false;
    }
    // Rounded outwards to whole pixels, so a pixel that the plot covers in part counts as inside
    // and may change.
    const QRect inside = area.toAlignedRect();
    for (int y = 0; y < actual.height(); ++y)
        for (int x = 0; x < actual.width(); ++x)
            if (!inside.contains(x, y) && actual.pixel(x, y) != expected.pixel(x, y)) {
                *why = QStringLiteral("pixel (%1, %2) outside the plot changed").arg(x).arg(y);
                return false;
            }
    return true;
}

}

class TestHistogram : public QObject {
    Q_OBJECT

private slots:
    void startsWithLightnessAndValueReadout();
    void opaqueImageGivesOneAlphaBarToTheTop();
    void greyImageHasHueAndSaturationInBinZero_data();
    void greyImageHasHueAndSaturationInBinZero();
    void componentChangeRecounts();
    void valueReadoutAtAndBeyondPlotEnds_data();
    void valueReadoutAtAndBeyondPlotEnds();
    void readoutsNeverDrawOutsidePlot_data();
    void readoutsNeverDrawOutsidePlot();
    void crosshairHidesPointer();
    void arrowKeysMoveReadoutByOnePixel();
    void resizeKeepsCountsAndCentresCursor();
    void imageWithoutPixels();
    void copyPutsChartAsShown();
    void dialogControlsDriveHistogram();
};

void TestHistogram::startsWithLightnessAndValueReadout()
{
    Fixture f(gradientImage(40, 30));
    QCOMPARE(f.histogram->component(), int(PixelComponent::Lightness));
    QCOMPARE(f.histogram->labelMode(), int(QtHistogram::ValueLabel));
    // The cursor starts in the middle, halves dropped: (600 - 1) / 2 gives 299 and (300 - 1) / 2
    // gives 149.
    QCOMPARE(f.histogram->cursorPosition(), QPointF(299, 149));
    QCOMPARE(f.histogram->counts().size(), 256);
    QCOMPARE(f.histogram->bottomAxis()->maximum(), 255.0);
    // The arrow keys need keyboard focus, and the read-out must follow the mouse with no button
    // held, which takes mouse tracking.
    QVERIFY(f.histogram->focusPolicy() == Qt::StrongFocus);
    QVERIFY(f.histogram->hasMouseTracking());
}

void TestHistogram::opaqueImageGivesOneAlphaBarToTheTop()
{
    Fixture f(gradientImage(40, 30));
    f.histogram->setComponent(PixelComponent::Alpha);
    QVector<int> expected(256, 0);
    expected[255] = 40 * 30;
    QCOMPARE(f.histogram->counts(), expected);
    QCOMPARE(f.histogram->leftAxis()->minimum(), 0.0);
    QCOMPARE(f.histogram->leftAxis()->maximum(), 1200.0);

    // The bar at 255 stands from the data minimum to the top data value; the plot is empty above it.
    const QImage chart = f.histogram->image();
    const int x = qRound(f.histogram->bottomAxis()->toPixel(255));
    const int top = qRound(f.histogram->leftAxis()->toPixel(1200));
    const int base = qRound(f.histogram->leftAxis()->toPixel(0));
    // Three pixels above the bar is still inside the plot: the margin over the highest value is a
    // twelfth of 234 pixels, about 19. This sample serves as the background colour for the checks
    // below.
    const QRgb plot = chart.pixel(x, top - 3);
    // At this width a bar is under two pixels wide: its outline and perhaps a column of fill.
    const QRgb outline = QColor(Qt::darkGray).rgb();
    const QRgb fill = QColor(Qt::darkGray).lighter(150).rgb();
    QCOMPARE(chart.pixel(x, top), outline);
    for (const int y : { top + 1, (top + base) / 2, base - 2 })
        QVERIFY(chart.pixel(x, y) == outline || chart.pixel(x, y) == fill);
    // Without this a bar of the wrong colour, or none, could pass for background in the comparison
    // that follows.
    QVERIFY(plot != fill && plot != outline);
    // Left of the bar, at half height, only the plot background.
    QCOMPARE(chart.pixel(qRound(f.histogram->bottomAxis()->toPixel(200)), (top + base) / 2), plot);
}

void TestHistogram::greyImageHasHueAndSaturationInBinZero_data()
{
    QTest::addColumn<int>("component");
    QTest::addColumn<int>("bins");
    QTest::newRow("hue") << int(PixelComponent::Hue) << 360;
    QTest::newRow("saturation") << int(PixelComponent::Saturation) << 256;
}

void TestHistogram::greyImageHasHueAndSaturationInBinZero()
{
    QFETCH(int, component);
    QFETCH(int, bins);
    QImage grey(50, 20, QImage::Format_RGB32);
    for (int x = 0; x < grey.width(); ++x)
        for (int y = 0; y < grey.height(); ++y)
            grey.setPixel(x, y, qRgb(x * 5, x * 5, x * 5));
    Fixture f(grey);
    f.histogram->setComponent(component);
    QVector<int> expected(bins, 0);
    // QColor reports a hue of -1 for greys, which is no bin number, so they must be counted under
    // 0. All 50 * 20 pixels land there, and the left axis ends at that count.
    expected[0] = 1000;
    QCOMPARE(f.histogram->counts(), expected);
    QCOMPARE(f.histogram->bottomAxis()->maximum(), double(bins - 1));
    QCOMPARE(f.histogram->leftAxis()->maximum(), 1000.0);
}

void TestHistogram::componentChangeRecounts()
{
    const QImage image = gradientImage(64, 16);
    Fixture f(image);
    const QImage lightness = f.histogram->image();
    f.histogram->setComponent(PixelComponent::Red);
    // Counted straight from the source image, so the test covers the widget's recount and not the
    // counting itself.
    QCOMPARE(f.histogram->counts(), PixelComponent::counts(image, PixelComponent::Red));
    QVERIFY(f.histogram->image() != lightness);
    // The bars take the component's colour.
    const int x = qRound(f.histogram->bottomAxis()->toPixel(255));
    // Bin 255 holds the last column of the image, 16 pixels, so a value of 8 is halfway up its
    // bar. The bar is under two pixels wide, hence the choice of outline or fill below.
    const int y = qRound(f.histogram->leftAxis()->toPixel(8));
    const QRgb shown = f.histogram->image().pixel(x, y);
    QVERIFY(shown == QColor(Qt::red).rgb() || shown == QColor(Qt::red).lighter(150).rgb());
}

void TestHistogram::valueReadoutAtAndBeyondPlotEnds_data()
{
    QTest::addColumn<int>("component");
    QTest::addColumn<int>("mouseX");
    QTest::addColumn<int>("bin");
    QTest::newRow("left of the plot") << int(PixelComponent::Red) << 2 << 0;
    QTest::newRow("right of the plot") << int(PixelComponent::Red) << 597 << 255;
    QTest::newRow("hue, right of the plot") << int(PixelComponent::Hue) << 597 << 359;
    QTest::newRow("hue, left of the plot") << int(PixelComponent::Hue) << 10 << 0;
}

void TestHistogram::valueReadoutAtAndBeyondPlotEnds()
{
    QFETCH(int, component);
    QFETCH(int, mouseX);
    QFETCH(int, bin);
    QImage image = gradientImage(256, 4);
    // These two pixels make sure that the first and last hue bins are not empty. They also move
    // red: bin 0 keeps 3 of its column's 4 pixels and bin 255 rises to 6, so the read-outs must be
    // "X: 0, Y: 3" and "X: 255, Y: 6".
    image.setPixel(0, 0, qRgb(255, 0, 1)); // a hue of 359
    image.setPixel(1, 0, qRgb(255, 0, 0)); // a hue of 0
    Fixture f(image);
    f.histogram->setComponent(component);
    f.moveMouse(QPoint(mouseX, 150));
    QCOMPARE(f.histogram->cursorPosition(), QPointF(mouseX, 150));
    // Called for its side effect: the label's text is set when the read-out is painted, and the
    // grab forces that painting.
    f.shown();
    const int count = f.histogram->counts().at(bin);
    QVERIFY(count > 0);
    QCOMPARE(f.histogram->valueReadout()->label()->text(), QStringLiteral("X: %1, Y: %2").arg(bin).arg(count));
}

void TestHistogram::readoutsNeverDrawOutsidePlot_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QPoint>("mouse");
    QTest::addColumn<bool>("visible");
    for (int mode : { 1, 2 }) {
        const char *name = mode == 1 ? "crosshair" : "value";
        QTest::addRow("%s top right", name) << mode << QPoint(560, 40) << true;
        QTest::addRow("%s top left", name) << mode << QPoint(40, 40) << true;
        // The mouse is 7 pixels from the plot's right edge and 5 from its bottom, so a label
        // beside it is likely to meet an edge.
        QTest::addRow("%s bottom right", name) << mode << QPoint(560, 262) << true;
        // The crosshair lies wholly outside the plot there; the value read-out still names the first bar.
        QTest::addRow("%s outside", name) << mode << QPoint(5, 295) << (mode == 2);
    }
}

// Labels placed partly outside the plot are cut at its edge: the axes and the frame stay as rendered.
void TestHistogram::readoutsNeverDrawOutsidePlot()
{
    QFETCH(int, mode);
    QFETCH(QPoint, mouse);
    QFETCH(bool, visible);
    Fixture f(gradientImage(64, 64));
    f.histogram->setLabelMode(mode);
    f.moveMouse(mouse);
    const QImage shown = f.shown();
    // Shows that a read-out was really drawn. If nothing were painted, the comparison outside the
    // plot would pass without testing anything.
    QCOMPARE(shown != f.histogram->image(), visible);
    QString why;
    QVERIFY2(sameOutside(shown, f.histogram->image(), f.histogram->area(), &why), qPrintable(why));
}

void TestHistogram::crosshairHidesPointer()
{
    Fixture f(gradientImage(8, 8));
    QCOMPARE(f.histogram->cursor().shape(), Qt::ArrowCursor);
    f.histogram->setLabelMode(QtHistogram::CoordinatesLabel);
    QCOMPARE(f.histogram->cursor().shape(), Qt::BlankCursor);
    f.histogram->setLabelMode(QtHistogram::ValueLabel);
    QCOMPARE(f.histogram->cursor().shape(), Qt::ArrowCursor);
    // Back to the crosshair first, so that the arrow is also seen to return when the labels are
    // switched off from there.
    f.histogram->setLabelMode(QtHistogram::CoordinatesLabel);
    f.histogram->setLabelMode(QtHistogram::NoLabel);
    QCOMPARE(f.histogram->cursor().shape(), Qt::ArrowCursor);
}

void TestHistogram::arrowKeysMoveReadoutByOnePixel()
{
    Fixture f(gradientImage(32, 32));
    f.histogram->setLabelMode(QtHistogram::CoordinatesLabel);
    f.histogram->setFocus();
    f.moveMouse(QPoint(300, 100));
    const QImage before = f.shown();
    // The first four steps go round a square and end where they began. The fifth leaves the cursor
    // at (299, 100), one pixel left of the start.
    const QPair<int, QPoint> steps[] = { { Qt::Key_Right, { 1, 0 } }, { Qt::Key_Down, { 0, 1 } },
        { Qt::Key_Left, { -1, 0 } }, { Qt::Key_Up, { 0, -1 } }, { Qt::Key_Left, { -1, 0 } } };
    QPoint expected(300, 100);
    for (const auto &step : steps) {
        QTest::keyClick(f.histogram, Qt::Key(step.first));
        expected += step.second;
        QCOMPARE(f.histogram->cursorPosition(), QPointF(expected));
    }
    // The crosshair's vertical line moved with the cursor: one column left of where it was.
    const QImage after = f.shown();
    // A row just above the plot's lower edge, at 265, far below the crosshair's horizontal line at
    // 100, so the vertical line is what differs between the two pictures there.
    const int y = qRound(f.histogram->area().bottom()) - 2;
    QCOMPARE(after.pixel(299, y), before.pixel(300, y));
    QVERIFY(after.pixel(300, y) != before.pixel(300, y));
    // Other keys leave it.
    QTest::keyClick(f.histogram, Qt::Key_A);
    QCOMPARE(f.histogram->cursorPosition(), QPointF(expected));
}

void TestHistogram::resizeKeepsCountsAndCentresCursor()
{
    Fixture f(gradientImage(32, 32));
    // Moves the cursor off the middle first, so that the centring after the resize can be told
    // from a cursor that never moved.
    f.moveMouse(QPoint(20, 20));
    const QVector<int> counts = f.histogram->counts();
    f.histogram->resize(501, 251);
    QTRY_COMPARE(f.histogram->image().size(), QSize(501, 251));
    QCOMPARE(f.histogram->cursorPosition(), QPointF(250, 125));
    QCOMPARE(f.histogram->counts(), counts);
    // The same margins as at any size: 501 - 66 and 251 - 66 give a plot of 435 by 185.
    QCOMPARE(f.histogram->area(), QRectF(33, 33, 500 - 65, 250 - 65));
}

// An empty document (an unreadable file) has no pixels: zero counts on a usable scale, no read-out fault.
void TestHistogram::imageWithoutPixels()
{
    // The inner parentheses are needed: without them the line would declare a function named f
    // instead of making a Fixture.
    Fixture f((QImage()));
    QCOMPARE(f.histogram->counts(), QVector<int>(256, 0));
    // The highest count is 0, but an axis refuses a range from 0 to 0, so the left axis must end
    // at 1 to keep its mapping usable.
    QCOMPARE(f.histogram->leftAxis()->maximum(), 1.0);
    f.moveMouse(QPoint(300, 150));
    f.shown();
    QVERIFY(f.histogram->valueReadout()->label()->text().endsWith(QLatin1String(", Y: 0")));
}

void TestHistogram::copyPutsChartAsShown()
{
    QtWidgetImage canvas(nullptr, nullptr, nullptr);
    canvas.setImage(gradientImage(30, 30));
    QtDialogHistogram dialog(&canvas);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QtHistogram *histogram = dialog.histogram();
    // Puts the cursor in the middle of the plot, so that the value read-out has a place to appear
    // in the second copy.
    QMouseEvent move(QEvent::MouseMove, QPoint(histogram->width() / 2, histogram->height() / 2), Qt::NoButton,
        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(histogram, &move);

    histogram->setLabelMode(QtHistogram::NoLabel);
    dialog.copy();
    // The clipboard may hand the image back in another format, so it is converted before the
    // pixels are compared.
    QCOMPARE_IMAGES(QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32), histogram->image());

    histogram->setLabelMode(QtHistogram::ValueLabel);
    // The button is taken by its position, and the text check that follows guards against a
    // changed order.
    auto *copyButton = dialog.findChild<QDialogButtonBox *>()->buttons().at(1);
    QCOMPARE(copyButton->text(), QStringLiteral("Copy"));
    copyButton->click();
    const QImage withReadout = QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32);
    QCOMPARE_IMAGES(withReadout, histogram->grab().toImage().convertToFormat(QImage::Format_RGB32));
    // Without this the test would also pass if neither the copy nor the grab had a read-out.
    QVERIFY(withReadout != histogram->image());
}

void TestHistogram::dialogControlsDriveHistogram()
{
    QtWidgetImage canvas(nullptr, nullptr, nullptr);
    canvas.setImage(gradientImage(30, 30));
    QtDialogHistogram dialog(&canvas);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Histogram"));
    QVERIFY(dialog.windowFlags() & Qt::WindowContextHelpButtonHint);

    auto *combo = dialog.findChild<QComboBox *>();
    QCOMPARE(combo->count(), 12);
    QCOMPARE(combo->itemText(0), QStringLiteral("Alpha"));
    QCOMPARE(combo->itemText(11), QStringLiteral("Yellow"));
    QCOMPARE(combo->currentText(), QStringLiteral("Lightness"));
    // The component doubles as the combo box index, so entries must stay in the order of the
    // PixelComponent values. Hue also changes the number of bins from 256 to 360.
    combo->setCurrentIndex(PixelComponent::Hue);
    QCOMPARE(dialog.histogram()->component(), int(PixelComponent::Hue));
    QCOMPARE(dialog.histogram()->counts().size(), 360);

    // findChildren() lists the buttons in the order they were added to their parent, and the test
    // uses that position as the label mode.
    const QList<QRadioButton *> radios = dialog.findChildren<QRadioButton *>();
    QCOMPARE(radios.size(), 3);
    QCOMPARE(radios.at(2)->text(), QStringLiteral("Value"));
    QVERIFY(radios.at(2)->isChecked());
    // Mode 2 is checked at the start, so this order makes each click a real change, and the last
    // one returns to the default.
    for (int mode : { 1, 0, 2 }) {
        radios.at(mode)->click();
        QCOMPARE(dialog.histogram()->labelMode(), mode);
    }

    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    QVERIFY(!dialog.isVisible());
}

QTEST_MAIN(TestHistogram)
#include "tst_histogram.moc"
