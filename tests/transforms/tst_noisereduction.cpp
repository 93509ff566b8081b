#include "ImageCompare.h"
#include "NoiseReduction.h"
#include "PixelRows.h"
#include "ReferenceTransforms.h"
#include "TestImages.h"

#include <QColor>
#include <QtTest>

#include <utility>

Q_DECLARE_METATYPE(QImage::Format)

namespace {

// An image from rows of ARGB32 values.
QImage imageOf(const QVector<QVector<QRgb>> &rows)
{
    QImage image(rows.first().size(), rows.size(), QImage::Format_ARGB32);
    for (int y = 0; y < rows.size(); ++y)
        for (int x = 0; x < rows[y].size(); ++x)
            image.setPixel(x, y, rows[y][x]);
    return image;
}

// A grey of the given lightness.
QRgb grey(int l) { return qRgb(l, l, l); }

// Random opaque colours, nearly all different, of only `levels` lightness values, so that most windows choose
// among ties and a wrong choice shows as a different colour.
QImage fewLightnesses(const QSize &size, int levels, quint32 seed)
{
    static const int lightnesses[] = { 60, 128, 190 };
    QImage image(size, QImage::Format_RGB32);
    quint32 z = seed;
    auto next = [&z](int bound) {
        z = z * 1664525u + 1013904223u;
        return int((z >> 8) % quint32(bound));
    };
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            const int l = lightnesses[next(levels)];
            const int spread = next(qMin(l, 255 - l) + 1);
            int c[3] = { l + spread, l - spread + next(2 * spread + 1), l - spread };
            std::swap(c[0], c[next(3)]);
            std::swap(c[1], c[1 + next(2)]);
            image.setPixel(x, y, qRgb(c[0], c[1], c[2]));
        }
    }
    return image;
}

}

class TestNoiseReduction : public QObject {
    Q_OBJECT

private slots:
    // The key of the ordering, against QColor: a spread sample of the 8-bit colours (all of them with
    // QUILLMARK_EXHAUSTIVE=1) and 16-bit colours as premultiplied and 16-bit formats give them.
    void lightnessAsQColor()
    {
        const bool exhaustive = qEnvironmentVariableIntValue("QUILLMARK_EXHAUSTIVE") == 1;
        for (quint32 rgb = 0; rgb < (1u << 24); rgb += exhaustive ? 1 : 31) {
            const QColor c = QColor::fromRgb(rgb);
            if (NoiseReduction::lightness(c.rgba64()) != c.lightness())
                QFAIL(qPrintable(QStringLiteral("colour %1").arg(rgb, 6, 16)));
        }
        quint64 z = 1;
        for (int i = 0; i < 200000; ++i) {
            z = z * 6364136223846793005ull + 1442695040888963407ull;
            const QRgba64 c = QRgba64::fromRgba64(z);
            QCOMPARE(NoiseReduction::lightness(c), QColor(c).lightness());
        }
    }

    // Random images in every format, odd sizes, radii around and beyond the image size: the sliding
    // histograms choose exactly the pixel of the plain selection over each window.
    void matchesReference_data()
    {
        QTest::addColumn<QImage::Format>("format");
        for (QImage::Format format : TestImages::allFormats())
            QTest::newRow(qPrintable(TestImages::formatTag(format))) << format;
    }
    void matchesReference()
    {
        QFETCH(QImage::Format, format);
        const QSize sizes[] = { QSize(1, 1), QSize(1, 9), QSize(9, 1), QSize(2, 2), QSize(17, 13) };
        int seed = 0;
        for (const QSize &size : sizes) {
            const QImage source = TestImages::random(size, format, quint32(++seed));
            for (int radius : { 0, 1, 2, 3, 7, 20 }) {
                const QImage fast = NoiseReduction(radius).apply(source);
                QCOMPARE(fast.format(), PixelRows::resultFormat(source));
                QCOMPARE_IMAGE_BITS(fast, ReferenceTransforms::noise(source, radius));
            }
        }
    }

    // Few lightness values, so ties decide nearly every window: interiors wide enough for several groups of
    // neighbouring windows, the narrowest ones and ones just too narrow for them, and windows wide enough to
    // count ties by blocks of columns.
    void tiesMatchReference_data()
    {
        QTest::addColumn<int>("levels");
        QTest::addColumn<int>("radius");
        for (int levels : { 1, 2, 3 })
            for (int radius : { 1, 2, 3, 40 })
                QTest::newRow(qPrintable(QStringLiteral("%1 levels, radius %2").arg(levels).arg(radius)))
                    << levels << radius;
    }
    void tiesMatchReference()
    {
        QFETCH(int, levels);
        QFETCH(int, radius);
        const QSize sizes[] = { QSize(37, 11), QSize(12, 5), QSize(11, 6), QSize(20, 4), QSize(150, 7) };
        quint32 seed = quint32(levels * 100 + radius);
        for (const QSize &size : sizes) {
            const QImage source = fewLightnesses(size, levels, ++seed);
            QCOMPARE_IMAGE_BITS(NoiseReduction(radius).apply(source), ReferenceTransforms::noise(source, radius));
        }
    }

    // Histograms wider than one byte per column once a window has more than 255 rows.
    void tallWindows()
    {
        const QImage source = TestImages::random(QSize(3, 300), QImage::Format_RGB32, 11);
        QCOMPARE_IMAGE_BITS(NoiseReduction(150).apply(source), ReferenceTransforms::noise(source, 150));
    }

    // Equal lightness is ordered by column, then by row: in the 2×2 corner window of a 3×3 image of one
    // lightness, index 2 is the top pixel of the second column (row order would give the left pixel of the
    // second row).
    void tiesByColumnThenRow()
    {
        const QRgb a = qRgb(200, 0, 0), b = qRgb(0, 200, 0), c = qRgb(0, 0, 200), d = qRgb(100, 100, 100);
        QCOMPARE(QColor(a).lightness(), QColor(d).lightness());
        const QImage source = imageOf({ { a, b, a }, { c, d, c }, { a, b, a } });
        const QImage result = NoiseReduction(1).apply(source);
        QCOMPARE(result.pixel(0, 0), b);
        QCOMPARE_IMAGES(result, ReferenceTransforms::noise(source, 1));
    }

    // Windows at work: a lone white pixel vanishes; the 2×2 corner window takes index 2 (the
    // brighter middle one) and 2×3 edge windows index 3.
    void windowIndex_data()
    {
        QTest::addColumn<QImage>("source");
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<QRgb>("expected");
        QTest::newRow("lone white pixel") << imageOf(
            { { grey(0), grey(0), grey(0) }, { grey(0), grey(255), grey(0) }, { grey(0), grey(0), grey(0) } })
                                          << QPoint(1, 1) << grey(0);
        QTest::newRow("corner 2x2") << imageOf({ { grey(10), grey(40) }, { grey(30), grey(20) } }) << QPoint(0, 0)
                                    << grey(30);
        QTest::newRow("edge 3x2") << imageOf({ { grey(60), grey(10), grey(50) }, { grey(20), grey(40), grey(30) } })
                                  << QPoint(1, 0) << grey(40);
        QTest::newRow("edge 2x3") << imageOf({ { grey(60), grey(10) }, { grey(50), grey(20) }, { grey(40), grey(30) } })
                                  << QPoint(0, 1) << grey(40);
    }
    void windowIndex()
    {
        QFETCH(QImage, source);
        QFETCH(QPoint, at);
        QFETCH(QRgb, expected);
        QCOMPARE(NoiseReduction(1).apply(source).pixel(at), expected);
    }

    // A uniform image is unchanged by any radius, the worst case for tie handling.
    void uniformImageUnchanged_data()
    {
        QTest::addColumn<int>("radius");
        for (int radius : { 1, 2, 10, 100 })
            QTest::newRow(qPrintable(QString::number(radius))) << radius;
    }
    void uniformImageUnchanged()
    {
        QFETCH(int, radius);
        QImage source(61, 47, QImage::Format_ARGB32_Premultiplied);
        source.fill(qRgba(10, 60, 90, 128));
        QCOMPARE_IMAGE_BITS(NoiseReduction(radius).apply(source), source);
    }

    // A radius at least the image's size makes every window the whole image: one colour everywhere.
    void radiusBeyondImage()
    {
        const QImage source = TestImages::random(QSize(12, 9), QImage::Format_ARGB32, 21);
        const QImage result = NoiseReduction(100).apply(source);
        const QRgb first = result.pixel(0, 0);
        for (int y = 0; y < result.height(); ++y)
            for (int x = 0; x < result.width(); ++x)
                QCOMPARE(result.pixel(x, y), first);
        QCOMPARE_IMAGES(result, ReferenceTransforms::noise(source, 100));
    }

    // Alpha plays no part in the order, and a transparent pixel that wins moves with its alpha.
    void transparentPixelWins()
    {
        const QRgb clear = qRgba(90, 90, 90, 0);
        const QImage source = imageOf(
            { { grey(10), grey(200), grey(20) }, { grey(220), clear, grey(30) }, { grey(240), grey(250), grey(5) } });
        const QImage result = NoiseReduction(1).apply(source);
        QCOMPARE(result.pixel(1, 1), clear);
    }

    void fewerRowsThanBands()
    {
        const QImage source = TestImages::random(QSize(23, 3), QImage::Format_RGB888, 4);
        QImage target(source.size(), source.format());
        target.fill(0);
        NoiseReduction(2).run(source, &target, 8);
        QCOMPARE_IMAGE_BITS(target, ReferenceTransforms::noise(source, 2));
    }
};

QTEST_GUILESS_MAIN(TestNoiseReduction)
#include "tst_noisereduction.moc"
