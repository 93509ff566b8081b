/*
 * Checks colour reduction from the single value up to the whole image. A table of worked values
 * runs through both the fast formula and the reference, so the later image comparisons rest on a
 * reference that has itself been checked. Images are then compared bit for bit across formats,
 * sizes and factors, and the last test splits the work into more bands than there are rows.
 */
#include "ColorReduction.h"
#include "ImageCompare.h"
#include "PixelRows.h"
#include "ReferenceTransforms.h"
#include "TestImages.h"

#include <QtTest>

#include <set>

Q_DECLARE_METATYPE(QImage::Format)

class TestColorReduction : public QObject {
    Q_OBJECT

private slots:
    // The formula as written, at the values that show its integer order.
    void reduce_data()
    {
        QTest::addColumn<int>("factor");
        QTest::addColumn<int>("v");
        QTest::addColumn<int>("expected");
        QTest::newRow("F255 keeps") << 255 << 200 << 200;
        QTest::newRow("F2 127") << 2 << 127 << 0;
        QTest::newRow("F2 128") << 2 << 128 << 127;
        QTest::newRow("F2 254") << 2 << 254 << 127;
        // The table fits v * factor / 255 * 255 / factor, cut to an integer at each division. Here
        // 255 * 2 / 255 is 2, giving 255, while 254 gives 1 and so 127: only 255 reaches the top
        // level.
        QTest::newRow("F2 255") << 2 << 255 << 255;
        QTest::newRow("F3 84") << 3 << 84 << 0;
        QTest::newRow("F3 85") << 3 << 85 << 85;
        QTest::newRow("F3 170") << 3 << 170 << 170;
        QTest::newRow("F3 254") << 3 << 254 << 170;
        // 200 * 7 / 255 is 5, and 5 * 255 / 7 is 182; dividing 255 by 7 first would give 180.
        QTest::newRow("F7 200") << 7 << 200 << 182;
    }
    void reduce()
    {
        QFETCH(int, factor);
        QFETCH(int, v);
        QFETCH(int, expected);
        QCOMPARE(ColorReduction::reduce(v, factor), expected);
        QCOMPARE(ReferenceTransforms::reduce(v, factor), expected);
    }

    void matchesReference_data()
    {
        QTest::addColumn<QImage::Format>("format");
        for (QImage::Format format : TestImages::allFormats())
            QTest::newRow(qPrintable(TestImages::formatTag(format))) << format;
    }
    void matchesReference()
    {
        QFETCH(QImage::Format, format);
        const QSize sizes[] = { QSize(1, 1), QSize(1, 6), QSize(6, 1), QSize(31, 9) };
        int seed = 0;
        for (const QSize &size : sizes) {
            const QImage source = TestImages::random(size, format, quint32(++seed));
            for (int factor : { 2, 3, 7, 100, 254, 255 }) {
                const QImage fast = ColorReduction(factor).apply(source);
                QCOMPARE(fast.format(), PixelRows::resultFormat(source));
                QCOMPARE_IMAGE_BITS(fast, ReferenceTransforms::colorReduction(source, factor));
            }
        }
    }

    // Factor 255 keeps the colours and makes every pixel opaque; factor 2 leaves the levels 0, 127 and 255.
    void factorEnds()
    {
        const QImage source = TestImages::random(QSize(64, 32), QImage::Format_ARGB32, 6);
        const QImage kept = ColorReduction(255).apply(source);
        const QImage three = ColorReduction(2).apply(source);
        // Shared by all three channels. The exact comparison below needs some channel to be 255,
        // the only value that factor 2 maps to 255, so the image must not be tiny.
        std::set<int> levels;
        for (int y = 0; y < source.height(); ++y) {
            for (int x = 0; x < source.width(); ++x) {
                QCOMPARE(kept.pixel(x, y), source.pixel(x, y) | 0xff000000u);
                const QRgb c = three.pixel(x, y);
                QCOMPARE(qAlpha(c), 255);
                levels.insert({ qRed(c), qGreen(c), qBlue(c) });
            }
        }
        QCOMPARE(levels, (std::set<int> { 0, 127, 255 }));
    }

    void fewerRowsThanBands()
    {
        const QImage source = TestImages::random(QSize(17, 2), QImage::Format_RGBA64_Premultiplied, 3);
        QImage target(source.size(), source.format());
        // A new QImage is uninitialised; zeros give a row that no band wrote a known content.
        target.fill(0);
        ColorReduction(5).run(source, &target, 6);
        QCOMPARE_IMAGE_BITS(target, ReferenceTransforms::colorReduction(source, 5));
    }
};

QTEST_GUILESS_MAIN(TestColorReduction)
#include "tst_colorreduction.moc"
