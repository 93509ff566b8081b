/*
 * Checks that erasing an image through a painted overlay changes the right pixels to the right
 * value. Two of the tests erase one copy of a noise image with EraseLayer::erase and another with
 * Reference::erasePerPixel, then compare the copies; the third compares single pixels with fixed
 * colours. Paint in the overlay marks what to erase, and the rectangle handed to EraseLayer::erase
 * limits where.
 */
#include "EraseLayer.h"
#include "ImageCompare.h"
#include "QtToolPointEraser.h"
#include "Reference.h"

#include <QPainter>
#include <QRandomGenerator>
#include <QtTest>

namespace {

const QSize imageSize(64, 48);

// Random bytes, with runs of all-zero pixels and, where there is alpha, alpha-zero pixels that still carry
// colour: the two cases the eraser's transparency test tells apart.
QImage noiseImage(QImage::Format format)
{
    QImage image(imageSize, format);
    // The seed depends on the format alone, so a row sees the same noise on every run and a
    // failure can be repeated.
    QRandomGenerator random(int(format) * 7919 + 17);
    // Bytes per pixel, not bits: 4 for the 32-bit formats, 3 for RGB888.
    const int depth = image.depth() / 8;
    for (int y = 0; y < image.height(); ++y) {
        uchar *line = image.scanLine(y);
        for (int x = 0; x < image.width(); ++x) {
            uchar *pixel = line + x * depth;
            for (int i = 0; i < depth; ++i)
                pixel[i] = uchar(random.bounded(256));
            if ((x + y) % 5 == 0)
                memset(pixel, 0, size_t(depth));
        }
    }
    // Runs after the noise loop, which would otherwise overwrite these pixels. The write goes
    // through a 32-bit ARGB word, so it is kept to the two formats laid out that way. The row
    // wraps because the image is wider than it is high: x = 51 lands in row 51 % 48 = 3.
    if (format == QImage::Format_ARGB32 || format == QImage::Format_ARGB32_Premultiplied) {
        for (int x = 0; x < image.width(); x += 3)
            reinterpret_cast<quint32 *>(image.scanLine(x % image.height()))[x] = 0x00ff8040u;
    }
    return image;
}

// The overlay as the eraser leaves it after one segment: a point when both ends coincide, a line otherwise.
QImage strokeOverlay(const QPen &pen, bool antialiasing, const QPoint &from, const QPoint &to)
{
    QImage overlay(imageSize, QImage::Format_ARGB32);
    overlay.fill(Qt::transparent);
    QPainter painter(&overlay);
    painter.setPen(pen);
    painter.setRenderHint(QPainter::Antialiasing, antialiasing);
    if (from == to) {
        painter.drawPoints(&from, 1);
    } else {
        const QLine segment(from, to);
        painter.drawLines(&segment, 1);
    }
    return overlay;
}

QString formatTag(QImage::Format format)
{
    switch (format) {
    case QImage::Format_ARGB32:
        return QStringLiteral("ARGB32");
    case QImage::Format_ARGB32_Premultiplied:
        return QStringLiteral("ARGB32pm");
    case QImage::Format_RGB32:
        return QStringLiteral("RGB32");
    case QImage::Format_RGBA8888:
        return QStringLiteral("RGBA8888");
    case QImage::Format_RGB888:
        return QStringLiteral("RGB888");
    default:
        return QString::number(int(format));
    }
}

// Covers pixels with and without alpha, premultiplied alpha, a byte-ordered layout and three-byte
// pixels.
const QImage::Format formats[] = { QImage::Format_ARGB32, QImage::Format_ARGB32_Premultiplied, QImage::Format_RGB32,
    QImage::Format_RGBA8888, QImage::Format_RGB888 };

}

// Qt Test runs each private slot as a test, once for every row its matching _data slot adds.
// Formats and caps travel through the tables as int, which needs no metatype declaration, and are
// cast back in the test.
class TestEraseLayer : public QObject {
    Q_OBJECT

private slots:
    void segmentMatchesReference_data();
    void segmentMatchesReference();
    void onlyInsideArea_data();
    void onlyInsideArea();
    void transparentValueOfFormat_data();
    void transparentValueOfFormat();
};

// The eraser scans only the segment's area with the scan-line path; the result must be the reference's
// whole-image per-pixel pass, pixel for pixel.
void TestEraseLayer::segmentMatchesReference_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("cap");
    QTest::addColumn<bool>("antialiasing");
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("to");

    // Both segments that start off the image still cross a corner of it. "corner-out" rises 12
    // over 16 columns, so it reaches y = 0 at x = 62 and touches the image only around columns 62
    // and 63.
    const struct {
        const char *name;
        QPoint from;
        QPoint to;
    } segments[] = {
        { "diagonal", QPoint(10, 8), QPoint(50, 37) },
        { "zero-length", QPoint(31, 22), QPoint(31, 22) },
        { "outside", QPoint(-15, 30), QPoint(40, 70) },
        { "corner-out", QPoint(54, -6), QPoint(70, 6) },
    };
    const struct {
        const char *name;
        Qt::PenCapStyle cap;
    } caps[] = { { "flat", Qt::FlatCap }, { "square", Qt::SquareCap }, { "round", Qt::RoundCap } };

    // 5 formats, 3 widths, 3 caps, 2 antialiasing modes and 4 segments give 360 rows.
    for (QImage::Format format : formats)
        for (int width : { 1, 5, 20 })
            for (const auto &cap : caps)
                for (bool antialiasing : { false, true })
                    for (const auto &segment : segments)
                        QTest::addRow("%s w%d %s %s %s", qPrintable(formatTag(format)), width, cap.name,
                            antialiasing ? "aa" : "aliased", segment.name)
                            << int(format) << width << int(cap.cap) << antialiasing << segment.from << segment.to;
}

void TestEraseLayer::segmentMatchesReference()
{
    QFETCH(int, format);
    QFETCH(int, width);
    QFETCH(int, cap);
    QFETCH(bool, antialiasing);
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);

    QPen pen(QColor(0, 0, 255, 60), width, Qt::SolidLine, Qt::PenCapStyle(cap), Qt::BevelJoin);
    pen.setCosmetic(true);
    const QImage overlay = strokeOverlay(pen, antialiasing, from, to);
    const QImage original = noiseImage(QImage::Format(format));

    QImage fast = original;
    // The reference below gets no area, so if segmentArea came out too small for the pen's width
    // or cap, painted pixels outside it would survive here and the images would differ.
    EraseLayer::erase(fast, overlay, QtToolPointEraser::segmentArea(from, to, pen));
    QImage reference = original;
    Reference::erasePerPixel(reference, overlay);

    QCOMPARE_IMAGES(fast, reference);
    // Two images left untouched would also compare equal, so a segment with length must have
    // erased something.
    if (from != to)
        QVERIFY(reference != original);
}

// Paint outside the area stays where it is, also for an area reaching beyond the image.
void TestEraseLayer::onlyInsideArea_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QRect>("area");
    for (QImage::Format format : formats) {
        QTest::addRow("%s inside", qPrintable(formatTag(format))) << int(format) << QRect(10, 12, 20, 5);
        QTest::addRow("%s beyond", qPrintable(formatTag(format))) << int(format) << QRect(-8, 40, 90, 30);
    }
}

// The fast path gets paint everywhere and a limiting area; the reference gets paint in that area
// alone and no limit. They agree only if the area is honoured.
void TestEraseLayer::onlyInsideArea()
{
    QFETCH(int, format);
    QFETCH(QRect, area);
    QImage everywhere(imageSize, QImage::Format_ARGB32);
    // Alpha 1 of 255 is the faintest paint an overlay can hold, and it must still erase.
    everywhere.fill(QColor(255, 255, 255, 1));
    QImage onlyArea(imageSize, QImage::Format_ARGB32);
    onlyArea.fill(Qt::transparent);
    // The painter clips to the image: QRect(-8, 40, 90, 30) paints columns 0 to 63 of rows 40 to
    // 47. Being a temporary, it ends with this statement, before the overlay is read.
    QPainter(&onlyArea).fillRect(area, QColor(255, 255, 255, 1));

    const QImage original = noiseImage(QImage::Format(format));
    QImage fast = original;
    EraseLayer::erase(fast, everywhere, area);
    QImage reference = original;
    Reference::erasePerPixel(reference, onlyArea);
    QCOMPARE_IMAGES(fast, reference);
    QVERIFY(fast != original);
}

// What an erased pixel holds: Qt::transparent as the format stores it, opaque black without alpha.
void TestEraseLayer::transparentValueOfFormat_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QColor>("erased");
    QTest::newRow("ARGB32") << int(QImage::Format_ARGB32) << QColor(0, 0, 0, 0);
    QTest::newRow("ARGB32pm") << int(QImage::Format_ARGB32_Premultiplied) << QColor(0, 0, 0, 0);
    QTest::newRow("RGB32") << int(QImage::Format_RGB32) << QColor(0, 0, 0, 255);
    QTest::newRow("RGBA8888") << int(QImage::Format_RGBA8888) << QColor(0, 0, 0, 0);
    QTest::newRow("RGB888") << int(QImage::Format_RGB888) << QColor(0, 0, 0, 255);
}

void TestEraseLayer::transparentValueOfFormat()
{
    QFETCH(int, format);
    QFETCH(QColor, erased);
    QImage image(4, 1, QImage::Format(format));
    image.fill(QColor(200, 100, 50));
    QImage overlay(4, 1, QImage::Format_ARGB32);
    overlay.fill(Qt::transparent);
    // Black with alpha 1 differs from the transparent pixels around it in alpha alone, so alpha
    // has to decide. Pixels 0 and 2 then show that the neighbours keep their colour.
    overlay.setPixelColor(1, 0, QColor(0, 0, 0, 1));
    EraseLayer::erase(image, overlay, image.rect());
    // Erasing works in the image's own format and must not convert it.
    QCOMPARE(image.format(), QImage::Format(format));
    QCOMPARE(image.pixelColor(1, 0), erased);
    QCOMPARE(image.pixelColor(0, 0), QColor(200, 100, 50));
    QCOMPARE(image.pixelColor(2, 0), QColor(200, 100, 50));
}

QTEST_MAIN(TestEraseLayer)
#include "tst_eraselayer.moc"
