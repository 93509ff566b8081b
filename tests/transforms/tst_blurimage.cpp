#include "BlurImage.h"
#include "TestImages.h"

#include <QtTest>

Q_DECLARE_METATYPE(QImage::Format)

class TestBlurImage : public QObject {
    Q_OBJECT

private slots:
    // Size kept; the format kept, or 32-bit for mono and indexed images.
    void sizeAndFormat_data()
    {
        QTest::addColumn<QImage::Format>("format");
        QTest::addColumn<QImage::Format>("expected");
        QTest::newRow("ARGB32") << QImage::Format_ARGB32 << QImage::Format_ARGB32;
        QTest::newRow("RGB32") << QImage::Format_RGB32 << QImage::Format_RGB32;
        QTest::newRow("RGB888") << QImage::Format_RGB888 << QImage::Format_RGB888;
        QTest::newRow("RGBA64pm") << QImage::Format_RGBA64_Premultiplied << QImage::Format_RGBA64_Premultiplied;
        QTest::newRow("Indexed8") << QImage::Format_Indexed8 << QImage::Format_ARGB32;
        QTest::newRow("Mono") << QImage::Format_Mono << QImage::Format_ARGB32;
    }
    void sizeAndFormat()
    {
        QFETCH(QImage::Format, format);
        QFETCH(QImage::Format, expected);
        for (const QSize &size : { QSize(1, 1), QSize(1, 30), QSize(45, 17) }) {
            const QImage result = BlurImage::blur(TestImages::random(size, format, 3), 5.0);
            QCOMPARE(result.size(), size);
            QCOMPARE(result.format(), expected);
        }
    }

    // A small white square on black spreads, the more the larger the radius; the interior of a uniform opaque
    // image keeps its colour (nearly: see below).
    void spreadGrowsWithRadius()
    {
        QImage dot(41, 41, QImage::Format_ARGB32);
        dot.fill(Qt::black);
        for (int y = 18; y <= 22; ++y)
            for (int x = 18; x <= 22; ++x)
                dot.setPixel(x, y, qRgb(255, 255, 255));
        int previousPeak = 256;
        int previousReach = 0;
        for (double radius : { 1.01, 5.0, 12.0 }) {
            const QImage result = BlurImage::blur(dot, radius);
            const int peak = qRed(result.pixel(20, 20));
            int reach = 0;
            while (reach < 18 && qRed(result.pixel(23 + reach, 20)) > 0)
                ++reach;
            QVERIFY2(peak < previousPeak, qPrintable(QStringLiteral("radius %1 peak %2").arg(radius).arg(peak)));
            QVERIFY2(reach > previousReach, qPrintable(QStringLiteral("radius %1 reach %2").arg(radius).arg(reach)));
            previousPeak = peak;
            previousReach = reach;
        }
        QImage uniform(80, 60, QImage::Format_ARGB32);
        uniform.fill(qRgb(30, 140, 220));
        // The toolkit's exponential blur draws the transparent surroundings in a little even far inside.
        const QRgb inside = BlurImage::blur(uniform, 5.0).pixel(40, 30);
        QVERIFY(qAlpha(inside) >= 250);
        QVERIFY(qAbs(qRed(inside) - 30) <= 1 && qAbs(qGreen(inside) - 140) <= 1 && qAbs(qBlue(inside) - 220) <= 1);
    }
};

QTEST_MAIN(TestBlurImage)
#include "tst_blurimage.moc"
