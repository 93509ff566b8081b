/*
 * Checks how an image becomes a 3D surface whose heights are the values of one colour component.
 * ComponentScanner reads rows as 16-bit quanta, SurfaceGrid picks which pixels become vertices,
 * and SurfaceMesh turns both into heights, then positions and normals, colours and triangle
 * strips. The results are held against SurfaceReference, against properties the grid must have, or
 * against numbers worked out by hand. SurfaceMesh::scan has to run before SurfaceMesh::geometry,
 * which reads the heights it wrote; the build in row bands must give the same surface. Halved
 * texture levels and the vector class are tested at the end.
 */
#include "ComponentScanner.h"
#include "ImageCompare.h"
#include "PixelComponent.h"
#include "QoVector3D.h"
#include "QvWidget3DImage.h"
#include "RowBandRunner.h"
#include "SurfaceGrid.h"
#include "SurfaceMesh.h"
#include "SurfaceReference.h"

#include <QRandomGenerator>
#include <QScopeGuard>
#include <QtTest>
#include <set>

namespace {

// Colours with every kind of pixel: greys (achromatic hue), primaries, each channel at its ends, translucent
// and transparent pixels.
QImage pattern(int w, int h, QImage::Format format)
{
    // Drawn in ARGB32 first and converted last, so that all formats start from the same colours
    // for a given size; the seed depends on the size alone.
    QImage image(w, h, QImage::Format_ARGB32);
    QRandomGenerator random(w * 131 + h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            QRgb p = random.generate();
            // The factor 3 shifts the sequence from row to row, so the kinds do not line up in
            // columns: x = 5, y = 1 gives 8 % 7 = 1, while x = 5, y = 0 gives 5. Remainders 3 to 6
            // keep the random pixel with its random alpha.
            switch ((x + 3 * y) % 7) {
            case 0:
                p = qRgba(qRed(p), qRed(p), qRed(p), 255);
                break;
            case 1:
                p = qRgba((x & 1) * 255, (y & 1) * 255, ((x + y) & 2) * 127, 255);
                break;
            case 2:
                p = qRgba(qRed(p), qGreen(p), qBlue(p), 0);
                break;
            default:
                break;
            }
            image.setPixel(x, y, p);
        }
    return image.convertToFormat(format);
}

// 16 bits per channel, not tied to 8-bit values.
QImage pattern64(int w, int h, QImage::Format format)
{
    QImage image(w, h, QImage::Format_RGBA64);
    QRandomGenerator random(w * 7 + h);
    for (int y = 0; y < h; ++y) {
        QRgba64 *line = reinterpret_cast<QRgba64 *>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            line[x] = QRgba64::fromRgba64(random.generate64());
            // Every fifth column becomes grey with its random alpha kept, since random 16-bit
            // channels would hardly ever be equal by themselves.
            if (x % 5 == 0)
                line[x] = qRgba64(line[x].red(), line[x].red(), line[x].red(), line[x].alpha());
        }
    }
    return image.convertToFormat(format);
}

// value() returns the fallback for an index outside the list, which the tests pass on purpose.
QString componentName(int component) { return PixelComponent::names().value(component, QStringLiteral("outside")); }

// Reads the image row by row through a ComponentScanner and compares each pixel with
// SurfaceReference. QFAIL returns from this helper only: the failure is recorded, but the calling
// slot goes on with its next component.
void compareRows(const QImage &image, int component)
{
    ComponentScanner scanner(image, component);
    // One quantum per pixel of a row, reused for the next row. A quantum is no value by itself;
    // valueOf of the same scanner turns it into the double that is compared.
    std::vector<quint16> quanta(size_t(image.width()));
    for (int y = 0; y < image.height(); ++y) {
        scanner.readRow(y, quanta.data());
        for (int x = 0; x < image.width(); ++x) {
            const double expected = SurfaceReference::value(image.pixelColor(x, y), component);
            const double actual = scanner.valueOf(quanta[size_t(x)]);
            // Compared with != on purpose, as QCOMPARE would accept doubles that differ slightly.
            // The 17 digits in the message are enough to tell any two different doubles apart.
            if (actual != expected)
                QFAIL(qPrintable(QStringLiteral("%1 of pixel (%2, %3) %4: %5, expected %6")
                                     .arg(componentName(component))
                                     .arg(x)
                                     .arg(y)
                                     .arg(image.pixelColor(x, y).name(QColor::HexArgb))
                                     .arg(actual, 0, 'g', 17)
                                     .arg(expected, 0, 'g', 17)));
        }
    }
}

}

// The class has no fields: the slots set up their own images, grids and buffers, so a single one
// can be run alone and their order does not matter.
class TestSurfaceMesh : public QObject {
    Q_OBJECT
private slots:
    void componentsOfEveryFormat_data();
    void componentsOfEveryFormat();
    void componentsOfAllEightBitColours();
    void componentsOfSixteenBitColours();

    void gridKeepsEveryPixelUpToTheCap_data();
    void gridKeepsEveryPixelUpToTheCap();
    void gridLevelsShrinkAndKeepTheBorders();

    void surfaceMatchesThePixelByPixelBuild_data();
    void surfaceMatchesThePixelByPixelBuild();
    void bandedBuildMatchesThePixelByPixelBuild_data();
    void bandedBuildMatchesThePixelByPixelBuild();
    void uniformImageIsAFlatSurface_data();
    void uniformImageIsAFlatSurface();
    void greyPixelsLieAtHeightZeroForHue();
    void statisticsOfAnEmptyImage();
    void stripsDrawTheTrianglesOfEveryCell_data();
    void stripsDrawTheTrianglesOfEveryCell();
    void textureLevelsAreMeansOfTwoByTwo_data();
    void textureLevelsAreMeansOfTwoByTwo();

    void vectorOperations();
};

void TestSurfaceMesh::componentsOfEveryFormat_data()
{
    QTest::addColumn<QImage>("image");
    // The width 29 is no multiple of 8, so rows of mono formats end within a byte. Both sources
    // are needed: pixels made from 8 bits hit exact 8-bit values, and those from 16 bits reach the
    // values between them in the deep formats.
    for (int f = QImage::Format_Mono; f < QImage::NImageFormats; ++f) {
        const auto format = QImage::Format(f);
        QTest::newRow(qPrintable(QStringLiteral("format %1 from 8 bits").arg(f))) << pattern(29, 11, format);
        QTest::newRow(qPrintable(QStringLiteral("format %1 from 16 bits").arg(f))) << pattern64(29, 11, format);
    }
    QImage indexed = pattern(16, 4, QImage::Format_Indexed8);
    indexed.setColorCount(indexed.colorCount() / 2); // indices past the table read as transparent black
    QTest::newRow("indexed, short colour table") << indexed;
}

void TestSurfaceMesh::componentsOfEveryFormat()
{
    QFETCH(QImage, image);
    // The plain path warns once per pixel outside the colour table.
    static QtMessageHandler previous = nullptr;
    // Only a lambda without captures converts to the function pointer Qt expects, hence the static
    // variable for the earlier handler. Messages other than the colour table warning are passed on
    // to it.
    previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &context, const QString &text) {
        if (!text.contains(QLatin1String("color table index")))
            previous(type, context, text);
    });
    // Puts the earlier handler back however the slot is left, so later rows and tests do not run
    // with this filter.
    auto restore = qScopeGuard([] { qInstallMessageHandler(previous); });
    // Runs from -1 to PixelComponent::count inclusive, one index outside the range at either end,
    // where scanner and reference must also agree.
    for (int component = -1; component <= PixelComponent::count; ++component)
        compareRows(image, component);
}

void TestSurfaceMesh::componentsOfAllEightBitColours()
{
    // Every RGB colour once: 4096 x 4096 pixels. Hue is computed per pixel, the others come from tables keyed
    // by one or two channels.
    QImage image(4096, 4096, QImage::Format_RGB32);
    for (int y = 0; y < 4096; ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < 4096; ++x)
            line[x] = 0xff000000u | quint32(y * 4096 + x);
    }
    std::vector<quint16> quanta(4096);
    for (int component = 0; component < PixelComponent::count; ++component) {
        // Unlike compareRows, this loop stands in the slot itself, so the first difference ends
        // the whole test.
        ComponentScanner scanner(image, component);
        for (int y = 0; y < 4096; ++y) {
            scanner.readRow(y, quanta.data());
            // constScanLine leaves the pixel data shared, whereas scanLine on an image that is
            // shared would first copy all 16 million pixels. QColor made from a QRgb ignores the
            // alpha byte and is opaque, just as an RGB32 pixel reads.
            const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
            for (int x = 0; x < 4096; ++x)
                if (scanner.valueOf(quanta[size_t(x)]) != SurfaceReference::value(QColor(line[x]), component))
                    QFAIL(qPrintable(QStringLiteral("%1 of %2").arg(componentName(component)).arg(line[x], 8, 16)));
        }
    }
}

void TestSurfaceMesh::componentsOfSixteenBitColours()
{
    // Channels near each other and at their ends, where rounding and the achromatic test decide.
    QImage image(512, 512, QImage::Format_RGBA64);
    QRandomGenerator random(42);
    const quint16 ends[] = { 0, 1, 2, 32767, 32768, 65533, 65534, 65535 };
    for (int y = 0; y < image.height(); ++y) {
        QRgba64 *line = reinterpret_cast<QRgba64 *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const quint16 base = quint16(random.bounded(65536));
            // Moves base by -3 to 3 and keeps it in range: 65534 + 3 is clamped to 65535. Each
            // call draws anew, so the three channels of a pixel lie at most 6 apart and are
            // sometimes equal.
            auto near = [&] { return quint16(qBound(0, base + int(random.bounded(7)) - 3, 65535)); };
            // The columns take turns between near-greys, channels at the ends or the middle of the
            // range, and wholly random pixels including alpha.
            switch (x % 3) {
            case 0:
                line[x] = qRgba64(near(), near(), near(), 65535);
                break;
            case 1:
                line[x] = qRgba64(ends[random.bounded(8)], ends[random.bounded(8)], ends[random.bounded(8)], 65535);
                break;
            default:
                line[x] = QRgba64::fromRgba64(random.generate64());
                break;
            }
        }
    }
    for (int component = 0; component < PixelComponent::count; ++component)
        compareRows(image, component);
}

void TestSurfaceMesh::gridKeepsEveryPixelUpToTheCap_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<qint64>("cap");
    QTest::addColumn<int>("step");
    // 40 x 30 is exactly 1200, so a cap of 1200 still keeps all pixels. At 1199 the step becomes
    // 2, which leaves 21 x 16 = 336 vertices.
    QTest::newRow("below the cap") << QSize(40, 30) << qint64(1200) << 1;
    QTest::newRow("one over the cap") << QSize(40, 30) << qint64(1199) << 2;
    QTest::newRow("one pixel") << QSize(1, 1) << qint64(1) << 1;
    // Step 11 takes 10 of the 100 rows; step 10 would take 11, because the last row is added even
    // when it is less than a step away.
    QTest::newRow("one column") << QSize(1, 100) << qint64(10) << 11;
    QTest::newRow("one row") << QSize(1000, 1) << qint64(100) << 11;
    // These two rows tie the test to the value of defaultCap. Step 4 gives 1501 x 1001 = 1502501
    // vertices and step 3 would give 2001 x 1334 = 2669334, so the cap must be at least the first
    // number and below the second.
    QTest::newRow("24 megapixels") << QSize(6000, 4000) << SurfaceGrid::defaultCap << 4;
    QTest::newRow("12 megapixels") << QSize(4000, 3000) << SurfaceGrid::defaultCap << 3;
}

void TestSurfaceMesh::gridKeepsEveryPixelUpToTheCap()
{
    QFETCH(QSize, size);
    QFETCH(qint64, cap);
    QFETCH(int, step);
    const SurfaceGrid grid(size, cap);
    QCOMPARE(grid.step(), step);
    QVERIFY(grid.vertexCount() <= cap);
    // The step is the smallest that keeps within the cap.
    auto samples = [](int n, int s) { return n <= 1 ? n : (n - 2 + s) / s + 1; };
    // The formula is (n - 1) / s rounded up, plus one for the first pixel, so that a shorter last
    // gap gets its own sample: n = 100 and s = 11 give 109 / 11 + 1 = 10. With step 1 there is no
    // smaller step to rule out.
    if (step > 1)
        QVERIFY(qint64(samples(size.width(), step - 1)) * samples(size.height(), step - 1) > cap);
    for (const auto &line :
        { std::make_pair(grid.columns(), size.width()), std::make_pair(grid.rows(), size.height()) }) {
        QCOMPARE(line.first.front(), 0);
        QCOMPARE(line.first.back(), line.second - 1);
        // Strictly rising indices exclude duplicates, which would make cells of no width. A gap
        // may be smaller than the step, as the last one often is. With a single index the loop
        // does not run, and first and last are both 0.
        for (size_t i = 1; i < line.first.size(); ++i) {
            QVERIFY(line.first[i] > line.first[i - 1]);
            QVERIFY(line.first[i] - line.first[i - 1] <= step);
        }
    }
    if (step == 1)
        QCOMPARE(grid.vertexCount(), qint64(size.width()) * size.height());
}

void TestSurfaceMesh::gridLevelsShrinkAndKeepTheBorders()
{
    const SurfaceGrid grid(QSize(1001, 601));
    QVERIFY(grid.levelCount() > 3);
    for (int level = 1; level < grid.levelCount(); ++level) {
        QVERIFY(grid.levelVertexCount(level) < grid.levelVertexCount(level - 1));
        // These indices count grid columns, not image pixels, so the last one is columnCount() - 1
        // even where the grid itself skips pixels.
        const std::vector<int> columns = SurfaceGrid::levelIndices(grid.columnCount(), level);
        QCOMPARE(columns.front(), 0);
        QCOMPARE(columns.back(), grid.columnCount() - 1);
    }
    // The last level but one is still above 16384 vertices, so no level follows one that is
    // already at or below that size. A grid one pixel wide has just its full level.
    QVERIFY(grid.levelVertexCount(grid.levelCount() - 2) > 16384);
    QCOMPARE(SurfaceGrid(QSize(1, 50)).levelCount(), 1);
}

void TestSurfaceMesh::surfaceMatchesThePixelByPixelBuild_data()
{
    QTest::addColumn<QImage>("image");
    QTest::addColumn<qint64>("cap");
    QTest::addColumn<int>("component");
    const int components[]
        = { PixelComponent::Lightness, PixelComponent::Hue, PixelComponent::Alpha, PixelComponent::Cyan };
    // A cap of 1 << 20 leaves these small images whole. A cap of 40 thins 23 x 17 to step 4, that
    // is 7 x 5 = 35 vertices, since step 3 would need 9 x 7 = 63.
    for (int component : components) {
        const QString name = componentName(component);
        QTest::newRow(qPrintable(name + " ARGB32"))
            << pattern(23, 17, QImage::Format_ARGB32) << qint64(1 << 20) << component;
        QTest::newRow(qPrintable(name + " premultiplied"))
            << pattern(23, 17, QImage::Format_ARGB32_Premultiplied) << qint64(1 << 20) << component;
        QTest::newRow(qPrintable(name + " RGBA64"))
            << pattern64(23, 17, QImage::Format_RGBA64) << qint64(1 << 20) << component;
        QTest::newRow(qPrintable(name + " capped")) << pattern(23, 17, QImage::Format_RGB32) << qint64(40) << component;
        QTest::newRow(qPrintable(name + " 1x1")) << pattern(1, 1, QImage::Format_RGB32) << qint64(1 << 20) << component;
        QTest::newRow(qPrintable(name + " one column"))
            << pattern(1, 9, QImage::Format_RGB32) << qint64(1 << 20) << component;
        QTest::newRow(qPrintable(name + " one row"))
            << pattern(9, 1, QImage::Format_Grayscale8) << qint64(1 << 20) << component;
    }
}

void TestSurfaceMesh::surfaceMatchesThePixelByPixelBuild()
{
    QFETCH(QImage, image);
    QFETCH(qint64, cap);
    QFETCH(int, component);
    const SurfaceGrid grid(image.size(), cap);
    // The caller provides the buffers: per vertex one height, three floats each for position and
    // normal, and four bytes of colour.
    const size_t n = size_t(grid.vertexCount());
    std::vector<quint16> heights(n);
    const SurfaceStatistics statistics = SurfaceMesh::scan(image, component, grid, heights.data());
    std::vector<float> positions(n * 3), normals(n * 3);
    SurfaceMesh::geometry(grid, component, heights.data(), positions.data(), normals.data());
    std::vector<quint8> colours(n * 4);
    SurfaceMesh::colours(image, grid, colours.data());

    // The expected statistics come from the image without the grid, so for the capped rows too
    // they must cover all pixels, not just those that became vertices. The average gets a small
    // tolerance because rounding depends on the order in which the doubles are summed.
    const SurfaceStatistics expected = SurfaceReference::statistics(image, component);
    QCOMPARE(statistics.maximum, expected.maximum);
    QCOMPARE(statistics.minimum, expected.minimum);
    QVERIFY2(qAbs(statistics.average - expected.average) <= 1e-12,
        qPrintable(QString::number(statistics.average - expected.average)));

    std::vector<double> expectedPositions, expectedNormals;
    SurfaceReference::geometry(image, component, grid, &expectedPositions, &expectedNormals);
    // An image one pixel wide or high has no area to take a normal from; there the mesh must give
    // (0, 0, 1), so only each third number is 1.
    const bool line = image.width() == 1 || image.height() == 1;
    for (size_t i = 0; i < n * 3; ++i) {
        QCOMPARE(positions[i], float(expectedPositions[i]));
        // Where the neighbours coincide the plain build divides zero by zero.
        if (line)
            QCOMPARE(normals[i], i % 3 == 2 ? 1.0f : 0.0f);
        else
            QCOMPARE(normals[i], float(expectedNormals[i]));
    }
    QVERIFY(colours == SurfaceReference::colours(image, grid));
}

// The build in row bands on threads of their own gives what the pixel-by-pixel build gives, whatever the split:
// normals at the edges of a band take their neighbours from the next band.
void TestSurfaceMesh::bandedBuildMatchesThePixelByPixelBuild_data()
{
    QTest::addColumn<QImage>("image");
    QTest::addColumn<qint64>("cap");
    QTest::addColumn<int>("bands");
    // 3 and 7 do not divide the 41 rows evenly, and 64 exceeds them, so there are fewer rows than
    // bands. The capped image keeps 16 x 12 vertices, again fewer rows than 64.
    for (int bands : { 1, 3, 7, 64 }) {
        QTest::addRow("ARGB32 in %d", bands) << pattern(37, 41, QImage::Format_ARGB32) << qint64(1 << 20) << bands;
        QTest::addRow("RGBA64 capped in %d", bands) << pattern64(61, 45, QImage::Format_RGBA64) << qint64(300) << bands;
    }
    QTest::newRow("one row in 5") << pattern(9, 1, QImage::Format_RGB32) << qint64(1 << 20) << 5;
}

void TestSurfaceMesh::bandedBuildMatchesThePixelByPixelBuild()
{
    QFETCH(QImage, image);
    QFETCH(qint64, cap);
    QFETCH(int, bands);
    const SurfaceGrid grid(image.size(), cap);
    const int component = PixelComponent::Saturation;
    SurfaceData data;
    // Both calls fill the same SurfaceData and return whether they succeeded; its contents are
    // looked at only after both.
    QVERIFY(SurfaceMesh::buildHeights(image, component, grid, RowBandRunner::plain(), &data, bands));
    QVERIFY(SurfaceMesh::buildColoursAndStrips(image, grid, RowBandRunner::plain(), &data, bands));

    const SurfaceStatistics expected = SurfaceReference::statistics(image, component);
    QCOMPARE(data.statistics.maximum, expected.maximum);
    QCOMPARE(data.statistics.minimum, expected.minimum);
    QVERIFY(qAbs(data.statistics.average - expected.average) <= 1e-12);
    std::vector<double> positions, normals;
    SurfaceReference::geometry(image, component, grid, &positions, &normals);
    const size_t n = size_t(grid.vertexCount());
    QCOMPARE(data.positions.size(), n * 3);
    QCOMPARE(data.normals.size(), n * 3);
    const bool line = image.width() == 1 || image.height() == 1;
    for (size_t i = 0; i < n * 3; ++i) {
        QCOMPARE(data.positions[i], float(positions[i]));
        if (line)
            QCOMPARE(data.normals[i], i % 3 == 2 ? 1.0f : 0.0f);
        else
            QCOMPARE(data.normals[i], float(normals[i]));
    }
    QVERIFY(data.colours == SurfaceReference::colours(image, grid));
    // A single row or column has no cells, so no strips are expected, although its grid still
    // counts one level. Otherwise there is one set of strips per level, equal to the one built in
    // a single piece.
    const int levels = line ? 0 : grid.levelCount();
    QCOMPARE(int(data.strips.size()), levels);
    for (int level = 0; level < levels; ++level)
        QVERIFY(data.strips[size_t(level)].indices == SurfaceMesh::strips(grid, level).indices);
}

void TestSurfaceMesh::uniformImageIsAFlatSurface_data()
{
    QTest::addColumn<QColor>("color");
    QTest::addColumn<int>("component");
    QTest::addColumn<QImage::Format>("format");
    QTest::newRow("lightness") << QColor(200, 100, 50) << int(PixelComponent::Lightness) << QImage::Format_RGB32;
    QTest::newRow("hue") << QColor(30, 160, 90) << int(PixelComponent::Hue) << QImage::Format_ARGB32;
    // 40001 is not a multiple of 257, so no 8-bit blue widens to it; a path that went through 8
    // bits would give another height.
    QTest::newRow("blue, 16 bits") << QColor::fromRgba64(1, 2, 40001, 65535) << int(PixelComponent::Blue)
                                   << QImage::Format_RGBA64;
    QTest::newRow("yellow") << QColor(10, 240, 7, 128) << int(PixelComponent::Yellow) << QImage::Format_ARGB32;
}

void TestSurfaceMesh::uniformImageIsAFlatSurface()
{
    QFETCH(QColor, color);
    QFETCH(int, component);
    QFETCH(QImage::Format, format);
    // 7 x 3 pixels: a sum of 21 equal doubles divided by 21 is not always the value itself.
    QImage image(7, 3, format);
    image.fill(color);
    // Taken from a pixel of the filled image and not from the colour itself, so that the format's
    // own rounding is part of the expected value.
    const double v = SurfaceReference::value(image.pixelColor(0, 0), component);
    const SurfaceGrid grid(image.size());
    std::vector<quint16> heights(size_t(grid.vertexCount()));
    const SurfaceStatistics statistics = SurfaceMesh::scan(image, component, grid, heights.data());
    QCOMPARE(statistics.average, v);
    QCOMPARE(statistics.maximum, v);
    QCOMPARE(statistics.minimum, v);
    std::vector<float> positions(heights.size() * 3), normals(heights.size() * 3);
    SurfaceMesh::geometry(grid, component, heights.data(), positions.data(), normals.data());
    for (size_t i = 0; i < heights.size(); ++i) {
        // The scale is half the shorter side, here 3 * 0.5: a value of 0.5 lies at height 0.75.
        // The 4 x 4 image of the next test has the factor 2.0 for the same reason.
        QCOMPARE(positions[i * 3 + 2], float(3 * 0.5 * v));
        QCOMPARE(normals[i * 3], 0.0f);
        QCOMPARE(normals[i * 3 + 1], 0.0f);
        QCOMPARE(normals[i * 3 + 2], 1.0f);
    }
}

void TestSurfaceMesh::greyPixelsLieAtHeightZeroForHue()
{
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(QColor(0, 0, 255));
    image.setPixel(1, 1, qRgb(128, 128, 128));
    image.setPixel(2, 3, qRgb(0, 0, 0));
    image.setPixel(3, 0, qRgb(255, 255, 255));
    const SurfaceGrid grid(image.size());
    std::vector<quint16> heights(16);
    const SurfaceStatistics statistics = SurfaceMesh::scan(image, PixelComponent::Hue, grid, heights.data());
    std::vector<float> positions(48);
    // Normals are not needed here, and geometry takes a null pointer in their place.
    SurfaceMesh::geometry(grid, PixelComponent::Hue, heights.data(), positions.data(), nullptr);
    // Vertex rows run from the bottom of the image upwards, so y is flipped: pixel (1, 1) is
    // vertex 2 * 4 + 1 = 9, and its height is number 9 * 3 + 2 = 29.
    auto heightAt = [&](int x, int y) { return positions[size_t(((3 - y) * 4 + x) * 3 + 2)]; };
    QCOMPARE(heightAt(1, 1), 0.0f);
    QCOMPARE(heightAt(2, 3), 0.0f);
    QCOMPARE(heightAt(3, 0), 0.0f);
    // Blue has the hue 240 degrees, 24000 of 36000 hundredths, which gives the value 2/3 and a
    // height of about 1.333. The greys have no hue and count as 0 in the statistics as well, which
    // makes 0 the minimum.
    QCOMPARE(heightAt(0, 0), float(2.0 * (24000 / 36000.0)));
    QCOMPARE(statistics.minimum, 0.0);
    QCOMPARE(statistics.maximum, 24000 / 36000.0);
}

void TestSurfaceMesh::statisticsOfAnEmptyImage()
{
    // With no pixels the average must be 0 and not the result of a division by zero. The empty
    // grid has no vertices, so there is no height to write and the pointer may be null.
    const SurfaceStatistics statistics = SurfaceMesh::scan(QImage(), PixelComponent::Red, SurfaceGrid(), nullptr);
    QCOMPARE(statistics.average, 0.0);
    QCOMPARE(statistics.maximum, 0.0);
    QCOMPARE(statistics.minimum, 0.0);
}

void TestSurfaceMesh::stripsDrawTheTrianglesOfEveryCell_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("5x4") << QSize(5, 4);
    QTest::newRow("2x2") << QSize(2, 2);
    QTest::newRow("2x7") << QSize(2, 7);
    // In these last two sizes there are no cells, so both sides of the comparison must be empty.
    QTest::newRow("1x7") << QSize(1, 7);
    QTest::newRow("7x1") << QSize(7, 1);
}

void TestSurfaceMesh::stripsDrawTheTrianglesOfEveryCell()
{
    QFETCH(QSize, size);
    const SurfaceGrid grid(size);
    const SurfaceStrips strips = SurfaceMesh::strips(grid, 0);
    // Triangle i of a strip is (s[i], s[i+1], s[i+2]), every second one with its first two corners swapped so
    // that all face the same way.
    std::vector<std::array<quint32, 3>> drawn;
    for (size_t s = 0; s < strips.counts.size(); ++s) {
        // Strips lie one after another in a single index array, with a start and a length for
        // each. A strip of n indices gives n - 2 triangles: a, b, c, d gives (a, b, c) and, with
        // the swap, (c, b, d).
        const quint32 *strip = strips.indices.data() + strips.offsets[s];
        for (int i = 0; i + 2 < strips.counts[s]; ++i)
            drawn.push_back(i % 2 ? std::array<quint32, 3> { strip[i + 1], strip[i], strip[i + 2] }
                                  : std::array<quint32, 3> { strip[i], strip[i + 1], strip[i + 2] });
    }
    // Same triangles with the same winding: compare each in its rotation that starts at its smallest corner.
    auto canonical = [](std::vector<std::array<quint32, 3>> triangles) {
        // A multiset, so that a triangle drawn twice is noticed.
        std::multiset<std::array<quint32, 3>> set;
        for (auto t : triangles) {
            // Rotating keeps the winding, which sorting the corners would lose: (5, 2, 7) becomes
            // (2, 7, 5), while the reversed triangle (7, 2, 5) becomes (2, 5, 7) and stays
            // different.
            while (t[0] > t[1] || t[0] > t[2])
                t = { t[1], t[2], t[0] };
            set.insert(t);
        }
        return set;
    };
    QVERIFY(canonical(drawn) == canonical(SurfaceReference::triangles(size.width(), size.height())));
    // Two triangles per cell, so 5 x 4 vertices give 2 * 4 * 3 = 24. This number does not depend
    // on SurfaceReference.
    QCOMPARE(drawn.size(), size_t(2 * (size.width() - 1) * (size.height() - 1)));
}

// The smaller levels of the image plane's texture, seen from afar: each pixel the rounded mean of the two by two
// it stands for, channel by channel (alpha too), an odd last row or column counted twice.
void TestSurfaceMesh::textureLevelsAreMeansOfTwoByTwo_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QImage::Format>("format");
    QTest::newRow("4x2") << QSize(4, 2) << QImage::Format_ARGB32;
    QTest::newRow("odd 5x3") << QSize(5, 3) << QImage::Format_ARGB32;
    QTest::newRow("one column") << QSize(1, 5) << QImage::Format_RGB32;
    QTest::newRow("one pixel") << QSize(1, 1) << QImage::Format_ARGB32;
    QTest::newRow("wide") << QSize(33, 8) << QImage::Format_RGB32;
}

void TestSurfaceMesh::textureLevelsAreMeansOfTwoByTwo()
{
    QFETCH(QSize, size);
    QFETCH(QImage::Format, format);
    const QImage level = pattern(size.width(), size.height(), QImage::Format_ARGB32).convertToFormat(format);
    const QImage half = QvWidget3DImage::halved(level);
    // Sides are halved rounding down but never below 1: 5 x 3 becomes 2 x 1 and a single pixel
    // stays one.
    QCOMPARE(half.size(), QSize(qMax(1, size.width() / 2), qMax(1, size.height() / 2)));
    QCOMPARE(half.format(), format);
    QImage expected(half.size(), format);
    for (int y = 0; y < half.height(); ++y)
        for (int x = 0; x < half.width(); ++x) {
            // The limits on row and column take effect where a side is 1: there the offset 1 would
            // leave the image, and the only row or column is read again, so the divisor stays 4. A
            // width of 5 halves to 2, so columns 0 to 3 are read.
            int sums[4] = {};
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 2; ++dx) {
                    const quint32 p = reinterpret_cast<const quint32 *>(
                        level.constScanLine(qMin(2 * y + dy, size.height() - 1)))[qMin(2 * x + dx, size.width() - 1)];
                    sums[0] += qAlpha(p);
                    sums[1] += qRed(p);
                    sums[2] += qGreen(p);
                    sums[3] += qBlue(p);
                }
            // Adding 2 before dividing by 4 rounds to the nearest, halves upwards: a sum of 10
            // gives 3, a sum of 9 gives 2. The largest sum, 1020, gives 255, so opaque pixels stay
            // opaque.
            reinterpret_cast<quint32 *>(expected.scanLine(y))[x]
                = qRgba((sums[1] + 2) / 4, (sums[2] + 2) / 4, (sums[3] + 2) / 4, (sums[0] + 2) / 4);
        }
    QCOMPARE_IMAGE_BITS(half, expected);
}

void TestSurfaceMesh::vectorOperations()
{
    QoVector3D x(1, 0, 0);
    QoVector3D z(0, 0, 1);
    // The rotation turns by -angle about the axis: a quarter turn about z takes x to -y.
    QoVector3D v(x, nullptr);
    v.rotate(M_PI / 2, z);
    // The cosine of M_PI / 2 is not exactly 0 in doubles but about 6e-17, hence a tolerance
    // instead of equality.
    QVERIFY(qAbs(v.x()) < 1e-15 && qAbs(v.y() + 1) < 1e-15 && qAbs(v.z()) < 1e-15);
    QVERIFY(qAbs(v.length() - 1) < 1e-15);
    // Chosen for its whole length: 9 + 16 + 144 = 169 is 13 squared.
    QoVector3D w(3, 4, 12);
    QCOMPARE(w.length(), 13.0);
    w.normalize();
    QCOMPARE(w.x(), 3.0 / 13);
    QVERIFY(qAbs(w.length() - 1) < 1e-15);
    const auto cross = QoVector3D::cross(x, QoVector3D(0, 1, 0));
    QCOMPARE(cross->z(), 1.0);
    // The product has no parent object that would delete it.
    QCOMPARE(cross->parent(), nullptr);
    const auto difference = QoVector3D::difference(w, w);
    QCOMPARE(difference->length(), 0.0);
    // A vector of length 0 has no direction; normalize must leave it at zero and not divide by its
    // length, which would give NaN.
    difference->normalize();
    QCOMPARE(difference->length(), 0.0);
}

// The guiless main creates only a QCoreApplication, which is enough for QImage and QColor, so no
// display is needed.
QTEST_GUILESS_MAIN(TestSurfaceMesh)
#include "tst_surfacemesh.moc"
