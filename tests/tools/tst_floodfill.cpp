#include "FloodFill.h"
#include "FloodFillReference.h"
#include "ImageCompare.h"
#include "SimilarRegionReference.h"

#include <QPainter>
#include <QtTest>
#include <algorithm>
#include <cstring>
#include <random>

namespace {

constexpr QImage::Format lastFormat = QImage::Format_BGR888;

// Colours of the fixtures. The fill colours are the fixtures' own accent colour, a translucent colour, and the
// accent as the format stores it, which every format holds exactly.
const QColor white(255, 255, 255);
const QColor ink(20, 20, 30);
const QColor accent(200, 30, 40);
const QColor translucent(40, 90, 200, 120);

int bytesPerPixel(const QImage &image) { return image.depth() / 8; }

// The bytes of a row that hold pixels (padding at the end of the line excluded).
int rowBytes(const QImage &image) { return (image.width() * image.depth() + 7) / 8; }

// Compares stored bytes, so that two forms of one colour count as different.
QString rawDifference(const QImage &actual, const QImage &expected)
{
    if (actual.size() != expected.size() || actual.format() != expected.format())
        return QStringLiteral("size or format differ");
    for (int y = 0; y < actual.height(); ++y) {
        const uchar *a = actual.constScanLine(y);
        const uchar *e = expected.constScanLine(y);
        for (int i = 0; i < rowBytes(actual); ++i)
            if (a[i] != e[i])
                return QStringLiteral("byte %1 of row %2 differs (pixel %3)")
                    .arg(i)
                    .arg(y)
                    .arg(actual.depth() >= 8 ? i / bytesPerPixel(actual) : i * 8 / actual.depth());
    }
    return QString();
}

#define QCOMPARE_RAW(actual, expected)                                                                                 \
    do {                                                                                                               \
        const QString rawWhy_ = rawDifference((actual), (expected));                                                   \
        if (!rawWhy_.isEmpty()) {                                                                                      \
            QCOMPARE_IMAGES((actual), (expected));                                                                     \
            QFAIL(qPrintable(rawWhy_));                                                                                \
        }                                                                                                              \
    } while (false)

// The bounding rectangle of the pixels whose stored bytes differ.
QRect changedBounds(const QImage &before, const QImage &after)
{
    if (before.depth() < 8)
        return rawDifference(after, before).isEmpty() ? QRect() : before.rect();
    QRect changed;
    const int bytes = bytesPerPixel(before);
    for (int y = 0; y < before.height(); ++y)
        for (int x = 0; x < before.width(); ++x)
            if (std::memcmp(before.constScanLine(y) + x * bytes, after.constScanLine(y) + x * bytes, size_t(bytes)))
                changed |= QRect(x, y, 1, 1);
    return changed;
}

// Other stored forms of the colour of pixel (x, y): single bits flipped, every value of each byte and, for 64-bit
// pixels, of each 16-bit channel. They exist where a format has unused bits, or premultiplied pixels with a colour
// channel above alpha that read back as the colour of a regular pixel.
QVector<QByteArray> aliasesOf(const QImage &image, int x, int y)
{
    const int bytes = bytesPerPixel(image);
    QImage probe(1, 1, image.format());
    const QByteArray original(reinterpret_cast<const char *>(image.constScanLine(y)) + x * bytes, bytes);
    const QColor color = image.pixelColor(x, y);
    QSet<QByteArray> aliases;
    const auto tryBytes = [&](const QByteArray &candidate) {
        if (candidate == original || aliases.contains(candidate))
            return;
        std::memcpy(probe.bits(), candidate.constData(), size_t(bytes));
        if (probe.pixelColor(0, 0) == color)
            aliases.insert(candidate);
    };
    for (int bit = 0; bit < bytes * 8; ++bit) {
        QByteArray candidate = original;
        candidate[bit / 8] = char(candidate[bit / 8] ^ (1 << (bit % 8)));
        tryBytes(candidate);
    }
    for (int i = 0; i < bytes; ++i)
        for (int value = 0; value < 256; ++value) {
            QByteArray candidate = original;
            candidate[i] = char(value);
            tryBytes(candidate);
        }
    if (bytes == 8)
        for (int lane = 0; lane < 4; ++lane)
            for (int value = 0; value < 65536; ++value) {
                QByteArray candidate = original;
                const quint16 channel = quint16(value);
                std::memcpy(candidate.data() + 2 * lane, &channel, 2);
                tryBytes(candidate);
            }
    QList<QByteArray> sorted = aliases.values();
    std::sort(sorted.begin(), sorted.end());
    return sorted.toVector();
}

// Rewrites about a third of the pixels of the few most frequent colours in another stored form of that colour.
void scatterAliases(QImage &image, std::mt19937 &random)
{
    if (image.depth() < 8)
        return;
    const int bytes = bytesPerPixel(image);
    QHash<QByteArray, QVector<QByteArray>> aliases;
    for (const QPoint &sample : { QPoint(0, 0), QPoint(image.width() / 2, image.height() / 2),
             QPoint(image.width() - 1, image.height() - 1), QPoint(image.width() / 3, image.height() / 4) }) {
        const QByteArray key(
            reinterpret_cast<const char *>(image.constScanLine(sample.y())) + sample.x() * bytes, bytes);
        if (!aliases.contains(key))
            aliases.insert(key, aliasesOf(image, sample.x(), sample.y()));
    }
    for (int y = 0; y < image.height(); ++y) {
        uchar *line = image.scanLine(y);
        for (int x = 0; x < image.width(); ++x) {
            const QVector<QByteArray> forms
                = aliases.value(QByteArray(reinterpret_cast<const char *>(line) + x * bytes, bytes));
            if (!forms.isEmpty() && random() % 3 == 0)
                std::memcpy(line + x * bytes, forms.at(int(random() % uint(forms.size()))).constData(), size_t(bytes));
        }
    }
}

enum Fixture { Outlines, DiagonalGaps, Antialiased, Speckles, Translucent };

// Small images that hold what the fill must get right, drawn in ARGB32 and then brought to `format`.
QImage fixture(Fixture kind, QImage::Format format, std::mt19937 &random)
{
    const int width = 48;
    const int height = 40;
    QImage drawn(width, height, QImage::Format_ARGB32);
    drawn.fill(white);
    {
        QPainter painter(&drawn);
        switch (kind) {
        case Outlines:
            // Overlapping outlines, some with one-pixel gaps, some in the accent colour.
            for (int i = 0; i < 7; ++i) {
                painter.setPen(QPen(i % 3 == 0 ? accent : ink, 1));
                painter.setBrush(Qt::NoBrush);
                const QRect rect(
                    int(random() % 40), int(random() % 32), 4 + int(random() % 24), 4 + int(random() % 20));
                if (i % 2)
                    painter.drawEllipse(rect);
                else
                    painter.drawRect(rect);
                painter.setPen(white);
                painter.drawPoint(rect.left() + int(random() % uint(rect.width())), rect.top());
            }
            break;
        case DiagonalGaps:
            // Staircases: their pixels touch only at corners.
            painter.setPen(ink);
            for (int start = -40; start < 48; start += 9)
                for (int step = 0; step < 40; ++step)
                    painter.drawPoint(start + step, step);
            painter.setPen(accent);
            for (int step = 0; step < 40; ++step)
                painter.drawPoint(47 - step, step);
            break;
        case Antialiased:
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(QPen(ink, 1.5));
            painter.drawEllipse(QRectF(4.3, 3.7, 30.5, 27.2));
            painter.setPen(QPen(accent, 1.2));
            painter.drawEllipse(QRectF(20.2, 12.6, 25.1, 24.4));
            painter.drawLine(QPointF(0.5, 38.2), QPointF(47.3, 1.4));
            break;
        case Speckles:
            // Scattered ink and accent pixels: regions touch the accent everywhere.
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x) {
                    const uint roll = random() % 10;
                    if (roll < 3)
                        drawn.setPixelColor(x, y, ink);
                    else if (roll < 5)
                        drawn.setPixelColor(x, y, accent);
                }
            break;
        case Translucent:
            drawn.fill(QColor(90, 160, 60, 100));
            painter.setPen(QColor(200, 30, 40, 180));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(5, 5, 30, 20);
            painter.drawEllipse(18, 12, 26, 24);
            painter.fillRect(30, 0, 6, 40, Qt::transparent);
            painter.setPen(Qt::NoPen);
            painter.setBrush(translucent);
            painter.drawRect(2, 30, 20, 6);
            break;
        }
    }
    QImage image = drawn.convertToFormat(format, Qt::ThresholdDither | Qt::AvoidDither);
    // The accent exactly as this format stores it, so that stretches of the fill colour exist where it can be held.
    if (kind == Speckles && image.depth() >= 8 && format != QImage::Format_Indexed8)
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (drawn.pixelColor(x, y) == accent)
                    image.setPixelColor(x, y, accent);
    if (format != QImage::Format_Indexed8)
        scatterAliases(image, random);
    return image;
}

// The seeds of one fixture: fixed corners and a few random pixels.
QVector<QPoint> seedsFor(const QImage &image, std::mt19937 &random)
{
    QVector<QPoint> seeds { QPoint(0, 0), QPoint(image.width() / 2, image.height() / 2) };
    for (int i = 0; i < 3; ++i)
        seeds.append(QPoint(int(random() % uint(image.width())), int(random() % uint(image.height()))));
    return seeds;
}

QString formatTag(QImage::Format format) { return QStringLiteral("format %1").arg(int(format)); }

// Mono and indexed images make the colour setter warn on every pixel; the reference does call it.
void quietIndexedWarnings(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtWarningMsg && message.contains(QLatin1String("monochrome or indexed")))
        return;
    fprintf(stderr, "%s\n", qPrintable(message));
}

}

class TestFloodFill : public QObject {
    Q_OBJECT

private slots:
    void matchesRecursiveRule_data();
    void matchesRecursiveRule();
    void scanLinesMatchPerPixelOnLargerImages_data();
    void scanLinesMatchPerPixelOnLargerImages();
    void nothingToFillLeavesImageShared_data();
    void nothingToFillLeavesImageShared();
    void storedColor_data();
    void storedColor();
    void survivesSerpentine();
    void survivesBlankTenThousandSquare();
    void similarFillMatchesPlainWalk_data();
    void similarFillMatchesPlainWalk();
};

// The fill must write exactly the pixels the recursive run fill writes, with the same stored bytes, on every
// pixel format: for a colour the format holds, one it may not hold, and one read back from the format itself.
void TestFloodFill::matchesRecursiveRule_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("kind");
    const char *const kinds[] = { "outlines", "diagonal gaps", "antialiased", "speckles", "translucent" };
    for (int format = QImage::Format_Mono; format <= lastFormat; ++format)
        for (int kind = Outlines; kind <= Translucent; ++kind)
            QTest::addRow("%s %s", qPrintable(formatTag(QImage::Format(format))), kinds[kind]) << format << kind;
}

void TestFloodFill::matchesRecursiveRule()
{
    QFETCH(int, format);
    QFETCH(int, kind);
    const QtMessageHandler previous = qInstallMessageHandler(quietIndexedWarnings);
    std::mt19937 random { uint(format * 31 + kind) };
    const QImage original = fixture(Fixture(kind), QImage::Format(format), random);
    const QVector<QColor> colors { accent, translucent, FloodFill::storedColor(original.format(), accent), white };
    bool anyFilled = false;
    for (const QPoint &seed : seedsFor(original, random)) {
        for (const QColor &color : colors) {
            if (!color.isValid())
                continue;
            QImage expected = original.copy();
            FloodFillReference::fillFromSeed(expected, seed, color);
            QImage actual = original.copy();
            const QRect bounds = FloodFill::fill(actual, seed, color);
            const QString context = QStringLiteral("seed (%1, %2), colour %3")
                                        .arg(seed.x())
                                        .arg(seed.y())
                                        .arg(color.name(QColor::HexArgb));
            const QString why = rawDifference(actual, expected);
            if (!why.isEmpty()) {
                QCOMPARE_IMAGES(actual, expected);
                QFAIL(qPrintable(context + QStringLiteral(": ") + why));
            }
            const QRect changed = changedBounds(original, actual);
            QVERIFY2(bounds.contains(changed) || changed.isEmpty(), qPrintable(context));
            if (FloodFill::storedColor(original.format(), color) == color)
                QVERIFY2(bounds == changed, qPrintable(context));
            anyFilled = anyFilled || !changed.isEmpty();
        }
    }
    qInstallMessageHandler(previous);
    // Mono and indexed pixels take no colour; every other format must have been changed by some fill.
    const bool takesColours = format > QImage::Format_Indexed8;
    QCOMPARE(anyFilled, takesColours);
}

// Larger images with many runs: the scan-line path against the same fill read pixel by pixel.
void TestFloodFill::scanLinesMatchPerPixelOnLargerImages_data()
{
    QTest::addColumn<int>("format");
    for (int format = QImage::Format_RGB32; format <= lastFormat; ++format)
        if (FloodFill::readsScanLines(QImage::Format(format)))
            QTest::addRow("%s", qPrintable(formatTag(QImage::Format(format)))) << format;
}

void TestFloodFill::scanLinesMatchPerPixelOnLargerImages()
{
    QFETCH(int, format);
    std::mt19937 random { uint(format) };
    QImage drawn(300, 200, QImage::Format_ARGB32);
    drawn.fill(white);
    {
        QPainter painter(&drawn);
        for (int i = 0; i < 60; ++i) {
            painter.setRenderHint(QPainter::Antialiasing, i % 4 == 0);
            painter.setPen(QPen(i % 3 ? ink : accent, 1 + int(random() % 2)));
            const QRect rect(int(random() % 280), int(random() % 180), 5 + int(random() % 120), 5 + int(random() % 90));
            if (i % 2)
                painter.drawEllipse(rect);
            else
                painter.drawLine(rect.topLeft(), rect.bottomRight());
        }
    }
    QImage original = drawn.convertToFormat(QImage::Format(format));
    scatterAliases(original, random);
    for (int i = 0; i < 12; ++i) {
        const QPoint seed(int(random() % 300), int(random() % 200));
        for (const QColor &color : { accent, translucent, FloodFill::storedColor(original.format(), accent) }) {
            QImage expected = original.copy();
            const QRect expectedBounds = FloodFill::fillPerPixel(expected, seed, color);
            QImage actual = original.copy();
            QCOMPARE(FloodFill::fill(actual, seed, color), expectedBounds);
            QCOMPARE_RAW(actual, expected);
        }
    }
}

// A click outside the image, on the fill colour, or on a mono or indexed image writes nothing, and leaves the
// image sharing its pixels with the one it was copied from (no copy of a large image for nothing).
void TestFloodFill::nothingToFillLeavesImageShared_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QPoint>("seed");
    QTest::addColumn<QColor>("color");
    QTest::newRow("outside left") << int(QImage::Format_ARGB32) << QPoint(-1, 5) << accent;
    QTest::newRow("outside bottom") << int(QImage::Format_ARGB32) << QPoint(5, 20) << accent;
    QTest::newRow("past right edge") << int(QImage::Format_RGB32) << QPoint(30, 0) << accent;
    QTest::newRow("same colour") << int(QImage::Format_RGB32) << QPoint(3, 3) << white;
    QTest::newRow("invalid colour") << int(QImage::Format_RGB32) << QPoint(3, 3) << QColor();
    QTest::newRow("indexed") << int(QImage::Format_Indexed8) << QPoint(3, 3) << accent;
    QTest::newRow("mono") << int(QImage::Format_Mono) << QPoint(3, 3) << accent;
    QTest::newRow("per-pixel format") << int(QImage::Format_ARGB8565_Premultiplied) << QPoint(40, 3) << accent;
}

void TestFloodFill::nothingToFillLeavesImageShared()
{
    QFETCH(int, format);
    QFETCH(QPoint, seed);
    QFETCH(QColor, color);
    QImage drawn(30, 20, QImage::Format_RGB32);
    drawn.fill(white);
    const QImage original = drawn.convertToFormat(QImage::Format(format));
    QImage image = original;
    const QtMessageHandler previous = qInstallMessageHandler(quietIndexedWarnings);
    const QRect bounds = FloodFill::fill(image, seed, color);
    qInstallMessageHandler(previous);
    QVERIFY(bounds.isEmpty());
    QCOMPARE(image.constBits(), original.constBits());
}

// The fill colour as a format stores it: exact where the format holds it, the nearest it holds otherwise, and
// nothing for formats whose pixels take no colour.
void TestFloodFill::storedColor_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QColor>("color");
    QTest::addColumn<QColor>("stored");
    QTest::newRow("ARGB32 translucent") << int(QImage::Format_ARGB32) << translucent << translucent;
    QTest::newRow("RGB32 translucent") << int(QImage::Format_RGB32) << translucent << QColor(40, 90, 200);
    QTest::newRow("RGB16") << int(QImage::Format_RGB16) << QColor(100, 150, 200) << QColor(99, 150, 206);
    QTest::newRow("Grayscale8") << int(QImage::Format_Grayscale8) << QColor(255, 0, 0) << QColor(87, 87, 87);
    QTest::newRow("indexed") << int(QImage::Format_Indexed8) << accent << QColor();
    QTest::newRow("mono") << int(QImage::Format_Mono) << accent << QColor();
    QTest::newRow("invalid colour") << int(QImage::Format_ARGB32) << QColor() << QColor();
}

void TestFloodFill::storedColor()
{
    QFETCH(int, format);
    QFETCH(QColor, color);
    QFETCH(QColor, stored);
    const QColor actual = FloodFill::storedColor(QImage::Format(format), color);
    QCOMPARE(actual.isValid(), stored.isValid());
    if (stored.isValid())
        QCOMPARE(actual.rgba(), stored.rgba());
    // What the format stores reads back as itself: filling with it reaches the whole region.
    if (actual.isValid())
        QCOMPARE(FloodFill::storedColor(QImage::Format(format), actual), actual);
}

// One-pixel corridors running up and down the whole image, joined alternately at the top and the bottom: a region
// of 6 million runs of one pixel, which exhausts the call stack of a recursive run fill.
void TestFloodFill::survivesSerpentine()
{
    const int width = 4000;
    const int height = 3000;
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(white);
    const QRgb wall = ink.rgba();
    for (int x = 1; x < width; x += 2) {
        const int gap = (x / 2) % 2 ? height - 1 : 0;
        for (int y = 0; y < height; ++y)
            if (y != gap)
                reinterpret_cast<QRgb *>(image.scanLine(y))[x] = wall;
    }
    QImage expected = image.copy();
    for (int y = 0; y < height; ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(expected.scanLine(y));
        for (int x = 0; x < width; ++x)
            if (line[x] == white.rgba())
                line[x] = accent.rgba();
    }

    // Entered at the far end of the corridor, so the fill walks all of it.
    QCOMPARE(FloodFill::fill(image, QPoint(width - 2, height - 1), accent), image.rect());
    QVERIFY(image == expected);
}

void TestFloodFill::survivesBlankTenThousandSquare()
{
    QImage image(10000, 10000, QImage::Format_Grayscale8);
    image.fill(255);
    const QColor gray(90, 90, 90);
    QCOMPARE(FloodFill::fill(image, QPoint(7777, 1234), gray), image.rect());
    for (int y = 0; y < image.height(); ++y) {
        const uchar *line = image.constScanLine(y);
        for (int x = 0; x < image.width(); ++x)
            if (line[x] != 90)
                QFAIL(qPrintable(QStringLiteral("pixel (%1, %2) not filled").arg(x).arg(y)));
    }
}

// Above 0 % or across corners the fill writes the area of similar colour that the plain walk finds, every pixel
// of it as setPixelColor writes the colour, on every kind of pixel that takes a colour.
void TestFloodFill::similarFillMatchesPlainWalk_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("kind");
    const char *const kinds[] = { "outlines", "diagonal gaps", "antialiased", "speckles", "translucent" };
    for (int format = QImage::Format_RGB32; format <= lastFormat; ++format)
        for (int kind : { DiagonalGaps, Antialiased, Translucent })
            QTest::addRow("%s %s", qPrintable(formatTag(QImage::Format(format))), kinds[kind]) << format << kind;
}

void TestFloodFill::similarFillMatchesPlainWalk()
{
    QFETCH(int, format);
    QFETCH(int, kind);
    std::mt19937 random { uint(format * 17 + kind) };
    const QImage original = fixture(Fixture(kind), QImage::Format(format), random);
    const QColor color = FloodFill::storedColor(original.format(), accent);
    const struct {
        int tolerance;
        bool eight;
    } ways[] = { { 0, true }, { 5, false }, { 25, false }, { 25, true }, { 60, true }, { 100, false } };
    for (const QPoint &seed : seedsFor(original, random)) {
        for (const auto &way : ways) {
            const QImage area = SimilarRegionReference::mask(original, seed, way.tolerance, way.eight);
            QImage expected = original.copy();
            SimilarRegionReference::paint(expected, area, color);
            QImage actual = original.copy();
            const QRect bounds = FloodFill::fillSimilar(actual, seed, color, way.tolerance, way.eight);
            const QString context = QStringLiteral("seed (%1, %2), %3 %, %4-connected")
                                        .arg(seed.x())
                                        .arg(seed.y())
                                        .arg(way.tolerance)
                                        .arg(way.eight ? 8 : 4);
            const QString why = rawDifference(actual, expected);
            if (!why.isEmpty()) {
                QCOMPARE_IMAGES(actual, expected);
                QFAIL(qPrintable(context + QStringLiteral(": ") + why));
            }
            QRect areaBounds;
            for (int y = 0; y < area.height(); ++y)
                for (int x = 0; x < area.width(); ++x)
                    if (area.constScanLine(y)[x])
                        areaBounds |= QRect(x, y, 1, 1);
            QVERIFY2(bounds == areaBounds, qPrintable(context));
        }
    }
}

QTEST_MAIN(TestFloodFill)
#include "tst_floodfill.moc"
