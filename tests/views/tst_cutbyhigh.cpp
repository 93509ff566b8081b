/*
 * Checks that cutting an image at a threshold of one colour component keeps the right pixels and
 * leaves their bits alone. Up keeps values at or above the threshold and Down those at or below
 * it; the rest become transparent, or black in a format without alpha. pattern() makes repeatable
 * images in many formats, and their cuts are compared with the plain one of SurfaceReference. A
 * threshold of 0, palette images and a null image are checked against results written out in the
 * tests.
 */
#include "CutByHigh.h"
#include "ImageCompare.h"
#include "PixelComponent.h"
#include "SurfaceReference.h"

#include <QRandomGenerator>
#include <QtTest>
#include <cstring>

namespace {

QImage pattern(int w, int h, QImage::Format format, bool sixteenBits)
{
    QImage image(w, h, QImage::Format_RGBA64);
    // Seeded from the size alone, so a failure can be repeated: 31 by 9 gives 31 + 153 = 184 on
    // each run, and rows of the same size start from the same random numbers.
    QRandomGenerator random(w + 17 * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            QRgba64 c = QRgba64::fromRgba64(random.generate64());
            // Going through ARGB32 leaves only colours that 8 bits per channel can hold, while the
            // 16 bit rows keep the finer steps.
            if (!sixteenBits)
                c = QRgba64::fromArgb32(c.toArgb32());
            if (x % 4 == 0)
                c = qRgba64(c.green(), c.green(), c.green(), 65535); // grey: hue 0
            // Images in formats without alpha are opaque.
            if (x % 6 == 1 || !QImage(1, 1, format).hasAlphaChannel())
                c.setAlpha(65535);
            image.setPixelColor(x, y, QColor::fromRgba64(c));
        }
    return image.convertToFormat(format);
}

// Formats where QImage::setPixelColor does not give back the pixel that pixelColor read.
bool setPixelColorLoses(QImage::Format format)
{
    return format == QImage::Format_BGR30 || format == QImage::Format_RGB30 || format == QImage::Format_Grayscale16;
}

bool samePixel(const QImage &a, int ax, int ay, const QImage &b, int bx, int by)
{
    // Only a's depth is used, so both images must share a format, and a pixel must fill whole
    // bytes. At 1 bit per pixel the length would be 0 and any two pixels would compare equal.
    const int bytes = a.depth() / 8;
    return std::memcmp(a.constScanLine(ay) + ax * bytes, b.constScanLine(by) + bx * bytes, size_t(bytes)) == 0;
}

}

class TestCutByHigh : public QObject {
    Q_OBJECT
private slots:
    void cutMatchesThePixelByPixelCut_data();
    void cutMatchesThePixelByPixelCut();
    void cutAtZero_data();
    void cutAtZero();
    void indexedImagesComeOutInRgb();
};

void TestCutByHigh::cutMatchesThePixelByPixelCut_data()
{
    QTest::addColumn<QImage>("image");
    QTest::addColumn<int>("component");
    QTest::addColumn<double>("threshold");
    // Starts at RGB32 to leave out the invalid, mono and indexed formats that come before it in
    // the enum. Cuts of mono and indexed images change format, which the format check in the test
    // would refuse; they have their own test.
    for (int f = QImage::Format_RGB32; f < QImage::NImageFormats; ++f) {
        const auto format = QImage::Format(f);
        QTest::newRow(qPrintable(QStringLiteral("format %1 lightness 0.4").arg(f)))
            << pattern(31, 9, format, false) << int(PixelComponent::Lightness) << 0.4;
        QTest::newRow(qPrintable(QStringLiteral("format %1 hue 0.5, 16 bits").arg(f)))
            << pattern(31, 9, format, true) << int(PixelComponent::Hue) << 0.5;
    }
    // A threshold that is exactly a value some pixels have: >= and <= both keep them.
    QImage exact(5, 5, QImage::Format_RGB32);
    // Red is 100 / 255, about 0.39, everywhere but in the middle pixel, which has 51 / 255 = 0.2.
    // Up at 0.2 therefore keeps all 25 pixels and Down just the middle one.
    exact.fill(QColor(100, 0, 0));
    exact.setPixel(2, 2, qRgb(51, 0, 0));
    QTest::newRow("threshold on a value") << exact << int(PixelComponent::Red) << 51 / 255.0;
    // Alpha ends at 1, so at 1.5 Up removes every pixel and Down keeps every one.
    QTest::newRow("alpha, cut everything")
        << pattern(8, 8, QImage::Format_ARGB32, false) << int(PixelComponent::Alpha) << 1.5;
}

void TestCutByHigh::cutMatchesThePixelByPixelCut()
{
    QFETCH(QImage, image);
    QFETCH(int, component);
    QFETCH(double, threshold);
    for (const bool up : { false, true }) {
        const QImage actual = CutByHigh::cut(image, component, threshold, up ? CutByHigh::Up : CutByHigh::Down);
        const QImage expected = SurfaceReference::cut(image, component, threshold, up);
        QCOMPARE(actual.format(), image.format());
        if (!setPixelColorLoses(image.format())) {
            QCOMPARE_IMAGES(actual, expected);
            continue;
        }
        // Here the plain cut changes the pixels it keeps: kept pixels must be the source's bits.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const double v = SurfaceReference::value(image.pixelColor(x, y), component);
                // The choice is made on the source pixel, with the equal case kept in both
                // directions. Removed pixels can still be taken from the reference, since the loss
                // concerns the kept ones.
                if (up ? v >= threshold : v <= threshold)
                    QVERIFY(samePixel(actual, x, y, image, x, y));
                else
                    QVERIFY(samePixel(actual, x, y, expected, x, y));
            }
    }
}

void TestCutByHigh::cutAtZero_data()
{
    QTest::addColumn<QImage::Format>("format");
    // What pixel() returns for a removed pixel: 0 where the format has alpha, opaque black where
    // it has none.
    QTest::addColumn<QRgb>("removed");
    QTest::newRow("ARGB32") << QImage::Format_ARGB32 << QRgb(0);
    QTest::newRow("RGB32: black") << QImage::Format_RGB32 << qRgb(0, 0, 0);
    QTest::newRow("RGB888: black") << QImage::Format_RGB888 << qRgb(0, 0, 0);
    QTest::newRow("A2RGB30 premultiplied") << QImage::Format_A2RGB30_Premultiplied << QRgb(0);
    QTest::newRow("RGBA64 premultiplied") << QImage::Format_RGBA64_Premultiplied << QRgb(0);
}

void TestCutByHigh::cutAtZero()
{
    QFETCH(QImage::Format, format);
    QFETCH(QRgb, removed);
    QImage image(4, 3, QImage::Format_ARGB32);
    image.fill(QColor(10, 200, 30, 255));
    image.setPixel(0, 0, qRgba(0, 0, 255, 255)); // red 0
    image.setPixel(3, 2, qRgba(0, 90, 0, 255)); // red 0
    image = image.convertToFormat(format);
    // Up at 0 keeps everything.
    const QImage up = CutByHigh::cut(image, PixelComponent::Red, 0.0, CutByHigh::Up);
    QCOMPARE_IMAGES(up, image);
    // Down at 0 keeps only the pixels whose value is 0.
    const QImage down = CutByHigh::cut(image, PixelComponent::Red, 0.0, CutByHigh::Down);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) {
            if ((x == 0 && y == 0) || (x == 3 && y == 2))
                QVERIFY(samePixel(down, x, y, image, x, y));
            else
                QCOMPARE(down.pixel(x, y), removed);
        }
}

void TestCutByHigh::indexedImagesComeOutInRgb()
{
    QImage indexed(3, 1, QImage::Format_Indexed8);
    indexed.setColorTable({ qRgb(255, 0, 0), qRgb(0, 255, 0) });
    indexed.setPixel(0, 0, 0);
    indexed.setPixel(1, 0, 1);
    indexed.setPixel(2, 0, 0);
    const QImage cut = CutByHigh::cut(indexed, PixelComponent::Red, 0.5, CutByHigh::Up);
    QCOMPARE(cut.format(), QImage::Format_RGB32);
    QCOMPARE(cut.pixel(0, 0), qRgb(255, 0, 0));
    QCOMPARE(cut.pixel(1, 0), qRgb(0, 0, 0));
    // Only the colour table changes, not the indices. One translucent entry is enough to make the
    // result ARGB32, so the removed green pixel turns transparent instead of black, and the kept
    // one must hold on to its alpha of 128.
    indexed.setColorTable({ qRgba(255, 0, 0, 128), qRgb(0, 255, 0) });
    const QImage translucent = CutByHigh::cut(indexed, PixelComponent::Red, 0.5, CutByHigh::Up);
    QCOMPARE(translucent.format(), QImage::Format_ARGB32);
    QCOMPARE(translucent.pixel(0, 0), qRgba(255, 0, 0, 128));
    QCOMPARE(translucent.pixel(1, 0), QRgb(0));
    // The pixels of this image are never set, so the test can look at the format of the result but
    // not at its colours.
    const QImage mono = QImage(9, 2, QImage::Format_Mono);
    QCOMPARE(CutByHigh::cut(mono, PixelComponent::Red, 0.0, CutByHigh::Up).format(), QImage::Format_RGB32);
    QVERIFY(CutByHigh::cut(QImage(), PixelComponent::Red, 0.0, CutByHigh::Up).isNull());
}

// The tests handle QImage and no widgets, so they run without a GUI application.
QTEST_GUILESS_MAIN(TestCutByHigh)
#include "tst_cutbyhigh.moc"
