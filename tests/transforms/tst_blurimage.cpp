#include "BlurImage.h"
#include "EffectBlurReference.h"
#include "ImageCompare.h"
#include "PixelRows.h"
#include "RowBandProgress.h"
#include "RowBandRunner.h"
#include "TestImages.h"

#include <QtTest>

Q_DECLARE_METATYPE(QImage::Format)

namespace {

// The largest difference of any channel between the 8-bit colours of two images of one size; the pixel where
// it is found goes to `where`.
int largestDifference(const QImage &actual, const QImage &expected, QPoint *where)
{
    int largest = 0;
    for (int y = 0; y < actual.height(); ++y)
        for (int x = 0; x < actual.width(); ++x) {
            const QRgb a = actual.pixel(x, y);
            const QRgb e = expected.pixel(x, y);
            const int d = qMax(qMax(qAbs(qRed(a) - qRed(e)), qAbs(qGreen(a) - qGreen(e))),
                qMax(qAbs(qBlue(a) - qBlue(e)), qAbs(qAlpha(a) - qAlpha(e))));
            if (d > largest) {
                largest = d;
                *where = QPoint(x, y);
            }
        }
    return largest;
}

// False, saving both images and saying where, when a channel of `actual` differs from `expected` by more than
// `tolerance`.
bool within(const QImage &actual, const QImage &expected, int tolerance, QString *why)
{
    if (actual.size() != expected.size()) {
        *why = QStringLiteral("size %1x%2, expected %3x%4")
                   .arg(actual.width())
                   .arg(actual.height())
                   .arg(expected.width())
                   .arg(expected.height());
        return false;
    }
    QPoint where;
    const int largest = largestDifference(actual, expected, &where);
    if (largest <= tolerance)
        return true;
    QString name = QStringLiteral("%1-%2").arg(
        QString::fromLatin1(QTest::currentTestFunction()), QString::fromLatin1(QTest::currentDataTag()));
    name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_.-]")), QStringLiteral("_"));
    const QString base = ImageCompare::outputFolder() + QLatin1Char('/') + name;
    actual.save(base + QStringLiteral("-actual.png"));
    expected.save(base + QStringLiteral("-expected.png"));
    *why = QStringLiteral("pixel (%1, %2) is #%3, expected #%4 within %5 (images saved as %6-*.png)")
               .arg(where.x())
               .arg(where.y())
               .arg(actual.pixel(where), 8, 16, QLatin1Char('0'))
               .arg(expected.pixel(where), 8, 16, QLatin1Char('0'))
               .arg(tolerance)
               .arg(base);
    return false;
}

// Runs its bands on threads and cancels the run numbered `cancelAt` (from 0) as its bands end.
class CancellingRunner : public RowBandRunner {
public:
    explicit CancellingRunner(int cancelAt)
        : m_cancelAt(cancelAt)
    {
    }
    int runs = 0;

protected:
    bool watches() const override { return true; }
    void finished(RowBandProgress &progress) override
    {
        if (runs++ == m_cancelAt)
            progress.cancel();
    }

private:
    int m_cancelAt;
};

}

class TestBlurImage : public QObject {
    Q_OBJECT

private slots:
    // The same stored bits as the toolkit's blur effect renders, for every format at a few radii, and for the
    // radii around the effect's thresholds (1: no blur up to it; 1.6: the copy is halved from there) on odd
    // and one-pixel sizes, whose halving drops a row or column.
    void matchesTheToolkitEffect_data()
    {
        QTest::addColumn<QImage::Format>("format");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<double>("radius");
        for (QImage::Format format : TestImages::allFormats())
            for (double radius : { 1.01, 3.0, 7.5 })
                QTest::addRow("%s r%g", qPrintable(TestImages::formatTag(format)), radius)
                    << format << QSize(29, 18) << radius;
        for (QImage::Format format : { QImage::Format_ARGB32, QImage::Format_RGB32 })
            for (const QSize &size : { QSize(1, 1), QSize(1, 9), QSize(9, 1), QSize(31, 20) })
                for (double radius : { 0.5, 1.0, 1.5, 1.6, 2.2, 20.0, 100.0 })
                    QTest::addRow(
                        "%s %dx%d r%g", qPrintable(TestImages::formatTag(format)), size.width(), size.height(), radius)
                        << format << size << radius;
    }
    void matchesTheToolkitEffect()
    {
        QFETCH(QImage::Format, format);
        QFETCH(QSize, size);
        QFETCH(double, radius);
        const QImage source = TestImages::random(size, format, 7);
        const QImage expected
            = EffectBlurReference::blur(source, radius, BlurImage::margin(radius), PixelRows::resultFormat(source));
        QCOMPARE_IMAGE_BITS(BlurImage::blur(source, radius), expected);
    }

    // A cancel in any of the stages (building and filtering the rows, the columns, drawing) gives no image; a
    // run left alone gives the whole one.
    void cancelGivesNothing_data()
    {
        QTest::addColumn<int>("cancelAt");
        QTest::addColumn<bool>("expectImage");
        QTest::newRow("rows") << 0 << false;
        QTest::newRow("columns") << 1 << false;
        QTest::newRow("drawing") << 2 << false;
        QTest::newRow("none") << 3 << true;
    }
    void cancelGivesNothing()
    {
        QFETCH(int, cancelAt);
        QFETCH(bool, expectImage);
        CancellingRunner runner(cancelAt);
        const QImage source = TestImages::random(QSize(60, 40), QImage::Format_RGB32, 2);
        const QImage result = BlurImage::blur(source, 9.0, &runner);
        QCOMPARE(runner.runs, qMin(cancelAt + 1, 3));
        QCOMPARE(!result.isNull(), expectImage);
        if (expectImage)
            QCOMPARE_IMAGE_BITS(result, BlurImage::blur(source, 9.0));
    }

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
    }

    // Nothing lies beyond the border: the edge pixels go on outwards, so a uniform image stays uniform up to its
    // corners, at small and large radii, with and without alpha.
    void uniformStaysUniform_data()
    {
        QTest::addColumn<QImage::Format>("format");
        QTest::addColumn<QColor>("color");
        QTest::addColumn<double>("radius");
        const struct {
            QImage::Format format;
            QColor color;
        } cases[] = {
            { QImage::Format_RGB32, QColor(30, 140, 220) },
            { QImage::Format_RGB32, QColor(255, 255, 255) },
            { QImage::Format_ARGB32, QColor(132, 9, 33, 200) },
            { QImage::Format_ARGB32_Premultiplied, QColor(0, 0, 0, 255) },
            { QImage::Format_RGB888, QColor(250, 128, 7) },
            { QImage::Format_RGBA64, QColor(70, 200, 90, 160) },
            { QImage::Format_Indexed8, QColor(132, 9, 33) },
        };
        for (const auto &c : cases)
            for (double radius : { 1.01, 5.0, 50.0 })
                QTest::addRow("%s %s r%g", qPrintable(TestImages::formatTag(c.format)),
                    qPrintable(c.color.name(QColor::HexArgb)), radius)
                    << c.format << c.color << radius;
    }
    void uniformStaysUniform()
    {
        QFETCH(QImage::Format, format);
        QFETCH(QColor, color);
        QFETCH(double, radius);
        QImage uniform(61, 37, QImage::Format_ARGB32);
        uniform.fill(color);
        uniform = format == QImage::Format_Indexed8 ? uniform.convertToFormat(format, QVector<QRgb> { color.rgba() })
                                                    : uniform.convertToFormat(format);
        const QImage blurred = BlurImage::blur(uniform, radius);
        QCOMPARE(blurred.format(), format == QImage::Format_Indexed8 ? QImage::Format_RGB32 : format);
        QString why;
        QVERIFY2(within(blurred, uniform.convertToFormat(blurred.format()), 1, &why), qPrintable(why));
    }

    // A frame at the border keeps its colour: at the corners and along the edges nothing dark is drawn in.
    void frameKeepsItsColourAtTheBorder()
    {
        const QRgb frame = qRgb(132, 9, 33);
        QImage image(200, 120, QImage::Format_RGB32);
        image.fill(frame);
        for (int y = 60; y < image.height() - 60; ++y)
            for (int x = 60; x < image.width() - 60; ++x)
                image.setPixel(x, y, qRgb(20, 200, (x * 3) & 255));
        const QImage blurred = BlurImage::blur(image, 5.0);
        QImage expected(image.size(), QImage::Format_RGB32);
        expected.fill(frame);
        // The frame's outer part, beyond the blur's reach from the picture inside it.
        QImage outer = blurred;
        for (int y = 20; y < 100; ++y)
            for (int x = 20; x < 180; ++x)
                outer.setPixel(x, y, frame);
        QString why;
        QVERIFY2(within(outer, expected, 1, &why), qPrintable(why));
    }
};

QTEST_MAIN(TestBlurImage)
#include "tst_blurimage.moc"
