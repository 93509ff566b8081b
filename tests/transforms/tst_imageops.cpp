// The pixel work of the geometry, format and channel transforms: each fast line-by-line path against the
// toolkit's own operation (what the transforms are defined by) and against a plain per-pixel reference,
// over every pixel format, random colours with random alpha, odd and one-pixel-wide sizes.
#include "ImageChannels.h"
#include "ImageFixtures.h"
#include "ImageGeometry.h"
#include "PixelCompare.h"
#include "PixelReference.h"
#include "RowBandProgress.h"
#include "RowBandRunner.h"
#include "RowBands.h"

#include <QtTest>
#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>

namespace {

// Width 37 leaves a one-bit row ending inside a byte: four full bytes and five bits of a fifth.
// The one-pixel sizes leave no neighbour to swap with along a side, and 6x4 has no middle row or
// column, unlike 37x5.
const QSize shapes[] = { QSize(37, 5), QSize(1, 1), QSize(1, 9), QSize(9, 1), QSize(6, 4) };

QString sizeTag(const QSize &size) { return QStringLiteral("%1x%2").arg(size.width()).arg(size.height()); }

// Calls add once for each pair of format and shape, so each caller decides how many rows a pair
// yields and which further columns they fill. The loop starts at Format_Mono to skip
// Format_Invalid, and it stops at Format_RGBA64_Premultiplied; formats the toolkit lists after
// that one are left to the tests that loop to lastFormat. Columns have to be added before this is
// called, since add creates rows.
void addFormatsAndShapes(const std::function<void(const QByteArray &, QImage::Format, const QSize &)> &add)
{
    for (int f = QImage::Format_Mono; f <= QImage::Format_RGBA64_Premultiplied; ++f)
        for (const QSize &size : shapes)
            add(ImageFixtures::formatTag(QImage::Format(f)) + "-" + sizeTag(size).toLatin1(), QImage::Format(f), size);
}

// The last argument depends on format and size alone, so a row of test data gets the same number
// on each run. For Format_ARGB32, which is 5, at 37x5 it is 5 * 1009 + 37 * 31 + 5 = 6197.
QImage randomOf(QImage::Format format, const QSize &size)
{
    return ImageFixtures::randomImage(format, size.width(), size.height(),
        quint32(format) * 1009u + quint32(size.width()) * 31u + quint32(size.height()));
}

// Random pixels with metadata besides: resolution, an offset and a text.
QImage describedRandomOf(QImage::Format format, const QSize &size)
{
    QImage image = randomOf(format, size);
    // The two resolutions differ, as do the two parts of the offset, so a transform that swaps x
    // and y or copies one into both shows up in metadataOf.
    image.setDotsPerMeterX(2835);
    image.setDotsPerMeterY(1181);
    image.setOffset(QPoint(7, -3));
    image.setText(QStringLiteral("Author"), QStringLiteral("Quillmark tests"));
    return image;
}

// What describes an image besides its pixels, as one text to compare.
QString metadataOf(const QImage &image)
{
    // Reads back what describedRandomOf sets, plus the pixel ratio and the number of colours. Only
    // the count of the colour table goes in, not its entries, so a test that cares about the
    // entries must compare the tables itself.
    return QStringLiteral("%1 %2 dpm, offset %3 %4, dpr %5, text \"%6\", %7 colours")
        .arg(image.dotsPerMeterX())
        .arg(image.dotsPerMeterY())
        .arg(image.offset().x())
        .arg(image.offset().y())
        .arg(image.devicePixelRatio())
        .arg(image.text(QStringLiteral("Author")))
        .arg(image.colorCount());
}

// Runs the bands on threads of their own and waits for them, as the progress window's runner does.
class ThreadedRunner : public RowBandRunner {
protected:
    bool watches() const override { return true; }
};

// Every format the toolkit has, mono to the last.
const int lastFormat = QImage::NImageFormats - 1;

}

// Qt Test runs each private slot as a test, once for each row made by the slot of the same name
// ending in _data. QFETCH finds its column by the variable's name and type, so both sides must
// change together. The class has no members, and each test builds its own images, so no test
// depends on another having run.
class TestImageOps : public QObject {
    Q_OBJECT

private slots:
    // Each pair of format and shape gives two rows, one inverting the colours only and one
    // inverting alpha too: 27 formats, 5 shapes and 2 modes make 270 rows.
    void inversion_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("withAlpha");
        addFormatsAndShapes([](const QByteArray &tag, QImage::Format format, const QSize &size) {
            QTest::newRow(tag + "-rgb") << int(format) << size << false;
            QTest::newRow(tag + "-rgba") << int(format) << size << true;
        });
    }

    // Checks one result in up to three ways: against the per-pixel reference for every format,
    // against the toolkit where the two are meant to agree, and by inverting it a second time to
    // get the source back.
    void inversion()
    {
        QFETCH(int, format);
        QFETCH(QSize, size);
        QFETCH(bool, withAlpha);
        const QImage source = randomOf(QImage::Format(format), size);
        const QImage::InvertMode mode = withAlpha ? QImage::InvertRgba : QImage::InvertRgb;
        const QImage fast = ImageChannels::inverted(source, mode);
        QCOMPARE_PIXELS(fast, PixelReference::inverted(source, mode));
        // The toolkit inverts indices rather than colours, and writes alpha into RGBX64: mended there.
        if (!ImageChannels::isIndexed(source.format()) && (source.hasAlphaChannel() || !withAlpha)) {
            // invertPixels changes the image in place. Working on a copy, which detaches when
            // written to, keeps source intact for the comparison after a second inversion.
            QImage toolkit = source;
            toolkit.invertPixels(mode);
            QCOMPARE_PIXELS(fast, toolkit);
        }
        // Premultiplied pixels lose precision on the way through unpremultiplied form; the others come back.
        if (QImage::toPixelFormat(source.format()).premultiplied() != QPixelFormat::Premultiplied)
            QCOMPARE_PIXELS(ImageChannels::inverted(fast, mode), source);
    }

    void indexedInversionKeepsIndicesAndInvertsTable()
    {
        QImage image(3, 1, QImage::Format_Indexed8);
        image.setColorTable({ qRgb(255, 0, 0), qRgb(0, 255, 0), qRgba(10, 20, 30, 40) });
        // For an indexed image setPixel takes an index into the colour table, not a colour, so the
        // three pixels use entries 0, 1 and 2. pixel() below goes the other way and returns the
        // colour from the table.
        for (int x = 0; x < 3; ++x)
            image.setPixel(x, 0, uint(x));
        const QImage inverted = ImageChannels::inverted(image, QImage::InvertRgba);
        QCOMPARE(inverted.format(), QImage::Format_Indexed8);
        // qRgb makes an opaque colour, so with InvertRgba its alpha goes from 255 to 0: red (255,
        // 0, 0, 255) becomes (0, 255, 255, 0).
        QCOMPARE(inverted.pixel(0, 0), qRgba(0, 255, 255, 0));
        QCOMPARE(inverted.pixel(1, 0), qRgba(255, 0, 255, 0));
        // The entry with partial alpha shows that all four parts are subtracted from 255: 10, 20,
        // 30, 40 give 245, 235, 225, 215.
        QCOMPARE(inverted.pixel(2, 0), qRgba(245, 235, 225, 215));
    }

    void channelSwap_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<QSize>("size");
        addFormatsAndShapes([](const QByteArray &tag, QImage::Format format, const QSize &size) {
            QTest::newRow(tag) << int(format) << size;
        });
    }

    // Unlike inversion, no format is left out of the comparison with the toolkit here: both
    // references have to agree with the fast path for indexed and alpha formats as well.
    void channelSwap()
    {
        QFETCH(int, format);
        QFETCH(QSize, size);
        const QImage source = randomOf(QImage::Format(format), size);
        const QImage fast = ImageChannels::rgbSwapped(source);
        QCOMPARE_PIXELS(fast, source.rgbSwapped());
        QCOMPARE_PIXELS(fast, PixelReference::rgbSwapped(source));
    }

    void mirror_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("horizontal");
        QTest::addColumn<bool>("vertical");
        addFormatsAndShapes([](const QByteArray &tag, QImage::Format format, const QSize &size) {
            QTest::newRow(tag + "-h") << int(format) << size << true << false;
            QTest::newRow(tag + "-v") << int(format) << size << false << true;
            QTest::newRow(tag + "-hv") << int(format) << size << true << true;
        });
    }

    // The one-bit formats are the hard case for a horizontal mirror. At width 37 pixel 0 goes to
    // column 36, which is the fifth bit of the fifth byte, so reversing whole bytes is not enough
    // and the bits have to be shifted too.
    void mirror()
    {
        QFETCH(int, format);
        QFETCH(QSize, size);
        QFETCH(bool, horizontal);
        QFETCH(bool, vertical);
        const QImage source = randomOf(QImage::Format(format), size);
        const QImage fast = ImageGeometry::mirrored(source, horizontal, vertical);
        QCOMPARE_PIXELS(fast, source.mirrored(horizontal, vertical));
        QCOMPARE_PIXELS(fast, PixelReference::mirrored(source, horizontal, vertical));
    }

    void copyOfRectangle_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<QRect>("rect");
        for (int f = QImage::Format_Mono; f <= QImage::Format_RGBA64_Premultiplied; ++f) {
            const QByteArray tag = ImageFixtures::formatTag(QImage::Format(f));
            // Starts at column 3, inside a byte for one-bit formats, so a copy of whole bytes
            // would be three pixels off. The rectangle stops before column 32, short of the right
            // edge.
            QTest::newRow(tag + "-inner") << f << QRect(3, 1, 29, 3);
            QTest::newRow(tag + "-whole") << f << QRect(0, 0, 37, 5);
            // The last pixel of the last row, where reading one pixel or one line too far would
            // leave the image.
            QTest::newRow(tag + "-corner-pixel") << f << QRect(36, 4, 1, 1);
        }
    }

    void copyOfRectangle()
    {
        QFETCH(int, format);
        QFETCH(QRect, rect);
        // The size is fixed because the rectangles in the data are chosen for it: "whole" and
        // "corner-pixel" both end exactly at 37x5.
        const QImage source = randomOf(QImage::Format(format), QSize(37, 5));
        QCOMPARE_PIXELS(ImageGeometry::copied(source, rect), source.copy(rect));
    }

    void trimRectangle_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QVector<int>>("margins");
        QTest::addColumn<QRect>("expected");
        // This row fixes the order of the margins as left, right, top, bottom: x is 10, y is 30,
        // the width is 200 - 10 - 20 = 170 and the height is 100 - 30 - 40 = 30.
        QTest::newRow("200x100") << QSize(200, 100) << QVector<int> { 10, 20, 30, 40 } << QRect(10, 30, 170, 30);
        QTest::newRow("nothing") << QSize(5, 5) << QVector<int> { 0, 0, 0, 0 } << QRect(0, 0, 5, 5);
        QTest::newRow("one pixel left") << QSize(5, 5) << QVector<int> { 2, 2, 4, 0 } << QRect(2, 4, 1, 1);
        // 5 - 3 - 2 leaves a width of 0. The expected value is the default QRect, so an empty
        // rectangle that still has its corner at x = 3 would not compare equal.
        QTest::newRow("width used up") << QSize(5, 5) << QVector<int> { 3, 2, 0, 0 } << QRect();
        QTest::newRow("height overtaken") << QSize(5, 5) << QVector<int> { 0, 0, 9, 0 } << QRect();
        // The two margins add up to 4294967294, which wraps to -2 in 32 bits and would turn the
        // width into 5 + 2 = 7. The sum has to be made in a wider type, or avoided, for the result
        // to be empty.
        QTest::newRow("margins overflow int")
            << QSize(5, 5) << QVector<int> { 2147483647, 2147483647, 0, 0 } << QRect();
    }

    void trimRectangle()
    {
        QFETCH(QSize, size);
        QFETCH(QVector<int>, margins);
        QFETCH(QRect, expected);
        const QRect rect = ImageGeometry::trimRect(size, margins[0], margins[1], margins[2], margins[3]);
        QCOMPARE(rect, expected);
    }

    // Resizing is exactly the toolkit's scaling of the whole image, run on a thread: for every format, up and
    // down, odd sizes, up to the longest side the toolkit paints (and beyond it for mono and indexed images,
    // which the toolkit scales without painting).
    void resizeIsTheToolkitsScaling_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<QSize>("from");
        QTest::addColumn<QSize>("to");
        // Covers growing and shrinking, one pixel stretched and a whole image reduced to one, one
        // side growing while the other shrinks, an unchanged size, and each side in turn at
        // exactly scaledSideLimit, the last length for which the toolkit's result is the measure
        // in every format.
        const QPair<QSize, QSize> sizes[] = { { QSize(37, 5), QSize(101, 13) }, { QSize(37, 5), QSize(12, 2) },
            { QSize(1, 1), QSize(9, 7) }, { QSize(9, 7), QSize(1, 1) }, { QSize(131, 67), QSize(67, 131) },
            { QSize(6, 4), QSize(6, 4) }, { QSize(7, 3), QSize(ImageGeometry::scaledSideLimit, 2) },
            { QSize(2, 7), QSize(3, ImageGeometry::scaledSideLimit) } };
        for (int f = QImage::Format_Mono; f <= lastFormat; ++f) {
            for (const auto &size : sizes)
                QTest::newRow(ImageFixtures::formatTag(QImage::Format(f)) + "-" + sizeTag(size.first).toLatin1()
                    + "-to-" + sizeTag(size.second).toLatin1())
                    << f << size.first << size.second;
        }
        for (QImage::Format f : { QImage::Format_Mono, QImage::Format_MonoLSB, QImage::Format_Indexed8 })
            QTest::newRow(ImageFixtures::formatTag(f) + "-beyond-the-painted-side")
                << int(f) << QSize(5, 3) << QSize(ImageGeometry::scaledSideLimit + 9, 2);
    }

    void resizeIsTheToolkitsScaling()
    {
        QFETCH(int, format);
        QFETCH(QSize, from);
        QFETCH(QSize, to);
        const QImage source = describedRandomOf(QImage::Format(format), from);
        // FastTransformation picks source pixels without blending them, and IgnoreAspectRatio
        // makes the result exactly the size asked for.
        const QImage expected = source.scaled(to, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        ThreadedRunner runner;
        const QImage resized = ImageGeometry::resized(source, to, &runner);
        QCOMPARE(resized.size(), to);
        QCOMPARE_PIXELS(resized, expected);
        // Compared with the toolkit's result rather than with the source, so whatever metadata
        // scaling drops must be dropped here as well.
        QCOMPARE(metadataOf(resized), metadataOf(expected));
        // The same resize without a runner, so that the default way of running gives the same
        // pixels as the threaded one.
        QCOMPARE_PIXELS(ImageGeometry::resized(source, to), expected);
    }

    // Beyond the longest side the toolkit paints, it leaves the rest of its result black: there every result
    // pixel is an unchanged copy of the source pixel under its centre, in bands.
    void resizeBeyondThePaintedSide_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<QSize>("from");
        QTest::addColumn<QSize>("to");
        // One past the limit, so every target size below has a side the toolkit does not paint in
        // full. The 40003-wide source is itself past the limit and is shrunk to a width that still
        // is.
        const int beyond = ImageGeometry::scaledSideLimit + 1;
        // 6 to 32769 puts some centres exactly on the border between two source pixels.
        const QPair<QSize, QSize> sizes[] = { { QSize(7, 3), QSize(beyond, 3) }, { QSize(3, 5), QSize(2, beyond + 9) },
            { QSize(40003, 2), QSize(beyond + 17, 1) }, { QSize(6, 2), QSize(beyond + 1, 2) },
            { QSize(2, 6), QSize(1, beyond + 1) } };
        // Starts after the mono and indexed formats, which the toolkit scales at these lengths
        // too. The test also needs pixels of whole bytes: for a one-bit format depth() / 8 would
        // be 0, and memcmp would then compare nothing.
        for (int f = QImage::Format_RGB32; f <= lastFormat; ++f)
            for (const auto &size : sizes)
                QTest::newRow(ImageFixtures::formatTag(QImage::Format(f)) + "-" + sizeTag(size.first).toLatin1()
                    + "-to-" + sizeTag(size.second).toLatin1())
                    << f << size.first << size.second;
    }

    void resizeBeyondThePaintedSide()
    {
        QFETCH(int, format);
        QFETCH(QSize, from);
        QFETCH(QSize, to);
        const QImage source = describedRandomOf(QImage::Format(format), from);
        ThreadedRunner runner;
        const QImage resized = ImageGeometry::resized(source, to, &runner);
        QCOMPARE(resized.size(), to);
        // Has to hold before the loop below, which uses the source's bytes per pixel to step
        // through both images.
        QCOMPARE(resized.format(), source.format());
        const int bytes = source.depth() / 8;
        for (int y = 0; y < to.height(); ++y) {
            const int sourceY = int(std::floor((y + 0.5) * from.height() / to.height()));
            for (int x = 0; x < to.width(); ++x) {
                // Multiplying before dividing keeps a centre on a border exact. From 6 to 32769, x
                // = 5461 gives 5461.5 * 6 = 32769, divided by 32769 exactly 1, so floor picks
                // source pixel 1, the one right of the border.
                const int sourceX = int(std::floor((x + 0.5) * from.width() / to.width()));
                // Compares raw bytes, so unused bits and colour hidden under alpha 0 have to be
                // carried over as well. The first difference ends the test, which keeps a wrong
                // image from printing a message for each pixel.
                if (std::memcmp(resized.constScanLine(y) + x * bytes, source.constScanLine(sourceY) + sourceX * bytes,
                        size_t(bytes))
                    != 0)
                    QFAIL(qPrintable(QStringLiteral("pixel (%1, %2) is not source pixel (%3, %4)")
                                         .arg(x)
                                         .arg(y)
                                         .arg(sourceX)
                                         .arg(sourceY)));
            }
        }
        // What the toolkit's scaling keeps, and no offset.
        QImage kept = source.scaled(QSize(2, 2), Qt::IgnoreAspectRatio, Qt::FastTransformation);
        // The 2x2 image serves only for its metadata. Its size does not matter, since metadataOf
        // leaves width and height out.
        QCOMPARE(metadataOf(resized), metadataOf(kept));
    }

    // Conversion in pieces of rows is exactly the toolkit's conversion of the whole image, from every format to
    // every format, over several pieces and bands and one pixel.
    void conversionIsTheToolkitsWholeConversion_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QSize>("size");
        // The two loops include pairs where both formats are the same, so a conversion with
        // nothing to do is held to the toolkit's result too.
        for (int from = QImage::Format_Mono; from <= lastFormat; ++from)
            for (int to = QImage::Format_Mono; to <= lastFormat; ++to)
                for (const QSize &size : { QSize(37, 151), QSize(1, 1) })
                    QTest::newRow(ImageFixtures::formatTag(QImage::Format(from)) + "-to-"
                        + ImageFixtures::formatTag(QImage::Format(to)) + "-" + sizeTag(size).toLatin1())
                        << from << to << size;
    }

    void conversionIsTheToolkitsWholeConversion()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QSize, size);
        const QImage source = describedRandomOf(QImage::Format(from), size);
        const QImage expected = source.convertToFormat(QImage::Format(to));
        ThreadedRunner runner;
        const QImage converted = ImageChannels::converted(source, QImage::Format(to), &runner);
        QCOMPARE_PIXELS(converted, expected);
        QCOMPARE(metadataOf(converted), metadataOf(expected));
        // metadataOf has compared only the number of colours. The table belongs to the whole
        // image, so however the rows are divided, its entries must come out the same and in the
        // same order as in one conversion.
        if (ImageChannels::isIndexed(expected.format()))
            QCOMPARE(converted.colorTable(), expected.colorTable());
    }

    void rotation_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<double>("angle");
        // Fewer and smaller shapes than elsewhere, because each is turned by eight angles in each
        // of 27 formats, which already makes 864 rows.
        const QSize rotationShapes[] = { QSize(37, 23), QSize(1, 1), QSize(1, 9), QSize(3, 4) };
        for (int f = QImage::Format_Mono; f <= QImage::Format_RGBA64_Premultiplied; ++f)
            for (const QSize &size : rotationShapes)
                for (double angle : { 0.0, 33.0, 45.0, 90.0, 135.5, 180.0, 270.0, 359.9 })
                    QTest::newRow(ImageFixtures::formatTag(QImage::Format(f)) + "-" + sizeTag(size).toLatin1() + "-"
                        + QByteArray::number(angle))
                        << f << size << angle;
        // Large enough for several bands and several painted pieces per band.
        for (QImage::Format f : { QImage::Format_RGB32, QImage::Format_ARGB32, QImage::Format_ARGB32_Premultiplied })
            for (double angle : { 0.0, 10.0, 33.0, 90.0, 200.5 })
                QTest::newRow(ImageFixtures::formatTag(f) + "-300x211-" + QByteArray::number(angle))
                    << int(f) << QSize(300, 211) << angle;
    }

    void rotation()
    {
        QFETCH(int, format);
        QFETCH(QSize, size);
        QFETCH(double, angle);
        const QImage source = randomOf(QImage::Format(format), size);
        ImageGeometry::RotateOutcome outcome;
        const QImage fast = ImageGeometry::rotated(source, angle, nullptr, &outcome);
        const QImage reference = PixelReference::rotated(source, angle);
        // Random pixels can all equal the background, above all in a 1x1 image, so the expected
        // outcome is taken from the reference: a null image there means that nothing is left.
        QCOMPARE(outcome, reference.isNull() ? ImageGeometry::NothingLeft : ImageGeometry::Rotated);
        QCOMPARE_PIXELS(fast, reference);
    }

    void rotationTurnsCounterClockwise()
    {
        QImage image(2, 1, QImage::Format_RGB32);
        image.setPixel(0, 0, qRgb(255, 0, 0));
        image.setPixel(1, 0, qRgb(0, 0, 255));
        const QImage turned = ImageGeometry::rotated(image, 90.0);
        // The 2x1 image must come back as exactly 1x2, with no background left around it. Two
        // different colours are needed, since the size alone is the same for a turn in either
        // direction.
        QCOMPARE(turned.size(), QSize(1, 2));
        // The right end goes up.
        QCOMPARE(turned.pixel(0, 0), qRgb(0, 0, 255));
        QCOMPARE(turned.pixel(0, 1), qRgb(255, 0, 0));
    }

    void rotationOfZeroDegreesGivesTheImageBack()
    {
        const QImage photo = ImageFixtures::photo(101, 51);
        QCOMPARE_PIXELS(ImageGeometry::rotated(photo, 0.0), photo);
    }

    // The side is the square root of width² + height² with the fraction cut off: 3x4 gives 5, 1x1
    // gives 1 from 1.41, and 2x2 gives 2 from 2.83, where rounding would give 3. For 46341x46341
    // the sum is 4294976562, just past 32 bits, and its root is 65536.07.
    void rotationSquareIsTheTruncatedDiagonal_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<qint64>("side");
        QTest::newRow("3x4") << QSize(3, 4) << qint64(5);
        QTest::newRow("1x1") << QSize(1, 1) << qint64(1);
        QTest::newRow("2x2") << QSize(2, 2) << qint64(2);
        // Squares beyond 32 bits.
        QTest::newRow("46341x46341") << QSize(46341, 46341) << qint64(65536);
        // The largest width an int holds. Its square plus 1 still fits in a signed 64-bit integer,
        // and the extra 1 is too small to raise the truncated root.
        QTest::newRow("widest") << QSize(2147483647, 1) << qint64(2147483647);
    }

    void rotationSquareIsTheTruncatedDiagonal()
    {
        QFETCH(QSize, size);
        QFETCH(qint64, side);
        QCOMPARE(ImageGeometry::rotationSide(size), side);
    }

    void rotationWithNothingLeft_data()
    {
        QTest::addColumn<QImage>("image");
        QImage transparent(20, 10, QImage::Format_ARGB32);
        transparent.fill(Qt::transparent);
        // RGB32 has no alpha, so its background cannot be transparent. Opaque black pixels count
        // as background there, and an image made only of them leaves nothing, like the transparent
        // one.
        QImage black(20, 10, QImage::Format_RGB32);
        black.fill(Qt::black);
        QTest::newRow("transparent") << transparent;
        QTest::newRow("opaque black") << black;
    }

    void rotationWithNothingLeft()
    {
        QFETCH(QImage, image);
        // Preset to the opposite value, so the check below passes only if rotated writes the
        // outcome itself.
        ImageGeometry::RotateOutcome outcome = ImageGeometry::Rotated;
        QVERIFY(ImageGeometry::rotated(image, 30.0, nullptr, &outcome).isNull());
        QCOMPARE(outcome, ImageGeometry::NothingLeft);
    }

    void rotationOfIndexedImagesWorksIn32Bits()
    {
        QImage image(4, 3, QImage::Format_Indexed8);
        // Neither colour is black, so no edge of the turned image can be mistaken for background
        // and trimmed away.
        image.setColorTable({ qRgb(200, 10, 10), qRgb(10, 200, 10) });
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 4; ++x)
                image.setPixel(x, y, uint((x + y) % 2));
        const QImage turned = ImageGeometry::rotated(image, 180.0);
        QCOMPARE(turned.format(), QImage::Format_RGB32);
        QCOMPARE(turned.size(), QSize(4, 3));
        // A half turn sends (x, y) to (3 - x, 2 - y). Corner (0, 0) shows source (3, 2), whose
        // index is 5 % 2 = 1, and (3, 0) shows source (0, 2) with index 0, so the two checks
        // expect different colours.
        QCOMPARE(turned.pixel(0, 0), image.pixel(3, 2));
        QCOMPARE(turned.pixel(3, 0), image.pixel(0, 2));
    }

    void contentScan_data()
    {
        QTest::addColumn<int>("format");
        // Starts at RGB32 because setPixelColor, which the test uses to place its dots, does not
        // work on mono and indexed images.
        for (int f = QImage::Format_RGB32; f <= QImage::Format_RGBA64_Premultiplied; ++f)
            QTest::newRow(ImageFixtures::formatTag(QImage::Format(f))) << f;
    }

    // Sparse content on the background, including pixels whose bytes differ from the background's but whose
    // colour does not (an alpha-0 pixel carrying colour in ARGB32 reads as a different colour, one with
    // stray bits in an RGB32 pad byte does not).
    void contentScan()
    {
        QFETCH(int, format);
        const QColor background = ImageGeometry::rotationBackground(QImage::Format(format));
        QImage image(40, 30, QImage::Format(format));
        image.fill(Qt::transparent);
        const QImage dots = ImageFixtures::randomImage(QImage::Format(format), 3, 1, quint32(format));
        image.setPixelColor(7, 5, dots.pixelColor(0, 0));
        image.setPixelColor(33, 21, dots.pixelColor(1, 0));
        image.setPixelColor(12, 26, dots.pixelColor(2, 0));
        if (format == QImage::Format_RGB32)
            reinterpret_cast<quint32 *>(image.scanLine(28))[39] = 0x12000000u;
        // With dots that all differ from the background, the box runs from column 7 to 33 and from
        // row 5 to 26. In RGB32 the pixel at (39, 28) differs only in its pad byte; counting it
        // would stretch the box to that pixel.
        QCOMPARE(ImageGeometry::contentRect(image, image.rect(), background),
            PixelReference::contentRect(image, background));
        // Columns 10 to 34 shut out the dot at column 7 and keep those at 12 and 33, so a scan
        // that strays outside the area gives too wide a box.
        const QRect area(10, 0, 25, 30);
        // contentRect answers in the coordinates of the whole image, while the reference sees only
        // the copied part and counts from its corner. Moving its answer by the area's corner makes
        // them comparable: column 2 of the copy is column 12 of the image.
        QCOMPARE(ImageGeometry::contentRect(image, area, background),
            PixelReference::contentRect(image.copy(area), background).translated(area.topLeft()));
    }

    void bandsCoverEveryRowOnce_data()
    {
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("bands");
        // Three rows cannot fill eight bands, so at least five bands are empty and must visit
        // nothing.
        QTest::newRow("fewer rows than bands") << 3 << 8;
        QTest::newRow("one row") << 1 << RowBands::defaultBandCount() + 1;
        QTest::newRow("no rows") << 0 << 4;
        QTest::newRow("uneven") << 1001 << 7;
    }

    void bandsCoverEveryRowOnce()
    {
        QFETCH(int, height);
        QFETCH(int, bands);
        // The counters are atomic because bands may run on different threads. The extra element
        // keeps the array from being empty when there are no rows.
        std::unique_ptr<std::atomic<int>[]> visits(new std::atomic<int>[size_t(height) + 1]);
        for (int i = 0; i <= height; ++i)
            visits[size_t(i)] = 0;
        const bool done = RowBandRunner::plain()->run(
            height,
            [&visits](const RowBand &band, RowBandProgress &progress) {
                for (int y = band.first; y < band.end; ++y) {
                    // Counts visits instead of setting a flag, so a row in two bands shows as 2
                    // and a missed one as 0.
                    ++visits[size_t(y)];
                    progress.rowDone();
                }
            },
            bands);
        QVERIFY(done);
        for (int y = 0; y < height; ++y)
            QCOMPARE(visits[size_t(y)].load(), 1);
        // The split itself: contiguous, in order, covering 0 to height.
        const std::vector<RowBand> split = RowBands::split(height, bands);
        // The number of bands is exact even with fewer rows than bands. It is checked first
        // because front() and back() need at least one band.
        QCOMPARE(int(split.size()), bands);
        QCOMPARE(split.front().first, 0);
        QCOMPARE(split.back().end, height);
        for (size_t i = 1; i < split.size(); ++i)
            QCOMPARE(split[i].first, split[i - 1].end);
    }
};

// Supplies main(), which creates the application object and runs the slots. The moc output is
// included below because the Q_OBJECT class is declared in this source file, not in a header.
QTEST_MAIN(TestImageOps)
#include "tst_imageops.moc"
