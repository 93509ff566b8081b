// Exact quarter turns: every pixel's stored bits moved, in every pixel format, against a plain turn done one
// quarter at a time.
#include "ImageCompare.h"
#include "ImageFixtures.h"
#include "PixelReference.h"
#include "QuarterTurn.h"

#include <QColorSpace>
#include <QtTest>

// Compares QuarterTurn with a slow reference over many formats and sizes, then with positions
// written out by hand, and checks the metadata and the choice of angles separately.
class TestQuarterTurn : public QObject {
    Q_OBJECT

private slots:
    void turnsEveryFormat_data();
    void turnsEveryFormat();
    void turnsCounterClockwise();
    void keepsWhatDescribesTheImage();
    void quartersOfAnAngle_data();
    void quartersOfAnAngle();
};

void TestQuarterTurn::turnsEveryFormat_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("quarters");
    // Odd sizes, one-pixel lines, and one that spans several blocks with a ragged last one.
    const QSize sizes[] = { QSize(37, 23), QSize(1, 1), QSize(1, 9), QSize(9, 1), QSize(131, 70) };
    // Relies on the format values being consecutive between the two ends. Each format gets 5 sizes
    // times 3 turns, 15 rows.
    for (int f = QImage::Format_Mono; f <= QImage::Format_RGBA64_Premultiplied; ++f)
        for (const QSize &size : sizes)
            for (int quarters = 1; quarters <= 3; ++quarters)
                QTest::addRow("%d-%dx%d-%d", f, size.width(), size.height(), quarters) << f << size << quarters;
}

void TestQuarterTurn::turnsEveryFormat()
{
    QFETCH(int, format);
    QFETCH(QSize, size);
    QFETCH(int, quarters);
    // The number comes from the row's own values, so a row gets the same one when run alone.
    // Format 4, width 37 and two quarters give 4000 + 370 + 2 = 4372.
    const QImage source = ImageFixtures::randomImage(
        QImage::Format(format), size.width(), size.height(), quint32(format * 1000 + size.width() * 10 + quarters));
    const QImage turned = QuarterTurn::turned(source, quarters);
    QCOMPARE(turned.format(), source.format());
    QCOMPARE_IMAGE_BITS(turned, PixelReference::quarterTurned(source, quarters));
    // Four quarters are the image itself.
    QCOMPARE_IMAGE_BITS(QuarterTurn::turned(turned, 4 - quarters), source);
}

// Fixes the direction without the reference: one quarter moves (x, y) to (y, 1 - x) in this 2x2
// image, so red goes from (0, 0) to (0, 1).
void TestQuarterTurn::turnsCounterClockwise()
{
    // Red, green in the top row, blue below red.
    QImage image(2, 2, QImage::Format_RGB32);
    image.fill(Qt::white);
    image.setPixel(0, 0, qRgb(255, 0, 0));
    image.setPixel(1, 0, qRgb(0, 255, 0));
    image.setPixel(0, 1, qRgb(0, 0, 255));
    const QImage left = QuarterTurn::turned(image, 1);
    // The right end goes up.
    QCOMPARE(left.pixel(0, 0), qRgb(0, 255, 0));
    QCOMPARE(left.pixel(0, 1), qRgb(255, 0, 0));
    QCOMPARE(left.pixel(1, 1), qRgb(0, 0, 255));
    // Three quarters left are one quarter right, which moves (x, y) to (1 - y, x). The last check
    // asks the same of -1.
    const QImage right = QuarterTurn::turned(image, 3);
    QCOMPARE(right.pixel(1, 0), qRgb(255, 0, 0));
    QCOMPARE(right.pixel(0, 0), qRgb(0, 0, 255));
    QCOMPARE(right.pixel(1, 1), qRgb(0, 255, 0));
    QCOMPARE(QuarterTurn::turned(image, -1), right);
}

void TestQuarterTurn::keepsWhatDescribesTheImage()
{
    // An indexed image has a colour table to lose, and the unequal sides and resolutions make a
    // missing swap visible.
    QImage image = ImageFixtures::randomImage(QImage::Format_Indexed8, 5, 3, 7);
    image.setDotsPerMeterX(3000);
    image.setDotsPerMeterY(5000);
    image.setText(QStringLiteral("Author"), QStringLiteral("someone"));
    image.setColorSpace(QColorSpace::DisplayP3);
    const QImage turned = QuarterTurn::turned(image, 1);
    QCOMPARE(turned.size(), QSize(3, 5));
    QCOMPARE(turned.colorTable(), image.colorTable());
    // The old vertical axis is now horizontal, so the two resolutions change places along with the
    // sides.
    QCOMPARE(turned.dotsPerMeterX(), 5000);
    QCOMPARE(turned.dotsPerMeterY(), 3000);
    QCOMPARE(turned.text(QStringLiteral("Author")), QStringLiteral("someone"));
    QCOMPARE(turned.colorSpace(), image.colorSpace());
    // A half turn leaves each axis in its direction, so nothing is swapped.
    QCOMPARE(QuarterTurn::turned(image, 2).dotsPerMeterX(), 3000);
}

void TestQuarterTurn::quartersOfAnAngle_data()
{
    QTest::addColumn<double>("angle");
    QTest::addColumn<int>("quarters");
    QTest::newRow("90") << 90.0 << 1;
    QTest::newRow("180") << 180.0 << 2;
    QTest::newRow("270") << 270.0 << 3;
    // No turn at all keeps the painted rotation's crop, as before.
    QTest::newRow("0") << 0.0 << 0;
    QTest::newRow("360") << 360.0 << 0;
    // Nearly a quarter is not rounded to one: moving whole pixels cannot express 89.9 degrees, so
    // the answer is 0, as for 45.
    QTest::newRow("89.9") << 89.9 << 0;
    QTest::newRow("45") << 45.0 << 0;
}

void TestQuarterTurn::quartersOfAnAngle()
{
    QFETCH(double, angle);
    QFETCH(int, quarters);
    QCOMPARE(QuarterTurn::quartersOf(angle), quarters);
}

// Creates only a QCoreApplication, which is enough for QImage and needs no display. Tests added
// here cannot use widgets or QPixmap.
QTEST_GUILESS_MAIN(TestQuarterTurn)
#include "tst_quarterturn.moc"
