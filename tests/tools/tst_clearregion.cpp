/*
 * Holds ClearRegion::clear to the per-pixel rule of SelectionReference, over every image format, a
 * set of regions and both the inside and outside modes. The data slot adds one row per
 * combination, and Qt Test runs the test slot once for each. That slot clears two deep copies of
 * the same random image, one by each way, and compares them, finally byte by byte.
 */
#include "ClearRegion.h"
#include "ImageCompare.h"
#include "QtImage.h"
#include "SelectionReference.h"

#include <QRandomGenerator>
#include <QtTest>

namespace {

QImage randomImage(QImage::Format format, quint32 seed)
{
    QRandomGenerator random(seed);
    // 53 is no multiple of 8, so a mono line ends in a partly used byte: 6 full bytes and 5 bits.
    QImage image(53, 37, format);
    for (int y = 0; y < image.height(); ++y) {
        // Writes raw bytes, line padding included, so premultiplied formats may also hold colours
        // larger than their alpha.
        uchar *line = image.scanLine(y);
        for (int i = 0; i < image.bytesPerLine(); ++i)
            line[i] = uchar(random.bounded(256));
    }
    // A new mono image already has two colours, but a new Indexed8 image has none, so it needs the
    // second test. Its 256 entries cover every possible byte.
    if (image.colorCount() > 0 || format == QImage::Format_Indexed8) {
        QVector<QRgb> table(format == QImage::Format_Indexed8 ? 256 : 2);
        for (QRgb &color : table)
            color = random.generate();
        image.setColorTable(table);
    }
    return image;
}

}

class TestClearRegion : public QObject {
    Q_OBJECT

private slots:
    void equalsPerPixelRule_data();
    void equalsPerPixelRule();
};

void TestClearRegion::equalsPerPixelRule_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QRegion>("region");
    QTest::addColumn<bool>("outside");

    QPolygon star;
    star << QPoint(26, 2) << QPoint(40, 34) << QPoint(4, 12) << QPoint(48, 12) << QPoint(12, 34);
    // Chosen against the 53 by 37 image: the second crosses its left, right and bottom edges, the
    // star crosses itself so odd-even leaves a hole in the middle, and the last lies wholly past
    // the right edge.
    const QPair<const char *, QRegion> regions[] = {
        { "rectangle", QRegion(10, 8, 20, 15) },
        { "rectangle over the edges", QRegion(-5, 30, 80, 20) },
        { "ellipse", QRegion(QRect(3, 4, 40, 29), QRegion::Ellipse) },
        { "star, odd-even", QRegion(star, Qt::OddEvenFill) },
        { "two apart", QRegion(2, 2, 5, 5).united(QRegion(30, 20, 10, 3)) },
        { "empty", QRegion() },
        { "beyond the image", QRegion(60, -10, 10, 10) },
    };
    for (int format = QImage::Format_Mono; format < QImage::NImageFormats; ++format)
        for (const auto &region : regions)
            for (const bool outside : { false, true })
                QTest::addRow("%s %s %s", qPrintable(QtImage::formatName(QImage::Format(format))), region.first,
                    outside ? "outside" : "inside")
                    << format << region.second << outside;
}

void TestClearRegion::equalsPerPixelRule()
{
    QFETCH(int, format);
    QFETCH(QRegion, region);
    QFETCH(bool, outside);
    // Seeded by format, so all rows of one format start from the same picture.
    const QImage original = randomImage(QImage::Format(format), quint32(format));
    QImage expected = original.copy();
    // setPixelColor refuses mono and indexed pixels (with a warning per pixel): those stay as they are.
    const bool indexed = original.depth() < 8 || original.format() == QImage::Format_Indexed8;
    // When skipped, `expected` stays equal to the original, so the test demands that ClearRegion
    // leaves mono and indexed pixels alone.
    if (!indexed)
        SelectionReference::clear(expected, region, outside);
    QImage actual = original.copy();
    ClearRegion::clear(actual, region, outside);
    QCOMPARE_IMAGES(actual, expected);
    // Raw bits too: formats that ignore some bits (alpha of RGB32) must hold what setPixelColor writes.
    for (int y = 0; y < actual.height(); ++y)
        QVERIFY(
            !memcmp(actual.constScanLine(y), expected.constScanLine(y), size_t(actual.width() * actual.depth() / 8)));
}

// The Q_OBJECT class lives in this .cpp, so its moc output has to be included after it.
QTEST_MAIN(TestClearRegion)
#include "tst_clearregion.moc"
