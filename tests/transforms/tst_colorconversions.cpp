// Colour control against QColor for every 8-bit colour, and images of 8-bit colours (which take tables of
// 8-bit results) against the colour-by-colour path. By default a spread sample of the 2^24 colours runs (all
// 256 values of every channel occur); QUILLMARK_EXHAUSTIVE=1 checks every colour, in a few seconds in a
// Release build.
#include "ColorControl.h"
#include "ImageCompare.h"
#include "PixelRows.h"
#include "ReferenceTransforms.h"
#include "RowBands.h"

#include <QAtomicInt>
#include <QColor>
#include <QMutex>
#include <QRandomGenerator>
#include <QtTest>

#include <memory>
#include <vector>

Q_DECLARE_METATYPE(QImage::Format)

namespace {

const char *const modelNames[] = { "cmyk", "hsl", "hsv", "rgb" };

const int alphas[] = { 255, 0, 1, 128, 254 };

// Slider positions: none, small and large moves both ways, the ends of the range.
const double offsetRows[][12] = {
    { 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 },
    { 0.13, -0.27, 0.41, 0.05, -0.5, 0.3, -0.12, 0.77, -0.01, 0.2, -0.33, 0.6 },
    { -0.37, 0.11, -0.8, -0.25, 0.64, -0.9, 0.45, -0.06, 0.5, -0.71, 0.18, -0.44 },
    { 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1 },
    { -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1 },
    { 0.01, 0.99, -0.99, 0.5, 0.02, 0.66, -0.5, -0.02, 0.25, 0.03, -0.75, 0.9 },
};
constexpr int offsetRowCount = int(sizeof(offsetRows) / sizeof(offsetRows[0]));

ColorControl::Offsets offsetsOf(const double v[12])
{
    ColorControl::Offsets o;
    o.alpha = v[0];
    o.black = v[1];
    o.blue = v[2];
    o.cyan = v[3];
    o.green = v[4];
    o.hue = v[5];
    o.lightness = v[6];
    o.magenta = v[7];
    o.red = v[8];
    o.saturation = v[9];
    o.value = v[10];
    o.yellow = v[11];
    return o;
}

struct Mismatch {
    QRgba64 input;
    QRgba64 fast;
    QRgba64 expected;
    int offsetRow;
};

// Checks `count` colours given by `colorAt` for one model on both processors; keeps the first mismatch.
template <typename ColorAt> int check(int model, qint64 count, ColorAt colorAt, Mismatch *first)
{
    std::vector<std::unique_ptr<ColorControl>> controls;
    for (const auto &row : offsetRows)
        controls.push_back(std::make_unique<ColorControl>(model, offsetsOf(row)));
    QAtomicInt mismatches;
    QMutex mutex;
    const int chunks = 1024;
    RowBands::run(chunks, [&](const RowBand &band) {
        for (int chunk = band.first; chunk < band.end; ++chunk) {
            for (qint64 i = count * chunk / chunks; i < count * (chunk + 1) / chunks; ++i) {
                const QRgba64 c = colorAt(i);
                const int row = int(i % offsetRowCount);
                const QRgba64 fast = controls[size_t(row)]->color(c);
                const QRgba64 expected = ReferenceTransforms::controlColor(QColor(c), model, offsetRows[row]).rgba64();
                if (quint64(fast) != quint64(expected) && mismatches.fetchAndAddRelaxed(1) == 0) {
                    QMutexLocker lock(&mutex);
                    *first = { c, fast, expected, row };
                }
            }
        }
    });
    return mismatches.loadRelaxed();
}

QString describe(const Mismatch &m)
{
    return QStringLiteral("colour %1 with offsets %2 gives %3, QColor gives %4")
        .arg(quint64(m.input), 16, 16, QLatin1Char('0'))
        .arg(m.offsetRow)
        .arg(quint64(m.fast), 16, 16, QLatin1Char('0'))
        .arg(quint64(m.expected), 16, 16, QLatin1Char('0'));
}

}

class TestColorConversions : public QObject {
    Q_OBJECT

private slots:
    void eightBitColors_data()
    {
        QTest::addColumn<int>("model");
        QTest::newRow("cmyk") << 0;
        QTest::newRow("hsl") << 1;
        QTest::newRow("hsv") << 2;
        QTest::newRow("rgb") << 3;
    }
    void eightBitColors()
    {
        QFETCH(int, model);
        const bool exhaustive = qEnvironmentVariableIntValue("QUILLMARK_EXHAUSTIVE") == 1;
        // 61 is prime to 2^24: the sample walks through all channel values in many combinations.
        const qint64 step = exhaustive ? 1 : 61;
        const qint64 count = (qint64(1) << 24) / step;
        Mismatch first {};
        const int mismatches = check(
            model, count,
            [step](qint64 i) {
                const quint32 rgb = quint32((i * step) & 0xffffff);
                const int alpha = alphas[(i * step >> 24 ^ i) % 5];
                return QRgba64::fromArgb32((quint32(alpha) << 24) | rgb);
            },
            &first);
        if (mismatches)
            QFAIL(qPrintable(QStringLiteral("%1 mismatches; %2").arg(mismatches).arg(describe(first))));
    }

    // RGB32 and ARGB32 images of 8-bit colours, both bands at work: every pixel as the checked colour-by-colour
    // path gives it, read and written as pixelColor and setPixelColor do for these formats.
    void eightBitImages_data()
    {
        QTest::addColumn<int>("model");
        QTest::addColumn<QImage::Format>("format");
        for (int model = 0; model < 4; ++model) {
            const char *name = modelNames[model];
            QTest::newRow(qPrintable(QStringLiteral("%1 rgb32").arg(name))) << model << QImage::Format_RGB32;
            QTest::newRow(qPrintable(QStringLiteral("%1 argb32").arg(name))) << model << QImage::Format_ARGB32;
        }
    }
    void eightBitImages()
    {
        QFETCH(int, model);
        QFETCH(QImage::Format, format);
        const bool exhaustive = qEnvironmentVariableIntValue("QUILLMARK_EXHAUSTIVE") == 1;
        const qint64 step = exhaustive ? 1 : 61;
        const qint64 count = (qint64(1) << 24) / step;
        const int width = 4096;
        QImage source(width, int((count + width - 1) / width), format);
        for (qint64 i = 0; i < qint64(source.width()) * source.height(); ++i) {
            const quint32 rgb = quint32((i % count * step) & 0xffffff);
            const quint32 alpha = quint32(alphas[(i * 7) % 5]);
            reinterpret_cast<QRgb *>(source.scanLine(int(i / width)))[i % width] = (alpha << 24) | rgb;
        }
        for (int row = 0; row < offsetRowCount; ++row) {
            const ColorControl control(model, offsetsOf(offsetRows[row]));
            QImage fast(source.size(), format);
            control.run(source, &fast);
            QImage expected(source.size(), format);
            std::vector<QRgba64> colors(static_cast<size_t>(width));
            for (int y = 0; y < source.height(); ++y) {
                PixelRows::readRgba64(source, y, 0, width, colors.data());
                for (QRgba64 &c : colors)
                    c = control.color(c);
                PixelRows::writeRgba64(&expected, y, 0, width, colors.data());
            }
            QCOMPARE_IMAGE_BITS(fast, expected);
        }
    }

    // Premultiplied and 16-bit images give colours with any 16-bit components.
    void sixteenBitColors_data() { eightBitColors_data(); }
    void sixteenBitColors()
    {
        QFETCH(int, model);
        const qint64 count = qEnvironmentVariableIntValue("QUILLMARK_EXHAUSTIVE") == 1 ? 1 << 24 : 1 << 17;
        Mismatch first {};
        const int mismatches = check(
            model, count,
            [](qint64 i) {
                // A counter-based generator, so that both processors draw without sharing state.
                quint64 z = quint64(i) * 0x9e3779b97f4a7c15ull + 0x632be59bd9b4e019ull;
                z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
                z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
                return QRgba64::fromRgba64(z ^ (z >> 31));
            },
            &first);
        if (mismatches)
            QFAIL(qPrintable(QStringLiteral("%1 mismatches; %2").arg(mismatches).arg(describe(first))));
    }
};

QTEST_GUILESS_MAIN(TestColorConversions)
#include "tst_colorconversions.moc"
