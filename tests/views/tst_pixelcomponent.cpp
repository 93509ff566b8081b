/*
 * Checks the histograms that PixelComponent::counts builds from an image against those of
 * HistogramReference::counts, or against bins worked out by hand. A slot ending in _data fills a
 * table of rows, and Qt Test then runs the slot of the same name without that ending once per row,
 * which takes its values with QFETCH. The images are random but from fixed seeds, or built to hold
 * chosen colours, so a failure repeats on the next run. Histograms compared through
 * QCOMPARE_COUNTS report the first bin that differs instead of only that they differ.
 */
#include "HistogramReference.h"
#include "PixelComponent.h"
#include "QtImage.h"

#include <QRandomGenerator>
#include <QRgba64>
#include <QtTest>

namespace {

// Random bits in every byte of every line, so that padding bits, invalid premultiplied pixels and stray alpha
// bits in formats without alpha are all read as QImage reads them.
QImage randomImage(QImage::Format format, const QSize &size, quint32 seed)
{
    QRandomGenerator random(seed);
    QImage image(size, format);
    for (int y = 0; y < image.height(); ++y) {
        uchar *line = image.scanLine(y);
        for (int i = 0; i < image.bytesPerLine(); ++i)
            line[i] = uchar(random.bounded(256));
    }
    // The pixels of these formats are indices, so they need a table to have colours. With 256
    // entries no random byte can point past an Indexed8 table, and a mono bit needs just two. The
    // entries are random in alpha too.
    if (format == QImage::Format_Indexed8 || format == QImage::Format_Mono || format == QImage::Format_MonoLSB) {
        QVector<QRgb> table(format == QImage::Format_Indexed8 ? 256 : 2);
        for (QRgb &color : table)
            color = random.generate();
        image.setColorTable(table);
    }
    return image;
}

QString componentName(int component)
{
    // The tests also pass -1 and PixelComponent::count, which have no name in the list; at() must
    // not be reached with them. Index -1 is shown as "index -1".
    return component >= 0 && component < PixelComponent::count ? PixelComponent::names().at(component)
                                                               : QStringLiteral("index %1").arg(component);
}

// Describes where two histograms first differ.
QString firstDifference(const QVector<int> &actual, const QVector<int> &expected)
{
    // Different lengths are reported before the loop, which then may use one index for both
    // vectors. An empty result means that they are equal.
    if (actual.size() != expected.size())
        return QStringLiteral("%1 bins, expected %2").arg(actual.size()).arg(expected.size());
    for (int i = 0; i < actual.size(); ++i)
        if (actual.at(i) != expected.at(i))
            return QStringLiteral("bin %1 holds %2, expected %3").arg(i).arg(actual.at(i)).arg(expected.at(i));
    return QString();
}

// A macro rather than a function, because QVERIFY2 leaves the function it stands in with a return
// and reports its line: this way the test slot itself stops, and the report points at the
// comparison that failed. The do-while makes it a single statement.
#define QCOMPARE_COUNTS(actual, expected)                                                                              \
    do {                                                                                                               \
        const QString why_ = firstDifference((actual), (expected));                                                    \
        QVERIFY2(why_.isEmpty(), qPrintable(why_));                                                                    \
    } while (false)

// The bin must lie in 0 to bins - 1, as it is written without a check here.
QVector<int> oneBar(int bins, int bin, int count)
{
    QVector<int> counts(bins, 0);
    counts[bin] = count;
    return counts;
}

}

class TestPixelComponent : public QObject {
    Q_OBJECT

private slots:
    void countsEqualPlainPath_data();
    void countsEqualPlainPath();
    void everyEightBitColour_data();
    void everyEightBitColour();
    void deepColoursEqualPlainPath_data();
    void deepColoursEqualPlainPath();
    void singleBarImages_data();
    void singleBarImages();
    void hueJustBelow360CountsAsZero();
    void indexPastColourTableReadsAsTransparentBlack();
    void nullImageGivesEmptyBins();
};

void TestPixelComponent::countsEqualPlainPath_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("component");
    // Outside 0 to 11 the lightness is read.
    QVector<int> components { -1, PixelComponent::count };
    for (int c = 0; c < PixelComponent::count; ++c)
        components.append(c);
    // Starts just after Format_Invalid and ends before NImageFormats, so formats added by a newer
    // Qt are covered without a change here.
    for (int format = QImage::Format_Mono; format < QImage::NImageFormats; ++format)
        for (int component : components)
            QTest::addRow(
                "%s %s", qPrintable(QtImage::formatName(QImage::Format(format))), qPrintable(componentName(component)))
                << format << component;
}

void TestPixelComponent::countsEqualPlainPath()
{
    QFETCH(int, format);
    // The last addend of the seed below, component + 1, stays far under 100, so no two rows share
    // a seed: component -1 of format 4 gets 400, component 0 gets 401, and format 5 starts at 500.
    QFETCH(int, component);
    // An odd width puts mono pixels across byte boundaries and leaves padding at line ends.
    const QImage image = randomImage(QImage::Format(format), QSize(67, 41), quint32(format * 100 + component + 1));
    QCOMPARE_COUNTS(PixelComponent::counts(image, component), HistogramReference::counts(image, component));
}

void TestPixelComponent::everyEightBitColour_data()
{
    QTest::addColumn<int>("component");
    // The channels are read straight from their bytes; these go through tables and colour-model arithmetic.
    for (int c : { PixelComponent::Black, PixelComponent::Cyan, PixelComponent::Hue, PixelComponent::Lightness,
             PixelComponent::Magenta, PixelComponent::Saturation, PixelComponent::Value, PixelComponent::Yellow })
        QTest::newRow(qPrintable(componentName(c))) << c;
}

// Every 8-bit colour once, opaque: the tables read off QColor must give QColor's bin for each of them, not
// only for the colours a random image happens to hold.
void TestPixelComponent::everyEightBitColour()
{
    QFETCH(int, component);
    QImage cube(4096, 4096, QImage::Format_RGB32);
    // The 24 colour bits are y in the upper 12 and x in the lower 12, so 4096 x 4096 pixels hold
    // each RGB value once. For y = 1 and x = 258 the value is 0x001102: red 0, green 17, blue 2.
    for (int y = 0; y < cube.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(cube.scanLine(y));
        for (int x = 0; x < cube.width(); ++x)
            line[x] = 0xff000000u | quint32(y << 12 | x);
    }
    QCOMPARE_COUNTS(PixelComponent::counts(cube, component), HistogramReference::counts(cube, component));
}

void TestPixelComponent::deepColoursEqualPlainPath_data()
{
    QTest::addColumn<int>("component");
    for (int c = 0; c < PixelComponent::count; ++c)
        QTest::newRow(qPrintable(componentName(c))) << c;
}

// 16-bit colours near the edges of QColor's conversions: greys, one step off grey, channels at 0 and 65535,
// hues next to the sector borders, and translucent premultiplied pixels.
void TestPixelComponent::deepColoursEqualPlainPath()
{
    QFETCH(int, component);
    const quint16 levels[]
        = { 0, 1, 2, 127, 128, 129, 255, 256, 257, 32767, 32768, 65278, 65279, 65407, 65408, 65533, 65534, 65535 };
    const int n = int(sizeof(levels) / sizeof(levels[0]));
    QImage straight(n * n, n, QImage::Format_RGBA64);
    // Each triple of levels occurs once: blue follows the row, green runs fastest along it and red
    // changes after n pixels. With n = 18, x = 40 and y = 3 give red levels[2] = 2, green
    // levels[4] = 128 and blue levels[3] = 127.
    for (int y = 0; y < n; ++y) {
        auto *line = reinterpret_cast<QRgba64 *>(straight.scanLine(y));
        for (int x = 0; x < n * n; ++x)
            line[x] = QRgba64::fromRgba64(levels[x / n], levels[x % n], levels[y], 65535);
    }
    QCOMPARE_COUNTS(PixelComponent::counts(straight, component), HistogramReference::counts(straight, component));

    QImage premultiplied = straight.convertToFormat(QImage::Format_RGBA64_Premultiplied);
    QRandomGenerator random(7);
    for (int y = 0; y < premultiplied.height(); ++y) {
        auto *line = reinterpret_cast<QRgba64 *>(premultiplied.scanLine(y));
        for (int x = 0; x < premultiplied.width(); ++x)
            line[x] = QRgba64::fromRgba64(line[x].red(), line[x].green(), line[x].blue(), 65535).premultiplied();
        // Only the alpha changes here and the channels are not scaled with it, so blue, which is
        // levels[y] in this column, can exceed alpha. Both ways of counting must agree on such a
        // pixel as well.
        line[0].setAlpha(quint16(random.bounded(65536)));
    }
    QCOMPARE_COUNTS(
        PixelComponent::counts(premultiplied, component), HistogramReference::counts(premultiplied, component));
}

void TestPixelComponent::singleBarImages_data()
{
    QTest::addColumn<QImage>("image");
    QTest::addColumn<int>("component");
    QTest::addColumn<int>("bin");

    QImage opaque(31, 17, QImage::Format_ARGB32);
    for (int y = 0; y < opaque.height(); ++y)
        for (int x = 0; x < opaque.width(); ++x)
            opaque.setPixel(x, y, qRgba(x * 8, y * 15, 99, 255));
    // The casts to int matter: Qt Test checks the type of each value against its column, and the
    // enumerator alone would not be an int.
    QTest::newRow("opaque alpha") << opaque << int(PixelComponent::Alpha) << 255;
    QTest::newRow("RGB32 alpha") << opaque.convertToFormat(QImage::Format_RGB32) << int(PixelComponent::Alpha) << 255;
    QTest::newRow("RGB888 alpha") << opaque.convertToFormat(QImage::Format_RGB888) << int(PixelComponent::Alpha) << 255;

    // Only the alpha varies by row, from 40 to 240, while the three channels stay equal. QColor
    // gives a grey the hue -1, which has no bin of its own; these rows require it in bin 0.
    QImage grey(23, 11, QImage::Format_ARGB32);
    for (int y = 0; y < grey.height(); ++y)
        for (int x = 0; x < grey.width(); ++x)
            grey.setPixel(x, y, qRgba(x * 11, x * 11, x * 11, 40 + y * 20));
    for (const QImage::Format format :
        { QImage::Format_ARGB32, QImage::Format_Grayscale8, QImage::Format_Grayscale16, QImage::Format_RGBA64 }) {
        const QImage image = grey.convertToFormat(format);
        const QString name = QtImage::formatName(format);
        QTest::addRow("grey %s hue", qPrintable(name)) << image << int(PixelComponent::Hue) << 0;
        QTest::addRow("grey %s saturation", qPrintable(name)) << image << int(PixelComponent::Saturation) << 0;
    }
}

void TestPixelComponent::singleBarImages()
{
    QFETCH(QImage, image);
    QFETCH(int, component);
    QFETCH(int, bin);
    // All pixels fall into one bin, so the 31 x 17 image must give 527 there and 0 elsewhere. The
    // same bar is then demanded of HistogramReference, which checks the yardstick of the other
    // tests too.
    const QVector<int> expected = oneBar(PixelComponent::binCount(component), bin, image.width() * image.height());
    QCOMPARE_COUNTS(PixelComponent::counts(image, component), expected);
    QCOMPARE_COUNTS(HistogramReference::counts(image, component), expected);
}

// QColor rounds the hue of (65535, 0, 1) up to 360: counted past the last of 360 bins it would write outside them.
void TestPixelComponent::hueJustBelow360CountsAsZero()
{
    QImage image(3, 1, QImage::Format_RGBA64);
    auto *line = reinterpret_cast<QRgba64 *>(image.scanLine(0));
    line[0] = QRgba64::fromRgba64(65535, 0, 1, 65535);
    line[1] = QRgba64::fromRgba64(1, 0, 65535, 65535);
    line[2] = QRgba64::fromRgba64(65535, 0, 0, 65535);
    // Secures the premise: the exact hue is 360 - 60 / 65535, about 359.9991, or 35999.91
    // hundredths of a degree, which rounds to 36000. Should QColor stop doing so, the test would
    // no longer reach its case and fails here.
    QCOMPARE(QColor(line[0]).hue(), 360);

    QVector<int> expected(360, 0);
    // The rounded hue and the pure red share bin 0; the bluish pixel goes where QColor puts it.
    expected[0] = 2;
    expected[QColor(line[1]).hue()] += 1;
    QCOMPARE_COUNTS(PixelComponent::counts(image, PixelComponent::Hue), expected);
    QCOMPARE_COUNTS(HistogramReference::counts(image, PixelComponent::Hue), expected);
}

void TestPixelComponent::indexPastColourTableReadsAsTransparentBlack()
{
    QImage image(4, 1, QImage::Format_Indexed8);
    image.setColorTable({ qRgba(200, 100, 50, 255), qRgba(10, 20, 30, 128) });
    const uchar indices[] = { 0, 1, 2, 255 };
    std::copy(indices, indices + 4, image.scanLine(0));
    // Indices 2 and 255 lie past the two entries and count as alpha 0, next to one pixel each at
    // 128 and 255, which accounts for all four pixels.
    const QVector<int> alpha = PixelComponent::counts(image, PixelComponent::Alpha);
    QCOMPARE(alpha.at(0), 2);
    QCOMPARE(alpha.at(128), 1);
    QCOMPARE(alpha.at(255), 1);
}

void TestPixelComponent::nullImageGivesEmptyBins()
{
    // Without pixels the result still has its full length, 360 for hue and 256 for red, so code
    // that indexes by bin needs no special case.
    QCOMPARE(PixelComponent::counts(QImage(), PixelComponent::Hue), QVector<int>(360, 0));
    QCOMPARE(PixelComponent::counts(QImage(), PixelComponent::Red), QVector<int>(256, 0));
}

// The moc output is included below because the Q_OBJECT class is defined in this source file and
// its generated code needs the full definition.
QTEST_MAIN(TestPixelComponent)
#include "tst_pixelcomponent.moc"
