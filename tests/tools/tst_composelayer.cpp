#include "AddressSpaceLimit.h"
#include "ComposeLayer.h"
#include "ImageCompare.h"
#include "QtBrush.h"
#include "QtFont.h"
#include "QtImageList.h"
#include "QtPen.h"
#include "QtTool.h"
#include "QtToolMediator.h"
#include "QtWidgetImage.h"
#include "Reference.h"

#include <QAction>
#include <QPainter>
#include <QtTest>

namespace {
// Every alpha level and many colours, so premultiplication round trips show.
QImage translucentPicture(QImage::Format format)
{
    QImage image(64, 48, QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgba((x * 41) & 255, (y * 29) & 255, (x * y * 7) & 255, (x * 4 + y * 5) & 255));
    return image.convertToFormat(format);
}

// An antialiased shape with soft edges in the middle of an otherwise transparent layer.
QImage shapeLayer(const QSize &size)
{
    QImage layer(size, QImage::Format_ARGB32);
    layer.fill(Qt::transparent);
    QPainter painter(&layer);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(20, 200, 40, 180), 3));
    painter.setBrush(QColor(200, 30, 90, 120));
    painter.drawEllipse(QRectF(10.5, 8.25, 30, 22));
    return layer;
}
}

class TestComposeLayer : public QObject {
    Q_OBJECT
private slots:
    void formats_data()
    {
        QTest::addColumn<int>("format");
        for (QImage::Format format : { QImage::Format_ARGB32, QImage::Format_ARGB32_Premultiplied, QImage::Format_RGB32,
                 QImage::Format_RGBA8888, QImage::Format_RGBA8888_Premultiplied, QImage::Format_RGB888,
                 QImage::Format_RGB16, QImage::Format_RGBA64, QImage::Format_Grayscale8 })
            QTest::newRow(qPrintable(QtImage::formatName(format))) << int(format);
    }

    // Uncovered pixels keep their bits; covered ones get what a painter drawing the whole layer gives them
    // (to one unit: a clipped draw may take another of the painter's blend paths for some formats).
    void coveredPixelsLikeAPainterOthersUntouched_data() { formats_data(); }
    void coveredPixelsLikeAPainterOthersUntouched()
    {
        QFETCH(int, format);
        const QImage original = translucentPicture(QImage::Format(format));
        const QImage layer = shapeLayer(original.size());
        QImage composed = original;
        ComposeLayer::over(composed, layer, layer.rect());
        QImage painted = original;
        Reference::overWholeLayer(painted, layer);

        int covered = 0;
        for (int y = 0; y < layer.height(); ++y) {
            for (int x = 0; x < layer.width(); ++x) {
                const QColor actual = composed.pixelColor(x, y);
                if (qAlpha(layer.pixel(x, y)) == 0) {
                    QVERIFY2(actual == original.pixelColor(x, y), qPrintable(QStringLiteral("(%1, %2)").arg(x).arg(y)));
                    continue;
                }
                ++covered;
                const QColor wanted = painted.pixelColor(x, y);
                const int off = qMax(qMax(qAbs(actual.red() - wanted.red()), qAbs(actual.green() - wanted.green())),
                    qMax(qAbs(actual.blue() - wanted.blue()), qAbs(actual.alpha() - wanted.alpha())));
                QVERIFY2(off <= 1, qPrintable(QStringLiteral("(%1, %2) off by %3").arg(x).arg(y).arg(off)));
            }
        }
        QVERIFY(covered > 100);
    }

    // Where painting is lossless the two ways agree everywhere.
    void sameAsWholeLayerForLosslessFormats_data()
    {
        QTest::addColumn<int>("format");
        for (QImage::Format format : { QImage::Format_ARGB32_Premultiplied, QImage::Format_RGB32, QImage::Format_RGB888,
                 QImage::Format_RGBA8888_Premultiplied })
            QTest::newRow(qPrintable(QtImage::formatName(format))) << int(format);
    }
    void sameAsWholeLayerForLosslessFormats()
    {
        QFETCH(int, format);
        const QImage original = translucentPicture(QImage::Format(format));
        const QImage layer = shapeLayer(original.size());
        QImage composed = original;
        ComposeLayer::over(composed, layer, QRect(5, 3, 45, 35));
        QImage painted = original;
        Reference::overWholeLayer(painted, layer);
        QCOMPARE_IMAGES(composed, painted);
    }

    void transparentLayerChangesNoPixel_data() { formats_data(); }
    void transparentLayerChangesNoPixel()
    {
        QFETCH(int, format);
        const QImage original = translucentPicture(QImage::Format(format));
        QImage layer(original.size(), QImage::Format_ARGB32);
        layer.fill(Qt::transparent);
        QImage composed = original;
        ComposeLayer::over(composed, layer, layer.rect());
        QCOMPARE_IMAGES(composed, original);
    }

    // Only the part of the area inside the image is composed, exactly as the whole layer would compose there;
    // an area that misses the image, or an empty one, changes nothing.
    void areaLimitsTheComposition_data()
    {
        QTest::addColumn<QRect>("area");
        QTest::addColumn<QRect>("composedPart");
        QTest::newRow("left strip") << QRect(0, 0, 20, 48) << QRect(0, 0, 20, 48);
        QTest::newRow("across the far corner") << QRect(30, 20, 500, 500) << QRect(30, 20, 34, 28);
        QTest::newRow("from before the origin") << QRect(-50, -50, 70, 65) << QRect(0, 0, 20, 15);
        QTest::newRow("far outside") << QRect(500, 500, 10, 10) << QRect();
        QTest::newRow("just past the edge") << QRect(64, 0, 10, 48) << QRect();
        QTest::newRow("empty") << QRect() << QRect();
    }
    void areaLimitsTheComposition()
    {
        QFETCH(QRect, area);
        QFETCH(QRect, composedPart);
        const QImage original = translucentPicture(QImage::Format_ARGB32_Premultiplied);
        const QImage layer = shapeLayer(original.size());
        QImage whole = original;
        Reference::overWholeLayer(whole, layer);
        QImage expected = original;
        if (!composedPart.isEmpty()) {
            QPainter painter(&expected);
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            painter.drawImage(composedPart.topLeft(), whole, composedPart);
        }
        QImage composed = original;
        ComposeLayer::over(composed, layer, area);
        QCOMPARE_IMAGES(composed, expected);
        // The layer does reach into every strip used above, so a composition that did nothing would fail.
        if (!composedPart.isEmpty())
            QVERIFY(composed != original);
    }

    // A tool composes its layer while its own painter is still open on it. Copying such a layer is a full deep
    // copy (96 MB for a 24-megapixel photo); the composition reads it in place, so it works even when that
    // much memory cannot be had.
    void composesALayerInPlaceWhileAPainterIsOpen()
    {
        const QImage original = translucentPicture(QImage::Format_ARGB32);
        QImage expected = original.copy();
        ComposeLayer::over(expected, shapeLayer(original.size()), original.rect());

        QImage layer(4096, 4096, QImage::Format_ARGB32);
        layer.fill(Qt::transparent);
        QPainter open(&layer);
        open.drawImage(0, 0, shapeLayer(original.size()));
        QImage composed = original.copy();
        {
            AddressSpaceLimit limit(16u << 20);
            QVERIFY(limit.isActive());
            ComposeLayer::over(composed, layer, QRect(0, 0, 64, 48));
        }
        QCOMPARE_IMAGES(composed, expected);
    }

    // Through the tool: committing a transparent overlay on a translucent image records the same pixels.
    void transparentCommitKeepsTranslucentPixels()
    {
        QtWidgetImage canvas(nullptr, nullptr, nullptr);
        QAction undo(nullptr), redo(nullptr);
        const QImage original = translucentPicture(QImage::Format_ARGB32);
        canvas.setImage(original);
        canvas.setUndoRedoActions(&undo, &redo);
        QtPen pen(nullptr);
        QtBrush brush(nullptr);
        QtFont font(nullptr);
        canvas.toolMediator()->setTool(QtToolMediator::Line, &pen, &brush, &font);
        canvas.toolMediator()->tool()->commitOverlay();
        QCOMPARE(canvas.imageList()->count(), 2);
        QVERIFY(undo.isEnabled());
        QCOMPARE_IMAGES(QImage(*canvas.currentImage()), original);
    }

    // Every tool starts on a layer of the image's size with no paint in it, on a 1×1 image as on a large one.
    void toolsStartOnATransparentLayer_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("1x1") << QSize(1, 1);
        QTest::newRow("1x300") << QSize(1, 300);
        QTest::newRow("3000x2000") << QSize(3000, 2000);
    }
    void toolsStartOnATransparentLayer()
    {
        QFETCH(QSize, size);
        QImage white(size, QImage::Format_RGB32);
        white.fill(Qt::white);
        QtWidgetImage canvas(nullptr, nullptr, nullptr);
        canvas.setImage(white);
        QtPen pen(nullptr);
        QtBrush brush(nullptr);
        QtFont font(nullptr);
        for (int id : { QtToolMediator::Rectangle, QtToolMediator::Point }) {
            canvas.toolMediator()->setTool(id, &pen, &brush, &font);
            const QtImage *overlay = canvas.toolMediator()->tool()->overlay();
            QCOMPARE(overlay->size(), size);
            QCOMPARE(overlay->format(), QImage::Format_ARGB32);
            QImage empty(size, QImage::Format_ARGB32);
            empty.fill(Qt::transparent);
            QVERIFY(*overlay == empty);
        }
    }

    // A painter cannot change mono or indexed pixels: drawing there works on a converted copy.
    void drawingOnIndexedAndMonoImages_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<int>("expected");
        QTest::newRow("Indexed8") << int(QImage::Format_Indexed8) << int(QImage::Format_RGB32);
        QTest::newRow("Mono") << int(QImage::Format_Mono) << int(QImage::Format_RGB32);
        QTest::newRow("MonoLSB") << int(QImage::Format_MonoLSB) << int(QImage::Format_RGB32);
    }
    void drawingOnIndexedAndMonoImages()
    {
        QFETCH(int, format);
        QFETCH(int, expected);
        QImage white(40, 30, QImage::Format_RGB32);
        white.fill(Qt::white);
        QtWidgetImage canvas(nullptr, nullptr, nullptr);
        QAction undo(nullptr), redo(nullptr);
        canvas.setImage(white.convertToFormat(QImage::Format(format)));
        canvas.setUndoRedoActions(&undo, &redo);
        QtPen pen(nullptr);
        QtBrush brush(nullptr);
        QtFont font(nullptr);
        canvas.toolMediator()->setTool(QtToolMediator::Rectangle, &pen, &brush, &font);
        canvas.resize(40, 30);
        QTest::mousePress(&canvas, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        QTest::mouseMove(&canvas, QPoint(20, 15));
        QMouseEvent drag(QEvent::MouseMove, QPointF(20, 15), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&canvas, &drag);
        QTest::mouseRelease(&canvas, Qt::LeftButton, Qt::NoModifier, QPoint(20, 15));
        const QtImage *result = canvas.currentImage();
        QCOMPARE(int(result->format()), expected);
        QCOMPARE(result->pixelColor(12, 10), QColor(Qt::red));
        QCOMPARE(result->pixelColor(30, 25), QColor(Qt::white));
    }
};

QTEST_MAIN(TestComposeLayer)
#include "tst_composelayer.moc"
