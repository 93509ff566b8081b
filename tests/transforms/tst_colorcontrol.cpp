#include "ColorControl.h"
#include "ImageCompare.h"
#include "PixelRows.h"
#include "ReferenceTransforms.h"
#include "TestImages.h"

#include <QRandomGenerator>
#include <QtTest>

Q_DECLARE_METATYPE(QImage::Format)

namespace {

const char *const modelNames[] = { "cmyk", "hsl", "hsv", "rgb" };

// The offsets in the order the reference takes them: alpha, black, blue, cyan, green, hue, lightness,
// magenta, red, saturation, value, yellow.
struct OffsetSet {
    double values[12];

    ColorControl::Offsets offsets() const
    {
        ColorControl::Offsets o;
        o.alpha = values[0];
        o.black = values[1];
        o.blue = values[2];
        o.cyan = values[3];
        o.green = values[4];
        o.hue = values[5];
        o.lightness = values[6];
        o.magenta = values[7];
        o.red = values[8];
        o.saturation = values[9];
        o.value = values[10];
        o.yellow = values[11];
        return o;
    }
};

// Slider steps (value * 0.01) as the dialog produces them, the ends of the range among them.
OffsetSet randomOffsets(quint32 seed)
{
    QRandomGenerator random(seed);
    OffsetSet set;
    for (double &v : set.values)
        v = (int(random.bounded(201)) - 100) * 0.01;
    return set;
}

OffsetSet uniformOffsets(double v)
{
    OffsetSet set;
    for (double &value : set.values)
        value = v;
    return set;
}

}

Q_DECLARE_METATYPE(OffsetSet)

class TestColorControl : public QObject {
    Q_OBJECT

private slots:
    // Every format, every model, random slider positions and the ends of the range, odd sizes: the scan-line
    // path records the very bits the per-pixel QColor path records.
    void matchesReference_data()
    {
        QTest::addColumn<QImage::Format>("format");
        QTest::addColumn<int>("model");
        for (QImage::Format format : TestImages::allFormats())
            for (int model = 0; model < 4; ++model)
                QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(TestImages::formatTag(format), modelNames[model])))
                    << format << model;
    }
    void matchesReference()
    {
        QFETCH(QImage::Format, format);
        QFETCH(int, model);
        const QSize sizes[] = { QSize(1, 1), QSize(1, 7), QSize(7, 1), QSize(19, 9) };
        const OffsetSet sets[] = { randomOffsets(quint32(model * 100 + int(format))), uniformOffsets(1.0),
            uniformOffsets(-1.0), uniformOffsets(0.0) };
        int seed = 0;
        for (const QSize &size : sizes) {
            const QImage source = TestImages::random(size, format, quint32(++seed));
            for (const OffsetSet &set : sets) {
                const QImage fast = ColorControl(model, set.offsets()).apply(source);
                QCOMPARE(fast.format(), PixelRows::resultFormat(source));
                QCOMPARE_IMAGE_BITS(fast, ReferenceTransforms::control(source, model, set.values));
            }
        }
    }

    // A preview converts its pixels to the model once, then controls them for one set of offsets after another
    // with one control kept across models, whose tables follow the offsets one slider at a time: each time the
    // very bits of the per-pixel definition.
    void convertedOnceControlledAgain_data()
    {
        QTest::addColumn<QImage::Format>("format");
        for (QImage::Format format : TestImages::allFormats())
            QTest::newRow(qPrintable(TestImages::formatTag(format))) << format;
    }
    void convertedOnceControlledAgain()
    {
        QFETCH(QImage::Format, format);
        const OffsetSet first = randomOffsets(quint32(format) + 7);
        OffsetSet hueMoved = first;
        hueMoved.values[5] = first.values[5] == 0.25 ? -0.5 : 0.25;
        OffsetSet saturationMoved = hueMoved;
        saturationMoved.values[9] = 0.37;
        const OffsetSet sets[] = { first, hueMoved, saturationMoved, uniformOffsets(1.0), uniformOffsets(-1.0),
            uniformOffsets(0.0), first };
        ColorControl kept(ColorControl::Rgb, ColorControl::Offsets());
        std::vector<ColorControl::ModelColor> colors;
        int seed = 30;
        for (const QSize &size : { QSize(1, 1), QSize(23, 7) }) {
            const QImage source = TestImages::random(size, format, quint32(++seed));
            for (int model = 0; model < 4; ++model) {
                ColorControl::toModel(model, source, &colors);
                for (const OffsetSet &set : sets) {
                    kept.reset(model, set.offsets());
                    QImage target(source.size(), PixelRows::resultFormat(source));
                    kept.fromModel(colors, &target);
                    QCOMPARE_IMAGE_BITS(target, ReferenceTransforms::control(source, model, set.values));
                }
            }
        }
    }

    // With every slider at 0, RGB, HSL and HSV give back 8-bit images unchanged; CMYK makes every pixel opaque
    // and keeps its colour.
    void zeroOffsets_data()
    {
        QTest::addColumn<int>("model");
        for (int model = 0; model < 4; ++model)
            QTest::newRow(modelNames[model]) << model;
    }
    void zeroOffsets()
    {
        QFETCH(int, model);
        const QImage source = TestImages::random(QSize(40, 30), QImage::Format_ARGB32, 9);
        const QImage result = ColorControl(model, ColorControl::Offsets()).apply(source);
        for (int y = 0; y < source.height(); ++y) {
            for (int x = 0; x < source.width(); ++x) {
                const QRgb before = source.pixel(x, y);
                const QRgb after = result.pixel(x, y);
                if (model == ColorControl::Cmyk)
                    QCOMPARE(after, before | 0xff000000u);
                else
                    QCOMPARE(after, before);
            }
        }
    }

    // Sliders at the end of their range: red +100 fills the red channel; lightness -100 and value -100 make
    // every pixel black and keep its alpha.
    void fullRangeSliders_data()
    {
        QTest::addColumn<int>("model");
        QTest::addColumn<OffsetSet>("offsets");
        QTest::addColumn<QRgb>("mask");
        QTest::addColumn<QRgb>("expected"); // of each pixel's bits under the mask, or 0 to keep alpha only
        OffsetSet red = uniformOffsets(0.0);
        red.values[8] = 1.0;
        OffsetSet lightness = uniformOffsets(0.0);
        lightness.values[6] = -1.0;
        OffsetSet value = uniformOffsets(0.0);
        value.values[10] = -1.0;
        QTest::newRow("rgb red +100") << int(ColorControl::Rgb) << red << QRgb(0x00ff0000) << QRgb(0x00ff0000);
        QTest::newRow("hsl lightness -100") << int(ColorControl::Hsl) << lightness << QRgb(0x00ffffff) << QRgb(0);
        QTest::newRow("hsv value -100") << int(ColorControl::Hsv) << value << QRgb(0x00ffffff) << QRgb(0);
    }
    void fullRangeSliders()
    {
        QFETCH(int, model);
        QFETCH(OffsetSet, offsets);
        QFETCH(QRgb, mask);
        QFETCH(QRgb, expected);
        const QImage source = TestImages::random(QSize(33, 17), QImage::Format_ARGB32, 4);
        const QImage result = ColorControl(model, offsets.offsets()).apply(source);
        for (int y = 0; y < source.height(); ++y) {
            for (int x = 0; x < source.width(); ++x) {
                QCOMPARE(result.pixel(x, y) & mask, expected);
                QCOMPARE(qAlpha(result.pixel(x, y)), qAlpha(source.pixel(x, y)));
            }
        }
    }

    // A model outside 0 to 3 writes nothing.
    void unknownModelWritesNothing()
    {
        const QImage source = TestImages::random(QSize(9, 4), QImage::Format_ARGB32, 2);
        QImage target(source.size(), source.format());
        target.fill(0x12345678u);
        const QImage before = target.copy();
        ColorControl(4, uniformOffsets(0.5).offsets()).run(source, &target);
        QCOMPARE_IMAGE_BITS(target, before);
    }

    // More bands than rows: every row written exactly once, empty bands do nothing.
    void fewerRowsThanBands_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("bands");
        QTest::newRow("1 row, 2 bands") << QSize(13, 1) << 2;
        QTest::newRow("3 rows, 8 bands") << QSize(5, 3) << 8;
        QTest::newRow("7 rows, 3 bands") << QSize(4, 7) << 3;
    }
    void fewerRowsThanBands()
    {
        QFETCH(QSize, size);
        QFETCH(int, bands);
        const QImage source = TestImages::random(size, QImage::Format_ARGB32_Premultiplied, 8);
        const OffsetSet set = randomOffsets(5);
        QImage target(size, source.format());
        target.fill(0);
        ColorControl(ColorControl::Hsv, set.offsets()).run(source, &target, bands);
        QCOMPARE_IMAGE_BITS(target, ReferenceTransforms::control(source, ColorControl::Hsv, set.values));
    }
};

QTEST_GUILESS_MAIN(TestColorControl)
#include "tst_colorcontrol.moc"
