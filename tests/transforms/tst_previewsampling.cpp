/*
 * Holds sampled previews to the pictures drawn from fully processed images. Each test slot has a
 * _data partner that Qt Test runs first to fill its table, and the slot then runs once for each
 * row. The main test takes two paths from one random source: the operation on the whole image, and
 * the operation on only the pixels PreviewSampling picks. Both results go through viewerPicture,
 * which draws them over the same patterned device, and the bits must agree. The other tests pin
 * down the fitted rectangle and the sampled coordinates on which that comparison depends.
 */
#include "ColorControl.h"
#include "ColorReduction.h"
#include "CombineImages.h"
#include "ImageCompare.h"
#include "PixelRows.h"
#include "PreviewSampling.h"
#include "TestImages.h"

#include <QPainter>
#include <QtTest>

#include <functional>

// Lets Qt Test keep a QImage::Format in a data column and QFETCH read it back by type.
Q_DECLARE_METATYPE(QImage::Format)

namespace {

// The values index operationNames, and the data function counts them with a literal 4 in its loop
// and in its modulo. A new operation needs a name at the same position and both counts raised.
enum Operation { Control, Reduction, CombineApplied, CombinePreview };
const char *const operationNames[] = { "control", "reduction", "combine", "combine preview" };

// Mostly opaque, so that runs of opaque pixels occur, on which QPainter rounds otherwise.
QImage secondImage(const QSize &size)
{
    // QSize division rounds, so 333x177 gives a second image of 168x90, while a 1x1 image gets one
    // of 2x2, larger than itself. The condition below is zero only where x and y are equal modulo
    // 10, so each row has runs of nine pixels forced opaque between pixels that keep their alpha.
    QImage second = TestImages::random(size / 2 + QSize(1, 1), QImage::Format_ARGB32, 99);
    for (int y = 0; y < second.height(); ++y)
        for (int x = 0; x < second.width(); ++x)
            if ((x * 7 + y * 3) % 10)
                second.setPixel(x, y, second.pixel(x, y) | 0xff000000u);
    return second;
}

// The second image is read only by the two combine cases, so callers may pass a null one for
// Control and Reduction.
QImage applyOperation(int operation, const QImage &image, const QImage &second)
{
    ColorControl::Offsets offsets;
    offsets.hue = 0.3;
    offsets.saturation = -0.2;
    offsets.value = 0.1;
    offsets.alpha = -0.25;
    switch (operation) {
    case Control:
        return ColorControl(ColorControl::Hsv, offsets).apply(image);
    case Reduction:
        return ColorReduction(7).apply(image);
    case CombineApplied:
        return CombineImages::combine(image, second, 0.4);
    default:
        return CombineImages::preview(image, second, 0.4);
    }
}

// The viewer's picture of an image on a device that already shows something.
QImage viewerPicture(const QSize &viewer, QImage::Format deviceFormat, const QImage &image)
{
    // A new QImage has undefined contents, so every pixel is set before painting. The opaque
    // blocks of 7x5 in two colours make a wrong blend or a shifted translucent pixel show up in
    // the comparison.
    QImage device(viewer, deviceFormat);
    for (int y = 0; y < viewer.height(); ++y)
        for (int x = 0; x < viewer.width(); ++x)
            device.setPixel(x, y, ((x / 7 + y / 5) % 2) ? 0xff9a6b30u : 0xff2040c0u);
    QPainter painter(&device);
    PreviewSampling::drawFitted(&painter, viewer, image);
    return device;
}

}

class TestPreviewSampling : public QObject {
    Q_OBJECT

private slots:
    void fittedRect_data()
    {
        QTest::addColumn<QSize>("viewer");
        QTest::addColumn<QSize>("image");
        QTest::addColumn<QRect>("expected");
        // The height is 192 * 700 / 1000 = 134.4, cut to 134, which leaves (192 - 134) / 2 = 29
        // above.
        QTest::newRow("wide image, tall viewer: full width, centred vertically")
            << QSize(192, 192) << QSize(1000, 700) << QRect(0, 29, 192, 134);
        // The width 333 * 480 / 1777 = 89.95 is cut to 89, not rounded to 90.
        QTest::newRow("tall image, wide viewer: full height, centred horizontally")
            << QSize(640, 480) << QSize(333, 1777) << QRect(275, 0, 89, 480);
        QTest::newRow("same aspect") << QSize(200, 100) << QSize(40, 20) << QRect(0, 0, 200, 100);
        // Pins the rounding of the centring: 41 spare columns put the left edge at 21, whereas the
        // 551 spare columns of the tall image above put it at 275.
        QTest::newRow("even sides") << QSize(101, 60) << QSize(10, 10) << QRect(21, 0, 60, 60);
        QTest::newRow("too thin to show") << QSize(192, 192) << QSize(1, 500) << QRect(95, 0, 0, 192);
        // An empty side on either size gives a null rectangle, unlike the thin image above, which
        // keeps its position and height with a width of 0.
        QTest::newRow("empty image") << QSize(192, 192) << QSize(0, 5) << QRect();
        QTest::newRow("empty viewer") << QSize(0, 192) << QSize(5, 5) << QRect();
    }
    void fittedRect()
    {
        QFETCH(QSize, viewer);
        QFETCH(QSize, image);
        QFETCH(QRect, expected);
        QCOMPARE(PreviewSampling::fittedRect(viewer, image), expected);
    }

    // The claim the previews rest on: applying a point operation to the sampled pixels and drawing the small
    // result gives the very picture of drawing the full result, for every format, scaling down and up, on
    // both device formats, with translucent pixels blended over what the device shows.
    void sampledThenAppliedEqualsAppliedThenScaled_data()
    {
        QTest::addColumn<QImage::Format>("format");
        QTest::addColumn<QSize>("image");
        QTest::addColumn<QSize>("viewer");
        QTest::addColumn<QImage::Format>("device");
        QTest::addColumn<int>("operation");
        const QSize images[]
            = { QSize(1, 1), QSize(1, 40), QSize(40, 1), QSize(7, 3), QSize(333, 177), QSize(173, 333), QSize(61, 59) };
        const QSize viewers[] = { QSize(192, 192), QSize(300, 177), QSize(97, 250), QSize(35, 20) };
        const QImage::Format devices[] = { QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied };
        auto add
            = [](QImage::Format format, const QSize &image, const QSize &viewer, QImage::Format device, int operation) {
                  QTest::newRow(qPrintable(QStringLiteral("%1 %2 %3x%4 in %5x%6 on %7")
                                               .arg(operationNames[operation], TestImages::formatTag(format))
                                               .arg(image.width())
                                               .arg(image.height())
                                               .arg(viewer.width())
                                               .arg(viewer.height())
                                               .arg(TestImages::formatTag(device))))
                      << format << image << viewer << device << operation;
              };
        // Every format meets every operation once, at one enlarging size. The device alternates
        // with the operation: Control and CombineApplied draw on RGB32, the other two on
        // premultiplied ARGB32.
        for (QImage::Format format : TestImages::allFormats())
            for (int operation = 0; operation < 4; ++operation)
                add(format, QSize(173, 101), QSize(640, 480), devices[operation % 2], operation);
        // The operation is derived from the sizes instead of looped over, which keeps this at 5 *
        // 7 * 4 * 2 = 280 rows. For example, 333x177 in 192x192 gives (333 + 192) % 4 = 1,
        // Reduction.
        for (QImage::Format format : { QImage::Format_RGB32, QImage::Format_ARGB32, QImage::Format_ARGB32_Premultiplied,
                 QImage::Format_RGBA64, QImage::Format_RGB16 })
            for (const QSize &image : images)
                for (const QSize &viewer : viewers)
                    for (QImage::Format device : devices)
                        add(format, image, viewer, device, (image.width() + viewer.height()) % 4);
        // Thirteen bits of column: coordinates of a photo-sized width.
        add(QImage::Format_ARGB32, QSize(6000, 40), QSize(1000, 700), QImage::Format_RGB32, Reduction);
        // The same for rows: 40x5000 fits into 300x999 as 7x999, about five source rows to each
        // drawn one.
        add(QImage::Format_RGB32, QSize(40, 5000), QSize(300, 999), QImage::Format_ARGB32_Premultiplied, Control);
    }
    void sampledThenAppliedEqualsAppliedThenScaled()
    {
        QFETCH(QImage::Format, format);
        QFETCH(QSize, image);
        QFETCH(QSize, viewer);
        QFETCH(QImage::Format, device);
        QFETCH(int, operation);
        const QImage source = TestImages::random(image, format, 17);
        const QImage second = secondImage(image);
        const QImage full = applyOperation(operation, source, second);

        // Built with the format of the result, not of the source, because the result is what gets
        // drawn and an operation may change the format.
        const PreviewSampling sampling(image, full.format(), viewer, device);
        QVERIFY(sampling.matches(image, full.format(), viewer, device));
        QCOMPARE(sampling.rect(), PreviewSampling::fittedRect(viewer, image));
        QImage small;
        // Combining needs matching pixels from two images of different sizes, so it takes both in
        // full along with the sampling. The other operations look at one image and can simply run
        // on the sampled pixels.
        if (operation == CombineApplied || operation == CombinePreview)
            small = CombineImages::sampled(source, second, 0.4, operation == CombineApplied, sampling);
        else
            small = applyOperation(operation, sampling.sample(source), QImage());
        // Happens for 40x1 in a 35x20 viewer, where the height 35 / 40 is cut to 0.
        if (sampling.rect().isEmpty())
            QVERIFY(small.isNull()); // too thin to show: neither picture draws anything
        else
            QCOMPARE(small.size(), sampling.rect().size());
        // Only the small image is converted, so the comparison also requires that viewerForm
        // leaves the drawn picture unchanged.
        small = PreviewSampling::viewerForm(small);
        QCOMPARE_IMAGE_BITS(viewerPicture(viewer, device, small), viewerPicture(viewer, device, full));
    }

    // Samples are the stored pixels of the image at the sampled places, also for sub-byte formats.
    void samplesStoredPixels_data()
    {
        QTest::addColumn<QImage::Format>("format");
        for (QImage::Format format : TestImages::allFormats())
            QTest::newRow(qPrintable(TestImages::formatTag(format))) << format;
    }
    void samplesStoredPixels()
    {
        QFETCH(QImage::Format, format);
        const QImage image = TestImages::random(QSize(45, 31), format, 5);
        // Fits 45x31 into 100x30 as 43x30, so some columns and a row are skipped and a plain copy
        // would not pass.
        const PreviewSampling sampling(image.size(), format, QSize(100, 30));
        const QImage sampled = sampling.sample(image);
        QCOMPARE(sampled.format(), format);
        QCOMPARE(sampled.colorTable(), image.colorTable());
        // The lists are indexed from the corner of the sampled image and hold source coordinates.
        for (int j = 0; j < sampled.height(); ++j)
            for (int i = 0; i < sampled.width(); ++i)
                QCOMPARE(sampled.pixelColor(i, j), image.pixelColor(sampling.columns()[i], sampling.rows()[j]));
    }
};

QTEST_MAIN(TestPreviewSampling)
#include "tst_previewsampling.moc"
