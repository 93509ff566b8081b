/*
 * Checks the PixelRows row readers and writers against QImage's own pixelColor and setPixelColor,
 * and the format chosen for results. Most tests run once per format from TestImages::allFormats(),
 * on seeded random images of several small shapes. Reads are compared colour by colour; writes go
 * into copies of one start image, which are then compared as a whole with copies filled through
 * setPixelColor. The last test covers images with a colour table, which are expected to become
 * RGB32 or ARGB32 depending on whether the table holds alpha.
 */
#include "ImageCompare.h"
#include "PixelRows.h"
#include "TestImages.h"

#include <QColor>
#include <QRandomGenerator>
#include <QtTest>

#include <vector>

Q_DECLARE_METATYPE(QImage::Format)

namespace {

// Widths of 1 make every partial offset below collapse to 0 with a count of 1; 37 leaves room for
// a start and a length that are not multiples of a machine word.
const QSize sizes[] = { QSize(1, 1), QSize(1, 9), QSize(9, 1), QSize(37, 5) };

// 16-bit colours as QColor can hold them: any values, with alpha often 0 or full, and the 8-bit steps.
std::vector<QRgba64> randomColors(int count, quint32 seed)
{
    // A fixed seed gives the same colours in each run, so a failure can be repeated.
    QRandomGenerator random(seed);
    std::vector<QRgba64> colors;
    for (int i = 0; i < count; ++i) {
        const quint64 bits = random.generate64();
        QRgba64 c = QRgba64::fromRgba64(bits);
        // Of six equally likely draws, one clears alpha, two make it full, one takes the 8-bit
        // steps and two keep the random bits as they are.
        switch (random.bounded(6)) {
        case 0:
            c.setAlpha(0);
            break;
        case 1:
        case 2:
            c.setAlpha(65535);
            break;
        case 3:
            // Widening 8-bit channels to 16 bits gives values that convert back to 8 bits without
            // rounding.
            c = QRgba64::fromArgb32(quint32(bits));
            break;
        default:
            break;
        }
        colors.push_back(c);
    }
    return colors;
}

void addFormatRows()
{
    QTest::addColumn<QImage::Format>("format");
    for (QImage::Format format : TestImages::allFormats())
        QTest::newRow(qPrintable(TestImages::formatTag(format))) << format;
}

}

class TestPixelRows : public QObject {
    Q_OBJECT

private slots:
    void readsAsPixelColor_data() { addFormatRows(); }
    void readsAsPixelColor()
    {
        QFETCH(QImage::Format, format);
        for (const QSize &size : sizes) {
            const QImage image = TestImages::random(size, format, quint32(size.width() * 31 + size.height()));
            std::vector<QRgba64> row(size_t(size.width()));
            std::vector<QRgb> row8(size_t(size.width()));
            for (int y = 0; y < size.height(); ++y) {
                // From an offset, as the noise reduction reads single pixels and partial rows.
                const int x0 = size.width() / 3;
                // For width 37 this starts at column 12 and reads 25 pixels, up to the last
                // column.
                const int count = size.width() - x0;
                PixelRows::readRgba64(image, y, x0, count, row.data());
                if (PixelRows::readsEightBit(format))
                    PixelRows::readArgb32(image, y, x0, count, row8.data());
                for (int i = 0; i < count; ++i) {
                    const QRgba64 expected = image.pixelColor(x0 + i, y).rgba64();
                    // Compared as whole 64-bit values, so a difference in the lowest bit of one
                    // channel, alpha included, fails.
                    QCOMPARE(quint64(row[size_t(i)]), quint64(expected));
                    QCOMPARE(quint64(PixelRows::pixelRgba64(image, x0 + i, y)), quint64(expected));
                    if (PixelRows::readsEightBit(format))
                        QCOMPARE(quint64(QRgba64::fromArgb32(row8[size_t(i)])), quint64(expected));
                }
            }
        }
    }

    // Every stored bit as setPixelColor leaves it, also where a format drops alpha, premultiplies or keeps
    // fewer bits; only the written part of the row changes.
    void writesAsSetPixelColor_data() { addFormatRows(); }
    void writesAsSetPixelColor()
    {
        QFETCH(QImage::Format, format);
        for (const QSize &size : sizes) {
            const QImage start = TestImages::random(size, format, 77);
            // Deep copies of one random start, so a pixel outside the written range that gets
            // touched differs from the expected image.
            QImage fast = start.copy();
            QImage fast8 = start.copy();
            QImage expected = start.copy();
            QImage expected8 = start.copy();
            const int x0 = size.width() / 4;
            // Leaves the last column unwritten where there is room: width 37 writes columns 9 to
            // 35, width 9 writes 2 to 7, and width 1 writes its only column.
            const int count = size.width() - x0 - (size.width() > 2 ? 1 : 0);
            PixelRows::prepareTarget(&fast);
            PixelRows::prepareTarget(&fast8);
            for (int y = 0; y < size.height(); ++y) {
                const std::vector<QRgba64> colors = randomColors(count, quint32(y * 7 + size.width()));
                std::vector<QRgb> colors8;
                // Rounding to 8 bits happens once, before both paths, so the comparison is about
                // storing the colour and not about this conversion.
                for (const QRgba64 &c : colors)
                    colors8.push_back(c.toArgb32());
                PixelRows::writeRgba64(&fast, y, x0, count, colors.data());
                PixelRows::writeArgb32(&fast8, y, x0, count, colors8.data());
                // For these formats the expected images stay equal to the start, so the comparison
                // after the loop demands that the writers leave the stored bits alone.
                if (format == QImage::Format_Mono || format == QImage::Format_MonoLSB
                    || format == QImage::Format_Indexed8)
                    continue; // setPixelColor refuses these formats and warns.
                for (int i = 0; i < count; ++i) {
                    expected.setPixelColor(x0 + i, y, QColor(colors[size_t(i)]));
                    expected8.setPixelColor(x0 + i, y, QColor::fromRgba(colors8[size_t(i)]));
                }
            }
            QCOMPARE_IMAGE_BITS(fast, expected);
            QCOMPARE_IMAGE_BITS(fast8, expected8);
        }
    }

    // Mono and indexed images become 32-bit with the very colours pixelColor reads from them.
    void resultFormatOfIndexedImages_data()
    {
        QTest::addColumn<QImage>("source");
        QTest::addColumn<QImage::Format>("expected");
        QImage opaque(5, 3, QImage::Format_Indexed8);
        opaque.setColorTable({ qRgb(10, 20, 30), qRgb(200, 100, 0) });
        opaque.fill(1);
        QImage translucent = TestImages::random(QSize(6, 4), QImage::Format_Indexed8, 3);
        // One translucent table entry is what makes ARGB32 the expected format here.
        translucent.setColor(0, qRgba(1, 2, 3, 4));
        QImage mono(9, 2, QImage::Format_Mono);
        mono.setColorTable({ qRgb(0, 0, 0), qRgb(255, 255, 255) });
        mono.fill(1);
        QTest::newRow("indexed opaque") << opaque << QImage::Format_RGB32;
        QTest::newRow("indexed with alpha") << translucent << QImage::Format_ARGB32;
        QTest::newRow("mono") << mono << QImage::Format_RGB32;
        QImage monoLsb(11, 3, QImage::Format_MonoLSB);
        monoLsb.setColorTable({ qRgba(40, 50, 60, 70), qRgb(255, 0, 0) });
        // A checkerboard of both indices, 11 pixels wide so that a row runs over a byte boundary,
        // reads the translucent entry as well as the opaque one.
        for (int y = 0; y < monoLsb.height(); ++y)
            for (int x = 0; x < monoLsb.width(); ++x)
                monoLsb.setPixel(x, y, uint((x + y) % 2));
        QTest::newRow("mono lsb with alpha") << monoLsb << QImage::Format_ARGB32;
        QTest::newRow("rgb16 kept") << TestImages::random(QSize(2, 2), QImage::Format_RGB16, 1) << QImage::Format_RGB16;
    }
    void resultFormatOfIndexedImages()
    {
        QFETCH(QImage, source);
        QFETCH(QImage::Format, expected);
        QCOMPARE(PixelRows::resultFormat(source), expected);
        const QImage converted = source.convertToFormat(expected);
        for (int y = 0; y < source.height(); ++y)
            for (int x = 0; x < source.width(); ++x)
                QCOMPARE(source.pixelColor(x, y), converted.pixelColor(x, y));
    }
};

// QImage works without a window system, so a core application is enough.
QTEST_GUILESS_MAIN(TestPixelRows)
#include "tst_pixelrows.moc"
