#include "ImageCompare.h"
#include "QtApplication.h"
#include "QtWidgetImage.h"
#include "Reference.h"
#include "TransparencyGrid.h"

#include <QPainter>
#include <QtTest>

// The canvas on a screen with two device pixels per widget pixel (the process runs at a scale factor of 2).
namespace {
constexpr int ratio = 2;

// Distinct pixels everywhere, partly transparent, so that a misplaced or stretched sample shows.
QImage pattern(int w, int h, QImage::Format format)
{
    QImage image(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgba((x * 37) & 255, (y * 53) & 255, (x * y) & 255, (x + y) % 3 ? 255 : 90));
    return image.convertToFormat(format);
}

// What the canvas paints at the given device size: the per-pixel grid behind images with alpha, then the
// image, each scaled pixel by pixel.
QImage expectedDevicePixels(const QImage &picture, const QSize &deviceSize, int logicalDpiX, int logicalDpiY)
{
    QImage expected(deviceSize, QImage::Format_ARGB32_Premultiplied);
    expected.fill(Qt::black);
    QPainter painter(&expected);
    if (picture.hasAlphaChannel()) {
        const QtApplication *app = QtApplication::instance();
        const QSize cell(TransparencyGrid::cellSize(app->transparentDimension, logicalDpiX),
            TransparencyGrid::cellSize(app->transparentDimension, logicalDpiY));
        const QImage grid = Reference::gridPerPixel(picture, app->transparentColor1, app->transparentColor2, cell);
        painter.drawImage(0, 0, Reference::scaledPerPixel(grid, deviceSize), 0, 0, -1, -1, Qt::ThresholdDither);
    }
    painter.drawImage(0, 0, Reference::scaledPerPixel(picture, deviceSize));
    return expected;
}

QImage devicePicture(const QSize &widgetSize)
{
    QImage image(widgetSize * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::black);
    return image;
}
}

class TestCanvasHighDpi : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QCOMPARE(QtWidgetImage(nullptr, nullptr, nullptr).devicePixelRatioF(), qreal(ratio)); }

    void showsDevicePixels_data()
    {
        QTest::addColumn<double>("zoom");
        QTest::addColumn<int>("format");
        // 100 % must give whole blocks of 2 x 2; 50 % must show every image pixel, which widget pixels cannot.
        for (double zoom : { 1.0, 0.5, 0.37, 1.61051, 3.0 })
            for (QImage::Format format : { QImage::Format_ARGB32, QImage::Format_RGB32, QImage::Format_Indexed8 })
                QTest::addRow("zoom %g %s", zoom, qPrintable(QtImage::formatName(format))) << zoom << int(format);
    }
    void showsDevicePixels()
    {
        QFETCH(double, zoom);
        QFETCH(int, format);
        const QImage picture = format == QImage::Format_Indexed8
            ? pattern(61, 45, QImage::Format_RGB32).convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither)
            : pattern(61, 45, QImage::Format(format));
        QtWidgetImage canvas(nullptr, nullptr, nullptr);
        canvas.setImage(picture);
        canvas.zoomBy(zoom);
        QImage shown = devicePicture(canvas.size());
        canvas.render(&shown);
        shown.setDevicePixelRatio(1);
        QCOMPARE_IMAGES(
            shown, expectedDevicePixels(picture, canvas.size() * ratio, canvas.logicalDpiX(), canvas.logicalDpiY()));
    }

    // Rendered into a picture of one and a half device pixels per widget pixel (a screen at 150 %): every
    // device pixel still shows the image pixel under its centre.
    void fractionalRatioShowsDevicePixels_data()
    {
        QTest::addColumn<double>("zoom");
        for (double zoom : { 1.0, 0.5, 1.61051 })
            QTest::addRow("zoom %g", zoom) << zoom;
    }
    void fractionalRatioShowsDevicePixels()
    {
        QFETCH(double, zoom);
        const double fraction = 1.5;
        const QImage picture = pattern(61, 45, QImage::Format_ARGB32);
        QtWidgetImage canvas(nullptr, nullptr, nullptr);
        canvas.setImage(picture);
        canvas.zoomBy(zoom);
        const QSize deviceSize(qRound(canvas.width() * fraction), qRound(canvas.height() * fraction));
        QImage shown(deviceSize, QImage::Format_ARGB32_Premultiplied);
        shown.setDevicePixelRatio(fraction);
        shown.fill(Qt::black);
        canvas.render(&shown);
        shown.setDevicePixelRatio(1);
        QCOMPARE_IMAGES(shown, expectedDevicePixels(picture, deviceSize, canvas.logicalDpiX(), canvas.logicalDpiY()));
    }

    // A position maps to the image pixel that the device pixel under it shows, on this screen of two device
    // pixels per widget pixel and on one of one and a half, where positions fall inside widget pixels.
    void positionMapsToThePaintedDevicePixel_data()
    {
        QTest::addColumn<double>("fraction"); // 0: the screen's own ratio
        QTest::addColumn<double>("zoom");
        for (double fraction : { 0.0, 1.5 })
            for (double zoom : { 1.0, 3.14, 0.37, 1.61051 })
                QTest::addRow("ratio %g, zoom %g", fraction == 0.0 ? double(ratio) : fraction, zoom)
                    << fraction << zoom;
    }
    void positionMapsToThePaintedDevicePixel()
    {
        QFETCH(double, fraction);
        QFETCH(double, zoom);
        // Each pixel its own colour: red names its column, green its row.
        QImage picture(230, 40, QImage::Format_RGB32);
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                picture.setPixel(x, y, qRgb(x, y, 90));
        QtWidgetImage canvas(nullptr, nullptr, nullptr);
        canvas.setImage(picture);
        canvas.zoomBy(zoom);
        const double deviceRatio = fraction == 0.0 ? double(ratio) : fraction;
        const QSize deviceSize(qRound(canvas.width() * deviceRatio), qRound(canvas.height() * deviceRatio));
        QImage shown(deviceSize, QImage::Format_ARGB32_Premultiplied);
        shown.setDevicePixelRatio(deviceRatio);
        shown.fill(Qt::black);
        canvas.render(&shown);
        shown.setDevicePixelRatio(1);

        QVector<QPoint> atEdges;
        const int middleY = shown.height() / 2;
        const int middleX = shown.width() / 2;
        for (int x = 1; x < shown.width(); ++x)
            if (shown.pixel(x, middleY) != shown.pixel(x - 1, middleY))
                atEdges << QPoint(x - 1, middleY) << QPoint(x, middleY);
        for (int y = 1; y < shown.height(); ++y)
            if (shown.pixel(middleX, y) != shown.pixel(middleX, y - 1))
                atEdges << QPoint(middleX, y - 1) << QPoint(middleX, y);
        QVERIFY(atEdges.size() > 20);

        QStringList wrong;
        for (const QPoint &device : qAsConst(atEdges)) {
            const QRgb colour = shown.pixel(device);
            const QPoint expected(qRed(colour), qGreen(colour));
            // The window system reports whole device pixels divided by the ratio; anywhere inside the device pixel
            // is the same pixel.
            for (double inside : { 0.0, 0.5, 0.9 }) {
                const QPointF position((device.x() + inside) / deviceRatio, (device.y() + inside) / deviceRatio);
                const QPoint mapped = fraction == 0.0
                    ? canvas.pixelAt(position)
                    : QtWidgetImage::pixelAt(position, picture.size(), canvas.size(), deviceRatio);
                const QPointF forTools = fraction == 0.0
                    ? canvas.mapToImage(position)
                    : QtWidgetImage::mapToImage(position, picture.size(), canvas.size(), deviceRatio);
                if (mapped != expected || QPoint(int(forTools.x()), int(forTools.y())) != expected)
                    wrong << QStringLiteral("device (%1, %2) + %3 shows %4, %5; mapped %6, %7; tools %8, %9")
                                 .arg(device.x())
                                 .arg(device.y())
                                 .arg(inside)
                                 .arg(expected.x())
                                 .arg(expected.y())
                                 .arg(mapped.x())
                                 .arg(mapped.y())
                                 .arg(forTools.x())
                                 .arg(forTools.y());
            }
        }
        QCOMPARE(wrong, QStringList());
    }

    // A cell of the grid is a length in millimetres at the logical resolution: twice as many device pixels.
    void checkerboardKeepsItsPhysicalSize()
    {
        QImage transparent(80, 12, QImage::Format_ARGB32);
        transparent.fill(Qt::transparent);
        QtWidgetImage canvas(nullptr, nullptr, nullptr);
        canvas.setImage(transparent);
        QImage shown = devicePicture(canvas.size());
        canvas.render(&shown);
        const QtApplication *app = QtApplication::instance();
        const int cell = TransparencyGrid::cellSize(app->transparentDimension, canvas.logicalDpiX());
        QVERIFY(2 * ratio * cell < shown.width());
        QCOMPARE(shown.pixelColor(0, 0), app->transparentColor2);
        QCOMPARE(shown.pixelColor(ratio * cell - 1, 0), app->transparentColor2);
        QCOMPARE(shown.pixelColor(ratio * cell, 0), app->transparentColor1);
        QCOMPARE(shown.pixelColor(2 * ratio * cell - 1, 0), app->transparentColor1);
        QCOMPARE(shown.pixelColor(2 * ratio * cell, 0), app->transparentColor2);
    }

    // Small pieces painted one by one give the pixels of one repaint of the whole, the grid included.
    void partialRepaintMatchesFullRepaint_data()
    {
        QTest::addColumn<double>("zoom");
        for (double zoom : { 1.0, 0.37, 0.5, 1.61051 })
            QTest::addRow("zoom %g", zoom) << zoom;
    }
    void partialRepaintMatchesFullRepaint()
    {
        QFETCH(double, zoom);
        QtWidgetImage canvas(nullptr, nullptr, nullptr);
        canvas.setImage(pattern(53, 41, QImage::Format_ARGB32));
        canvas.zoomBy(zoom);
        QImage full = devicePicture(canvas.size());
        canvas.render(&full);
        QImage tiled = devicePicture(canvas.size());
        const int side = 7;
        for (int y = 0; y < canvas.height(); y += side)
            for (int x = 0; x < canvas.width(); x += side)
                canvas.render(&tiled, QPoint(x, y), QRegion(QRect(x, y, side, side)));
        QCOMPARE_IMAGES(tiled, full);
    }

    // The area repainted after a change of one image pixel holds every device pixel that shows it; at 50 %
    // no widget pixel's centre falls on half of the image pixels, yet each has a device pixel.
    void changedPixelAreaCoversItsDevicePixels_data() { partialRepaintMatchesFullRepaint_data(); }
    void changedPixelAreaCoversItsDevicePixels()
    {
        QFETCH(double, zoom);
        const int w = 23, h = 17;
        QImage numbered(w, h, QImage::Format_RGB32);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                numbered.setPixel(x, y, qRgb(x, y, 0));
        QtWidgetImage canvas(nullptr, nullptr, nullptr);
        canvas.setImage(numbered);
        canvas.zoomBy(zoom);
        const QImage device = Reference::scaledPerPixel(numbered, canvas.size() * ratio);
        for (int dy = 0; dy < device.height(); ++dy) {
            for (int dx = 0; dx < device.width(); ++dx) {
                const QRgb shows = device.pixel(dx, dy);
                const QRect area = canvas.mapFromImage(QRectF(qRed(shows), qGreen(shows), 1, 1));
                if (!QRect(area.topLeft() * ratio, area.size() * ratio).contains(dx, dy))
                    QFAIL(qPrintable(
                        QStringLiteral("device pixel (%1, %2) shows image pixel (%3, %4) outside %5,%6 %7x%8")
                            .arg(dx)
                            .arg(dy)
                            .arg(qRed(shows))
                            .arg(qGreen(shows))
                            .arg(area.x())
                            .arg(area.y())
                            .arg(area.width())
                            .arg(area.height())));
            }
        }
    }
};

int main(int argc, char *argv[])
{
    // Before the application exists: the scale factor is read once, at start-up.
    qputenv("QT_SCALE_FACTOR", QByteArray::number(ratio));
    QtApplication app(argc, argv);
    TestCanvasHighDpi test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_canvashighdpi.moc"
