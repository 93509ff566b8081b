/*
 * Checks an image canvas from end to end: history, zoom, mapping between widget and image
 * positions, painting over a transparency grid, loading, saving, copying and printing. Most tests
 * build a bare canvas, give it a generated picture and compare what it reports or paints with a
 * value worked out separately. For painting, that value comes from slow per-pixel references or
 * from a second repaint of the same area. The application object supplies the grid's colours and
 * cell dimension, so a test that changes it must put it back. A few tests open a full window,
 * because wheel handling and centring involve the scroll area around the canvas.
 */
#include "ImageCompare.h"
#include "MainWindow.h"
#include "QtApplication.h"
#include "QtBrush.h"
#include "QtFont.h"
#include "QtImageList.h"
#include "QtMdiArea.h"
#include "QtMdiWindow.h"
#include "QtPen.h"
#include "QtStatusBar.h"
#include "QtToolMediator.h"
#include "QtWidgetImage.h"
#include "Reference.h"
#include "TransparencyGrid.h"

#include <QAction>
#include <QBuffer>
#include <QClipboard>
#include <QFile>
#include <QPainter>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

namespace {
QImage filled(int w, int h, QImage::Format format, QColor color)
{
    QImage image(w, h, format);
    image.fill(color);
    return image;
}

// A picture with distinct pixels everywhere, so any misplaced source pixel shows.
QImage pattern(int w, int h, QImage::Format format)
{
    // The pixels are set in ARGB32 and converted last, so every format starts from the same
    // picture. Pixel (1, 1) gets red 37, green 53, blue 1 and alpha 255; at (1, 2) the sum 3 is
    // divisible by 3, so alpha is 90 and the background shows through.
    QImage image(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgba((x * 37) & 255, (y * 53) & 255, (x * y) & 255, (x + y) % 3 ? 255 : 90));
    return image.convertToFormat(format);
}

// Computes the standard CRC-32 that PNG chunks carry, one bit at a time from the lowest bit up.
// The term 0u - (crc & 1u) is all ones when the low bit is set and zero otherwise, so the
// polynomial is applied without a branch.
quint32 crc32Of(const QByteArray &data)
{
    quint32 crc = 0xffffffffu;
    for (char byte : data) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    // The final inversion belongs to the checksum, as does the start value of all ones; without
    // either, a PNG reader would reject the chunk.
    return ~crc;
}

// Lays out length, type, data and checksum. The length counts the data alone, while the checksum
// covers type and data; both numbers are big-endian. The type must have four characters. Empty
// data is allowed and gives a chunk of 12 bytes.
QByteArray pngChunk(const char *type, const QByteArray &data)
{
    QByteArray chunk;
    const quint32 length = qToBigEndian(quint32(data.size()));
    chunk.append(reinterpret_cast<const char *>(&length), 4);
    QByteArray body = QByteArray(type, 4) + data;
    chunk.append(body);
    const quint32 crc = qToBigEndian(crc32Of(body));
    chunk.append(reinterpret_cast<const char *>(&crc), 4);
    return chunk;
}
}

class TestCanvas : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    // Files go into one temporary directory that is shared by the tests and removed together with
    // the test object, so the names used in different tests must not clash.
    QString path(const QString &name) const { return m_dir.filePath(name); }

private slots:
    void untitledNumbersAreNeverReused()
    {
        QtWidgetImage first(nullptr, nullptr, nullptr);
        QVERIFY(first.setImage(filled(4, 4, QImage::Format_ARGB32, Qt::red)));
        // The number is read from the name instead of being assumed to be 1, because canvases
        // created earlier in the process may have used up some numbers.
        const int n = first.fileName().section(QLatin1Char(' '), 1).toInt();
        QVERIFY(first.fileName().startsWith(QStringLiteral("Unknown ")));
        QVERIFY(n >= 1);
        {
            QtWidgetImage second(nullptr, nullptr, nullptr);
            second.setImage(filled(4, 4, QImage::Format_ARGB32, Qt::red));
            QCOMPARE(second.fileName(), QStringLiteral("Unknown %1").arg(n + 1));
        }
        // The second canvas is already destroyed here. Its number n + 1 must still count as used,
        // so this one gets n + 2.
        QtWidgetImage third(nullptr, nullptr, nullptr);
        third.setImage(filled(4, 4, QImage::Format_ARGB32, Qt::red));
        QCOMPARE(third.fileName(), QStringLiteral("Unknown %1").arg(n + 2));
    }

    void historyThroughTheCanvas()
    {
        QtWidgetImage canvas(nullptr, nullptr, nullptr);
        QAction undo(nullptr), redo(nullptr);
        canvas.setImage(filled(3, 3, QImage::Format_RGB32, Qt::white));
        canvas.setUndoRedoActions(&undo, &redo);
        QVERIFY(!undo.isEnabled());
        QVERIFY(!redo.isEnabled());
        // Undo on the first state must do nothing: the index stays at 0 and does not go negative.
        canvas.undo();
        QCOMPARE(canvas.imageList()->index(), 0);
        QVERIFY(!undo.isEnabled());

        canvas.pushImage(filled(3, 3, QImage::Format_RGB32, Qt::red));
        canvas.pushImage(filled(3, 3, QImage::Format_RGB32, Qt::green));
        canvas.undo();
        QVERIFY(undo.isEnabled());
        QVERIFY(redo.isEnabled());
        // After two pushes and one undo there are three states and the index is 1. Pushing now
        // drops the green state behind the index and appends blue, so the count is 3 again, the
        // index 2, and nothing is left to redo.
        canvas.pushImage(filled(3, 3, QImage::Format_RGB32, Qt::blue));
        QCOMPARE(canvas.imageList()->count(), 3);
        QCOMPARE(canvas.imageList()->index(), 2);
        QVERIFY(!redo.isEnabled());
        QCOMPARE(canvas.currentImage()->pixelColor(0, 0), QColor(Qt::blue));
    }

    void zoomArithmetic()
    {
        QtWidgetImage canvas(nullptr, nullptr, nullptr);
        canvas.setImage(filled(101, 33, QImage::Format_RGB32, Qt::white));
        QSignalSpy spy(&canvas, &QtWidgetImage::zoomChanged);
        canvas.zoomIn();
        QCOMPARE(spy.takeLast().at(0).toDouble(), 1.1);
        canvas.zoomOut();
        // Zooming out multiplies by 0.9 and is not the inverse of zooming in: 1.0 × 1.1 × 0.9
        // gives 0.99. The product is not exact in floating point, hence the fuzzy comparison.
        QVERIFY(qFuzzyCompare(canvas.zoom(), 0.99));
        // Both sides are rounded, not cut off: 101 × 0.99 is 99.99 and gives 100, 33 × 0.99 is
        // 32.67 and gives 33.
        QCOMPARE(canvas.size(), QSize(qRound(101 * canvas.zoom()), qRound(33 * canvas.zoom())));
        canvas.zoomReset();
        QCOMPARE(canvas.zoom(), 1.0);
        QCOMPARE(canvas.size(), QSize(101, 33));
        QCOMPARE(spy.takeLast().at(0).toDouble(), 1.0);

        // A canvas that was never given an image ignores zooming and sends no signal. A canvas
        // holding a null image behaves differently, as loadingBadFiles() shows.
        QtWidgetImage empty(nullptr, nullptr, nullptr);
        QSignalSpy emptySpy(&empty, &QtWidgetImage::zoomChanged);
        empty.zoomIn();
        QCOMPARE(empty.zoom(), 1.0);
        QCOMPARE(emptySpy.count(), 0);
    }

    void zoomStaysWithinWidgetLimits_data()
    {
        QTest::addColumn<QSize>("imageSize");
        // The sizes put the limits in different places: 1x1 cannot shrink at all, 1x300 meets the
        // lower limit on one side and the upper one on the other, and 6000x4000 reaches the upper
        // limit soonest.
        QTest::newRow("50x30") << QSize(50, 30);
        QTest::newRow("1x1") << QSize(1, 1);
        QTest::newRow("1x300") << QSize(1, 300);
        QTest::newRow("6000x4000") << QSize(6000, 4000);
    }
    // However often the user zooms, the canvas keeps a size the toolkit can show, and zooming back works.
    void zoomStaysWithinWidgetLimits()
    {
        QFETCH(QSize, imageSize);
        QtWidgetImage canvas(nullptr, nullptr, nullptr);
        canvas.setImage(filled(imageSize.width(), imageSize.height(), QImage::Format_RGB32, Qt::white));
        QSignalSpy spy(&canvas, &QtWidgetImage::zoomChanged);
        // 300 steps of 1.1 would multiply the size by more than 10 to the power of 12, so even the
        // 1x1 image is certain to run into the upper limit.
        for (int i = 0; i < 300; ++i) {
            canvas.zoomIn();
            QVERIFY(canvas.width() >= 1 && canvas.height() >= 1);
            QVERIFY(canvas.width() <= QWIDGETSIZE_MAX && canvas.height() <= QWIDGETSIZE_MAX);
            QCOMPARE(canvas.size(),
                QSize(qRound(imageSize.width() * canvas.zoom()), qRound(imageSize.height() * canvas.zoom())));
        }
        // Guards against a limit that stops too early. A step enlarges by a tenth, so the longer
        // side must come well past half of the permitted maximum before a step has to be refused.
        QVERIFY(qMax(canvas.width(), canvas.height()) > QWIDGETSIZE_MAX / 2);
        // Steps refused at the limit must not leave listeners with a zoom other than the one in
        // force.
        QCOMPARE(spy.last().at(0).toDouble(), canvas.zoom());
        for (int i = 0; i < 600; ++i) {
            canvas.zoomOut();
            QVERIFY(canvas.width() >= 1 && canvas.height() >= 1);
        }
        // The shorter side must come down to exactly one pixel: it neither vanishes nor stops
        // shrinking before that.
        QCOMPARE(qMin(canvas.width(), canvas.height()), 1);
        canvas.zoomIn();
        QVERIFY(qMin(canvas.width(), canvas.height()) >= 1);
        canvas.zoomReset();
        QCOMPARE(canvas.size(), imageSize);
    }

    void undoAcrossASizeChangeKeepsTheZoom()
    {
        QtWidgetImage canvas(nullptr, nullptr, nullptr);
        QAction undo(nullptr), redo(nullptr);
        canvas.setImage(filled(40, 20, QImage::Format_RGB32, Qt::white));
        canvas.setUndoRedoActions(&undo, &redo);
        canvas.zoomBy(2.0);
        canvas.pushImage(filled(10, 30, QImage::Format_RGB32, Qt::white));
        // The zoom belongs to the canvas and not to a history state: 10x30 at 2.0 gives 20x60, and
        // after the undo 40x20 gives 80x40.
        QCOMPARE(canvas.size(), QSize(20, 60));
        canvas.undo();
        QCOMPARE(canvas.zoom(), 2.0);
        QCOMPARE(canvas.size(), QSize(80, 40));
    }

    void mapping_data()
    {
        QTest::addColumn<QSize>("imageSize");
        QTest::addColumn<double>("zoom");
        QTest::addColumn<QPointF>("widget");
        QTest::addColumn<QPoint>("pixel");
        // 101 / 2 is 50.5 and 51 / 2 is 25.5; the fraction is dropped, since both halves of an
        // enlarged pixel belong to the same image pixel.
        QTest::newRow("200 %") << QSize(100, 60) << 2.0 << QPointF(101, 51) << QPoint(50, 25);
        // A position inside a widget pixel maps to what that pixel shows, wherever in it the position lies.
        QTest::newRow("100 %") << QSize(100, 60) << 1.0 << QPointF(7.4, 8.6) << QPoint(7, 8);
        // Shrunk, a widget pixel shows the image pixel under its centre: pixel 10 covers 20 and 21, shows 21.
        QTest::newRow("50 %") << QSize(100, 60) << 0.5 << QPointF(10, 10) << QPoint(21, 21);
        // The widget measures 21x9, so (20, 8) is its last pixel. 20 / 3 and 8 / 3 cut down to 6
        // and 2, the last image pixel, and must not run past it.
        QTest::newRow("odd size at 300 %") << QSize(7, 3) << 3.0 << QPointF(20, 8) << QPoint(6, 2);
    }
    void mapping()
    {
        QFETCH(QSize, imageSize);
        QFETCH(double, zoom);
        QFETCH(QPointF, widget);
        QFETCH(QPoint, pixel);
        QtWidgetImage canvas(nullptr, nullptr, nullptr);
        canvas.setImage(filled(imageSize.width(), imageSize.height(), QImage::Format_RGB32, Qt::white));
        canvas.zoomBy(zoom);
        const QPointF mapped = canvas.mapToImage(widget);
        // The mapped position may carry a fraction; cutting it off gives the pixel, which works
        // because the positions here are not negative.
        QCOMPARE(QPoint(int(mapped.x()), int(mapped.y())), pixel);
    }

    // At every zoom, the position the status bar reports, the picker picks and the tools draw at is the pixel
    // painted under the cursor, also on both sides of every edge between enlarged or shrunk pixels.
    void positionMapsToThePaintedPixel_data()
    {
        QTest::addColumn<double>("zoom");
        for (double zoom : { 3.14, 1.0, 1.1, 2.0, 7.77, 0.9, 0.5, 0.37 })
            QTest::addRow("%g %%", zoom * 100) << zoom;
    }
    void positionMapsToThePaintedPixel()
    {
        QFETCH(double, zoom);
        // Each pixel its own colour: red names its column, green its row.
        QImage picture(230, 40, QImage::Format_RGB32);
        // Each coordinate has to fit into one colour channel, so neither side of the picture may
        // exceed 256 pixels; 230x40 stays below that.
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                picture.setPixel(x, y, qRgb(x, y, 90));
        QtStatusBar statusBar(nullptr);
        QtWidgetImage canvas(nullptr, &statusBar, nullptr);
        canvas.setImage(picture);
        canvas.zoomBy(zoom);
        QtPen pen;
        QtBrush brush;
        QtFont font;
        // The picker stores the picked colour in the pen handed over here, and the loop below
        // reads it from there.
        canvas.toolMediator()->setTool(QtToolMediator::Picker, &pen, &brush, &font);
        // This picture is the yardstick for the rest of the test: the colour of a widget pixel
        // tells which image pixel was painted there.
        const QImage painted = canvas.grab().toImage();
        QCOMPARE(painted.size(), canvas.size());

        // The widget pixels on both sides of each edge between two painted pixels, along both axes.
        QVector<QPoint> atEdges;
        const int middleY = painted.height() / 2;
        const int middleX = painted.width() / 2;
        // One row through the middle finds the vertical edges and one column the horizontal ones.
        // At zoom 2.0 the colour changes at every second widget pixel, and both neighbours of each
        // change are recorded.
        for (int x = 1; x < painted.width(); ++x)
            if (painted.pixel(x, middleY) != painted.pixel(x - 1, middleY))
                atEdges << QPoint(x - 1, middleY) << QPoint(x, middleY);
        for (int y = 1; y < painted.height(); ++y)
            if (painted.pixel(middleX, y) != painted.pixel(middleX, y - 1))
                atEdges << QPoint(middleX, y - 1) << QPoint(middleX, y);
        // With no edges found, the loop below would check nothing and the test would pass without
        // meaning.
        QVERIFY(atEdges.size() > 20);

        // Mismatches are collected and compared once at the end, so a failure lists every wrong
        // position and not just the first.
        QStringList wrong;
        for (const QPoint &at : qAsConst(atEdges)) {
            const QRgb shown = painted.pixel(at);
            // Reads the image position back out of the colour, reversing the qRgb(x, y, 90) used
            // above.
            const QPoint expected(qRed(shown), qGreen(shown));
            const QString where
                = QStringLiteral("(%1, %2) shows %3, %4: ").arg(at.x()).arg(at.y()).arg(expected.x()).arg(expected.y());
            // Anywhere inside the widget pixel.
            for (double fraction : { 0.0, 0.5, 0.95 }) {
                const QPointF position(at.x() + fraction, at.y() + fraction);
                if (canvas.pixelAt(position) != expected)
                    wrong << where
                            + QStringLiteral("pixelAt %1, %2")
                                  .arg(canvas.pixelAt(position).x())
                                  .arg(canvas.pixelAt(position).y());
                const QPointF mapped = canvas.mapToImage(position);
                if (QPoint(int(mapped.x()), int(mapped.y())) != expected)
                    wrong << where + QStringLiteral("tools get %1, %2").arg(mapped.x()).arg(mapped.y());
            }
            QMouseEvent move(QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(&canvas, &move);
            const QString position = QStringLiteral("Position: %1, %2").arg(expected.x()).arg(expected.y());
            if (statusBar.positionText() != position)
                wrong << where + statusBar.positionText();
            QMouseEvent press(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(&canvas, &press);
            // The release ends the gesture, so the next position starts with no button held down.
            QMouseEvent release(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(&canvas, &release);
            if (pen.color().rgb() != shown)
                wrong << where + QStringLiteral("picked %1").arg(pen.color().name());
        }
        QCOMPARE(wrong, QStringList());
    }

    void statusBarFollowsTheCursorWhileZoomed()
    {
        QtStatusBar statusBar(nullptr);
        QtWidgetImage canvas(nullptr, &statusBar, nullptr);
        canvas.setImage(filled(100, 60, QImage::Format_RGB32, Qt::white));
        canvas.zoomBy(2.0);
        QMouseEvent move(QEvent::MouseMove, QPointF(101, 51), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&canvas, &move);
        // The same numbers as the 200 % row of mapping_data(), here taken through a mouse event up
        // to the text in the status bar.
        QCOMPARE(statusBar.positionText(), QStringLiteral("Position: 50, 25"));
    }

    void wheelZoomsOncePerStep()
    {
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.openImage(filled(50, 50, QImage::Format_RGB32, Qt::white));
        QtWidgetImage *canvas = window.activeCanvas();
        QVERIFY(canvas);
        // The wheel event goes once to the canvas and once to the widget around it. An event the
        // canvas leaves unaccepted travels on to its parent; if both acted on it, the zoom would
        // be 1.21 instead of 1.1.
        for (QWidget *target : { static_cast<QWidget *>(canvas), canvas->parentWidget() }) {
            canvas->zoomReset();
            const QPointF at(2, 2);
            // An angle of 120 is one notch of an ordinary wheel.
            QWheelEvent wheel(at, target->mapToGlobal(at.toPoint()), QPoint(), QPoint(0, 120), Qt::NoButton,
                Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(target, &wheel);
            QCOMPARE(canvas->zoom(), 1.1);
            QCOMPARE(window.statusBarWidget()->zoomText(), QStringLiteral("Zoom: 1.10"));
        }
    }

    // The window is not laid out yet when the document loads, so the centring has to survive until it is.
    void openedDocumentShowsItsCentre()
    {
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.openImage(filled(4000, 3000, QImage::Format_RGB32, Qt::white));
        QtWidgetImage *canvas = window.activeCanvas();
        QVERIFY(canvas);
        // The canvas lies in the scroll area's viewport, so the area itself is the parent's
        // parent.
        auto *area = qobject_cast<QScrollArea *>(canvas->parentWidget()->parentWidget());
        QVERIFY(area);
        for (QScrollBar *bar : { area->horizontalScrollBar(), area->verticalScrollBar() }) {
            // The scroll range appears only when the layout has run, so the test keeps processing
            // events until there is one. Comparing the value any earlier would compare 0 with 0.
            QTRY_VERIFY(bar->maximum() > 0);
            QCOMPARE(bar->value(), (bar->maximum() - bar->minimum()) / 2);
        }
        // Zooming keeps the middle of the view on the same image point.
        const QPointF middle = canvas->mapToImage(canvas->mapFrom(area->viewport(), area->viewport()->rect().center()));
        canvas->zoomIn();
        canvas->zoomIn();
        const QPointF after = canvas->mapToImage(canvas->mapFrom(area->viewport(), area->viewport()->rect().center()));
        // Scroll bars hold whole numbers, so the middle cannot stay exactly in place; a drift of
        // less than two image pixels on each axis is accepted.
        QVERIFY2(qAbs(after.x() - middle.x()) < 2 && qAbs(after.y() - middle.y()) < 2,
            qPrintable(QStringLiteral("%1,%2 -> %3,%4").arg(middle.x()).arg(middle.y()).arg(after.x()).arg(after.y())));
    }

    void cellSize_data()
    {
        QTest::addColumn<int>("dimension");
        QTest::addColumn<int>("dpi");
        QTest::addColumn<int>("cell");
        // Millimetres are turned into pixels at 25.4 mm to the inch and cut off: 2 / 25.4 × 96 is
        // 7.56 and gives 7. Results below one pixel are raised to 1, as in the rows for 0 mm and
        // for 10 dpi.
        QTest::newRow("2 mm at 96 dpi") << 2 << 96 << 7;
        QTest::newRow("0 mm") << 0 << 96 << 1;
        QTest::newRow("10 mm at 96 dpi") << 10 << 96 << 37;
        QTest::newRow("1 mm at 10 dpi") << 1 << 10 << 1;
        QTest::newRow("negative") << -3 << 96 << 1;
        // 100 mm is the ceiling for the dimension: 100 / 25.4 × 96 is 377.95, hence 377, and
        // larger values give the same cell.
        QTest::newRow("100 mm, the largest") << 100 << 96 << 377;
        QTest::newRow("5000 mm is 100 mm") << 5000 << 96 << 377;
        QTest::newRow("largest int is 100 mm") << std::numeric_limits<int>::max() << 96 << 377;
        QTest::newRow("smallest int is 0 mm") << std::numeric_limits<int>::min() << 96 << 1;
        // Here the dimension is within range but the product is about four times the largest int,
        // so the result has to stop at that value and not wrap around.
        QTest::newRow("absurd resolution") << 100 << std::numeric_limits<int>::max() << std::numeric_limits<int>::max();
    }
    void cellSize()
    {
        QFETCH(int, dimension);
        QFETCH(int, dpi);
        QFETCH(int, cell);
        QCOMPARE(TransparencyGrid::cellSize(dimension, dpi), cell);
    }

    // A settings file with an absurd cell size gives the largest cells, not a tile of gigabytes or an overflow.
    void absurdDimensionIsClamped()
    {
        QtApplication *app = QtApplication::instance();
        const int saved = app->transparentDimension;
        app->transparentDimension = std::numeric_limits<int>::max();
        QtWidgetImage canvas(nullptr, nullptr, nullptr);
        // The width has to cover two whole cells and the start of a third: at 96 dpi a cell is 377
        // pixels and the third begins at 754. At a much higher resolution 800 pixels would not be
        // enough.
        canvas.setImage(filled(800, 10, QImage::Format_ARGB32, Qt::transparent));
        const QImage shown = canvas.grab().toImage();
        // Restored right after the grab and before the first comparison, because a failing
        // QCOMPARE leaves the function and would hand the absurd value on to the following tests.
        app->transparentDimension = saved;
        const int cell = TransparencyGrid::cellSize(100, canvas.logicalDpiX());
        QCOMPARE(shown.pixelColor(0, 0), QColor(Qt::darkGray));
        QCOMPARE(shown.pixelColor(cell - 1, 9), QColor(Qt::darkGray));
        QCOMPARE(shown.pixelColor(cell, 0), QColor(Qt::gray));
        QCOMPARE(shown.pixelColor(2 * cell, 0), QColor(Qt::darkGray));
    }

    void gridFillMatchesPerPixelRule_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QSize>("cell");
        const QImage::Format formats[] = { QImage::Format_ARGB32, QImage::Format_ARGB32_Premultiplied,
            QImage::Format_ARGB8565_Premultiplied, QImage::Format_ARGB6666_Premultiplied,
            QImage::Format_ARGB8555_Premultiplied, QImage::Format_ARGB4444_Premultiplied, QImage::Format_RGBA8888,
            QImage::Format_RGBA8888_Premultiplied, QImage::Format_A2BGR30_Premultiplied,
            QImage::Format_A2RGB30_Premultiplied, QImage::Format_Alpha8, QImage::Format_RGBA64,
            QImage::Format_RGBA64_Premultiplied, QImage::Format_RGB32, QImage::Format_RGB888, QImage::Format_Indexed8 };
        for (QImage::Format format : formats) {
            const QString name = QtImage::formatName(format);
            // 37x23 is no multiple of 7: five whole cells and 2 pixels across, three whole cells
            // and 2 pixels down, so cut-off cells are covered. The other rows try a single pixel,
            // an image narrower than its cell with unequal cell sides, and cells of one pixel.
            QTest::addRow("%s 37x23 cells 7", qPrintable(name)) << int(format) << QSize(37, 23) << QSize(7, 7);
            QTest::addRow("%s 1x1", qPrintable(name)) << int(format) << QSize(1, 1) << QSize(7, 7);
            QTest::addRow("%s 1x40 cells 3x5", qPrintable(name)) << int(format) << QSize(1, 40) << QSize(3, 5);
            QTest::addRow("%s 19x2 cells 1", qPrintable(name)) << int(format) << QSize(19, 2) << QSize(1, 1);
        }
    }
    void gridFillMatchesPerPixelRule()
    {
        QFETCH(int, format);
        QFETCH(QSize, size);
        QFETCH(QSize, cell);
        // Only size and format of this image are set, not its pixels, so the grid must not depend
        // on what they contain.
        const QImage like(size, QImage::Format(format));
        const QColor c1(200, 10, 30, 255), c2(Qt::darkGray);
        const QImage fast = TransparencyGrid::build(like, c1, c2, cell);
        const QImage reference = Reference::gridPerPixel(like, c1, c2, cell);
        QCOMPARE_IMAGES(fast, reference);
        QCOMPARE(fast.pixelColor(0, 0).rgb(), reference.pixelColor(0, 0).rgb());
    }

    void gridWithInvalidColoursIsDeterministic()
    {
        const QImage like(9, 9, QImage::Format_ARGB32);
        const QImage fast = TransparencyGrid::build(like, QColor(), Qt::white, QSize(2, 2));
        QCOMPARE_IMAGES(fast, Reference::gridPerPixel(like, QColor(), Qt::white, QSize(2, 2)));
        // The invalid colour fills the cells whose column and row add up to an odd number. With
        // cells of 2, pixel (2, 0) is in such a cell and must come out as zero, not as leftover
        // memory.
        QCOMPARE(fast.pixel(2, 0), 0u);
        QCOMPARE(fast.pixelColor(0, 0), QColor(Qt::white));
    }

    void gridCellsAlternate()
    {
        const QImage grid
            = TransparencyGrid::build(QImage(20, 20, QImage::Format_ARGB32), Qt::white, Qt::black, QSize(7, 7));
        // The second colour fills the cell at the origin. With cells of 7, pixel 6 is still in
        // cell 0 and pixel 7 starts cell 1; at (7, 7) the cell numbers add up to 2, which is even,
        // so black returns.
        QCOMPARE(grid.pixelColor(0, 0), QColor(Qt::black));
        QCOMPARE(grid.pixelColor(6, 6), QColor(Qt::black));
        QCOMPARE(grid.pixelColor(7, 0), QColor(Qt::white));
        QCOMPARE(grid.pixelColor(0, 7), QColor(Qt::white));
        QCOMPARE(grid.pixelColor(7, 7), QColor(Qt::black));
        QVERIFY(TransparencyGrid::build(QImage(), Qt::white, Qt::black, QSize(7, 7)).isNull());
    }

    void checkerboardOnlyBehindAlpha_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<bool>("checkered");
        QTest::newRow("RGB32") << int(QImage::Format_RGB32) << false;
        QTest::newRow("ARGB32") << int(QImage::Format_ARGB32) << true;
    }
    void checkerboardOnlyBehindAlpha()
    {
        QFETCH(int, format);
        QFETCH(bool, checkered);
        QtWidgetImage canvas(nullptr, nullptr, nullptr);
        canvas.setImage(filled(30, 30, QImage::Format(format), Qt::transparent));
        const QImage shown = canvas.grab().toImage();
        // The canvas draws its grid with the application's dimension, so these positions fit as
        // long as that value is 2 mm.
        const int cell = TransparencyGrid::cellSize(2, canvas.logicalDpiX());
        const QColor origin = shown.pixelColor(0, 0);
        const QColor nextCell = shown.pixelColor(cell, 0);
        // A format without alpha shows one plain colour even though it was filled with a
        // transparent one, so the two cells look alike.
        QCOMPARE(origin != nextCell, checkered);
        if (checkered) {
            QCOMPARE(origin, QColor(Qt::darkGray));
            QCOMPARE(nextCell, QColor(Qt::gray));
            QCOMPARE(shown.pixelColor(cell - 1, cell - 1), QColor(Qt::darkGray));
        }
    }

    void checkerboardMatchesAFullSizeBackground_data()
    {
        QTest::addColumn<double>("zoom");
        QTest::addColumn<int>("format");
        // Besides whole and shrinking factors the list has values the wheel arrives at: 1.61051 is
        // five steps of 1.1, and 11.918 is about 26 of them.
        for (double zoom : { 1.0, 2.0, 0.37, 1.61051, 7.3, 11.918 }) {
            for (QImage::Format format : { QImage::Format_ARGB32, QImage::Format_ARGB4444_Premultiplied,
                     QImage::Format_RGBA64, QImage::Format_Indexed8 })
                QTest::addRow("zoom %g %s", zoom, qPrintable(QtImage::formatName(format))) << zoom << int(format);
        }
    }
    // The canvas paints the grid from its two pixel values; the picture must be that of the per-pixel
    // background at full size, scaled like the image.
    void checkerboardMatchesAFullSizeBackground()
    {
        QFETCH(double, zoom);
        QFETCH(int, format);
        QImage picture = pattern(61, 45, QImage::Format_ARGB32);
        // A fully transparent pixel at the origin lets the bare grid show through, in addition to
        // the half transparent ones that pattern() provides.
        picture.setPixel(0, 0, qRgba(0, 0, 0, 0));
        if (format == QImage::Format_Indexed8)
            picture = picture.convertToFormat(QImage::Format_Indexed8);
        else
            picture = picture.convertToFormat(QImage::Format(format));
        QtWidgetImage canvas(nullptr, nullptr, nullptr);
        canvas.setImage(picture);
        canvas.zoomBy(zoom);
        QImage shown(canvas.size(), QImage::Format_ARGB32_Premultiplied);
        // A new QImage has undefined contents. Both pictures start from the same black, so a
        // difference can come only from what is painted on them.
        shown.fill(Qt::black);
        canvas.render(&shown);

        const int dimension = QtApplication::instance()->transparentDimension;
        const QSize cell(TransparencyGrid::cellSize(dimension, canvas.logicalDpiX()),
            TransparencyGrid::cellSize(dimension, canvas.logicalDpiY()));
        // The reference grid is built at image size and scaled up along with the picture, so its
        // cells grow with the zoom.
        const QImage background = Reference::gridPerPixel(
            picture, QtApplication::instance()->transparentColor1, QtApplication::instance()->transparentColor2, cell);
        QImage expected(canvas.size(), QImage::Format_ARGB32_Premultiplied);
        expected.fill(Qt::black);
        {
            QPainter painter(&expected);
            // The background has to be drawn first, because the translucent pixels of the picture
            // blend with what is already there.
            painter.drawImage(
                0, 0, Reference::scaledPerPixel(background, canvas.size()), 0, 0, -1, -1, Qt::ThresholdDither);
            painter.drawImage(0, 0, Reference::scaledPerPixel(picture, canvas.size()));
        }
        QCOMPARE_IMAGES(shown, expected);
    }

    void partialRepaintMatchesFullRepaint_data()
    {
        QTest::addColumn<int>("format");
        for (QImage::Format format : { QImage::Format_RGB32, QImage::Format_Indexed8, QImage::Format_Grayscale8,
                 QImage::Format_ARGB32, QImage::Format_RGB888 })
            QTest::addRow("%s", qPrintable(QtImage::formatName(format))) << int(format);
    }
    // At every zoom the wheel can reach, in and out, a repaint of small pieces shows exactly the pixels of one
    // repaint of the whole area, near the image's origin and near its far corner.
    void partialRepaintMatchesFullRepaint()
    {
        QFETCH(int, format);
        QImage picture = pattern(53, 41, QImage::Format_ARGB32);
        // Indexed pictures are converted with threshold dithering, which settles each pixel by its
        // own colour and position instead of spreading errors to its neighbours.
        picture = format == QImage::Format_Indexed8
            ? picture.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither)
            : picture.convertToFormat(QImage::Format(format));
        QtWidgetImage canvas(nullptr, nullptr, nullptr);
        canvas.setImage(picture);
        for (const double step : { 1.1, 0.9 }) {
            canvas.zoomReset();
            double previous = 0;
            // Walks through the zoom levels until a step no longer changes anything, which means
            // that the limit is reached. This needs zoomBy() to leave the value exactly as it was
            // when it refuses a step. Starting previous at 0 lets the first round run.
            while (canvas.zoom() != previous) {
                previous = canvas.zoom();
                const QRect whole = canvas.rect();
                const QSize window = QSize(70, 52).boundedTo(whole.size());
                // bottomRight() is the last pixel inside a QRect, hence the minus one. In a
                // 200x100 canvas it is (199, 99), so the 70x52 window starts at (130, 48) and ends
                // exactly at the corner.
                for (const QRect &area : { QRect(whole.topLeft(), window),
                         QRect(whole.bottomRight() - QPoint(window.width() - 1, window.height() - 1), window) }) {
                    QImage full(area.size(), QImage::Format_ARGB32_Premultiplied);
                    full.fill(Qt::black);
                    canvas.render(&full, QPoint(), QRegion(area));
                    QImage tiled(area.size(), QImage::Format_ARGB32_Premultiplied);
                    tiled.fill(Qt::black);
                    const int side = 13;
                    // The pieces of 13 do not divide 70 evenly, so the last column is cut to 5
                    // pixels by the intersection. Each piece is drawn at its own offset, so
                    // together they fill the picture without overlapping.
                    for (int y = area.top(); y <= area.bottom(); y += side)
                        for (int x = area.left(); x <= area.right(); x += side)
                            canvas.render(&tiled, QPoint(x, y) - area.topLeft(),
                                QRegion(QRect(x, y, side, side).intersected(area)));
                    if (ImageCompare::difference(tiled, full).isEmpty())
                        continue;
                    const QString tag
                        = QStringLiteral("zoom %1, area %2,%3").arg(canvas.zoom()).arg(area.x()).arg(area.y());
                    QVERIFY2(false, qPrintable(tag + QStringLiteral(": ") + ImageCompare::difference(tiled, full)));
                }
                canvas.zoomBy(step);
            }
        }
    }

    // Repainting only the widget area that updateImageRect() names after a change in an image rectangle must
    // leave the widget as a full repaint would: every widget pixel that shows a changed image pixel is in it.
    void changedAreaRepaintMatchesFullRepaint_data() { partialRepaintMatchesFullRepaint_data(); }
    void changedAreaRepaintMatchesFullRepaint()
    {
        QFETCH(int, format);
        // Error diffusion would carry a change inside the block into pixels outside it. Threshold
        // dithering avoids that, so before and after can be expected to differ in the block alone.
        auto convert = [format](const QImage &image) {
            return format == QImage::Format_Indexed8
                ? image.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither)
                : image.convertToFormat(QImage::Format(format));
        };
        const QImage before = convert(pattern(53, 41, QImage::Format_ARGB32));
        QImage changed = pattern(53, 41, QImage::Format_ARGB32);
        const QRect block(17, 9, 3, 2);
        {
            QPainter painter(&changed);
            // Source mode replaces the pixels including their alpha; the default mode would blend
            // the half transparent yellow with the old ones.
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            painter.fillRect(block, QColor(250, 250, 0, 160));
        }
        const QImage after = convert(changed);
        QtWidgetImage canvas(nullptr, nullptr, nullptr);
        QAction undo(nullptr), redo(nullptr);
        canvas.setImage(before);
        canvas.setUndoRedoActions(&undo, &redo);
        for (const double step : { 1.1, 0.9 }) {
            canvas.zoomReset();
            double previous = 0;
            while (canvas.zoom() != previous) {
                previous = canvas.zoom();
                // Returns to the picture before the change. In the first round there is nothing to
                // undo; later rounds step back from the state pushed below, and the next push
                // replaces it, so the history does not grow.
                canvas.undo();
                // Around the block, as far as the view goes.
                const QRect shown
                    = canvas.mapFromImage(QRectF(block).adjusted(-2, -2, 2, 2))
                          .intersected(
                              QRect(canvas.mapFromImage(QRectF(block)).center() - QPoint(100, 100), QSize(200, 200)));
                // Plays the part of the widget's old contents: the whole view is drawn before the
                // change, and afterwards just the named area is drawn over it. The view reaches
                // two image pixels beyond the block, so pixels that ought to have been repainted
                // outside the area are noticed, and it is held to 200x200 for high zooms.
                QImage stale(shown.size(), QImage::Format_ARGB32_Premultiplied);
                stale.fill(Qt::black);
                canvas.render(&stale, QPoint(), QRegion(shown));
                canvas.pushImage(after);
                // At high zoom the block alone is larger than the view, so the area is cut to the
                // part that the picture can hold.
                const QRect area = canvas.mapFromImage(QRectF(block)).intersected(shown);
                // render() puts the region's top-left at the offset.
                canvas.render(&stale, area.topLeft() - shown.topLeft(), QRegion(area));
                QImage full(shown.size(), QImage::Format_ARGB32_Premultiplied);
                full.fill(Qt::black);
                canvas.render(&full, QPoint(), QRegion(shown));
                const QString why = ImageCompare::difference(stale, full);
                QVERIFY2(why.isEmpty(), qPrintable(QStringLiteral("zoom %1: %2").arg(canvas.zoom()).arg(why)));
                canvas.zoomBy(step);
            }
        }
    }

    void saveCollapsesHistoryOnlyOnSuccess()
    {
        const QString file = path(QStringLiteral("saved.png"));
        QtWidgetImage canvas(nullptr, nullptr, nullptr);
        QAction undo(nullptr), redo(nullptr);
        canvas.setImage(filled(5, 5, QImage::Format_ARGB32, Qt::red));
        canvas.setUndoRedoActions(&undo, &redo);
        canvas.pushImage(filled(5, 5, QImage::Format_ARGB32, Qt::green));
        QVERIFY(canvas.saveAs(file));
        QCOMPARE(canvas.fileName(), file);
        // After a successful save the current state is the only one left, so there is nothing to
        // undo although an image was pushed before.
        QCOMPARE(canvas.imageList()->count(), 1);
        QVERIFY(!undo.isEnabled());
        QCOMPARE(QImage(file).pixelColor(2, 2), QColor(Qt::green));

        // An existing file under a suffix no writer knows: the write fails and nothing may change.
        const QString unknown = path(QStringLiteral("keep.xyz"));
        {
            QFile f(unknown);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("original");
        }
        // Creates a second state again; otherwise the count after the failed save could not show
        // whether the history was kept.
        canvas.pushImage(filled(5, 5, QImage::Format_ARGB32, Qt::blue));
        QVERIFY(!canvas.saveAs(unknown));
        QVERIFY(!canvas.saveErrorString().isEmpty());
        QCOMPARE(canvas.fileName(), file);
        QCOMPARE(canvas.imageList()->count(), 2);
        QVERIFY(undo.isEnabled());
        QFile f(unknown);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The old contents must survive, so a save that fails may not have emptied the file
        // beforehand.
        QCOMPARE(f.readAll(), QByteArray("original"));

        // A path below a regular file cannot be created, even by root.
        QVERIFY(!canvas.saveAs(file + QStringLiteral("/below.png")));
        QCOMPARE(canvas.imageList()->count(), 2);
        QCOMPARE(QImage(file).pixelColor(2, 2), QColor(Qt::green));
    }

    void suffixChoosesTheFormat()
    {
        QtWidgetImage canvas(nullptr, nullptr, nullptr);
        canvas.setImage(filled(4, 4, QImage::Format_RGB32, Qt::red));
        // The suffix is in capitals on purpose: the format must be found whatever the case, and
        // the first two bytes show that a BMP was written.
        const QString bmp = path(QStringLiteral("x.BMP"));
        QVERIFY(canvas.saveAs(bmp));
        QFile f(bmp);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.read(2), QByteArray("BM"));
    }

    void loadingBadFiles()
    {
        QtWidgetImage missing(nullptr, nullptr, nullptr);
        // A missing file is refused outright and leaves the canvas without a name. The files below
        // exist but cannot be read as images, and those are accepted as empty documents under
        // their own name.
        QVERIFY(!missing.loadFile(path(QStringLiteral("nothing-here.png"))));
        QVERIFY(missing.fileName().isEmpty());

        const QString empty = path(QStringLiteral("empty.png"));
        // Opening for writing creates the file with a length of zero; the temporary object closes
        // it at the end of the statement.
        QFile(empty).open(QIODevice::WriteOnly);
        const QString truncated = path(QStringLiteral("truncated.png"));
        {
            QByteArray bytes;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            filled(64, 64, QImage::Format_ARGB32, Qt::red).save(&buffer, "PNG");
            QFile f(truncated);
            f.open(QIODevice::WriteOnly);
            // Half of a valid PNG: it starts correctly and then breaks off.
            f.write(bytes.left(bytes.size() / 2));
        }
        const QString huge = path(QStringLiteral("huge.png"));
        {
            QByteArray header;
            // 200000 × 200000 is 40 billion pixels, or 160 GB at four bytes each, from a file of a
            // few dozen bytes. The chunks carry correct checksums, so a reader gets as far as the
            // size.
            const quint32 side = qToBigEndian(quint32(200000));
            header.append(reinterpret_cast<const char *>(&side), 4);
            header.append(reinterpret_cast<const char *>(&side), 4);
            // The length is given explicitly because the literal contains zero bytes, at which
            // append() would otherwise stop.
            header.append("\x08\x06\x00\x00\x00", 5);
            QFile f(huge);
            f.open(QIODevice::WriteOnly);
            f.write("\x89PNG\r\n\x1a\n", 8);
            f.write(pngChunk("IHDR", header));
            f.write(pngChunk("IEND", QByteArray()));
        }
        // Each opens as an empty document that shows nothing, zooms without growing and copies nothing.
        for (const QString &name : { empty, truncated, huge, m_dir.path() }) {
            QtWidgetImage canvas(nullptr, nullptr, nullptr);
            QSignalSpy messages(&canvas, &QtWidgetImage::messageReported);
            QVERIFY2(canvas.loadFile(name), qPrintable(name));
            QCOMPARE(canvas.fileName(), name);
            QVERIFY(canvas.currentImage());
            QVERIFY(canvas.currentImage()->isNull());
            // Since loadFile() returns true here, this one message, which has to contain the name,
            // is how the user learns that reading failed.
            QCOMPARE(messages.size(), 1);
            QVERIFY2(messages.at(0).at(0).toString().contains(name), qPrintable(messages.at(0).at(0).toString()));
            QCOMPARE(canvas.size(), QSize(0, 0));
            QVERIFY(canvas.grab().isNull());
            canvas.zoomIn();
            // With a null image the zoom factor does move, unlike on a canvas without any image,
            // while the size remains 0x0.
            QCOMPARE(canvas.zoom(), 1.1);
            QCOMPARE(canvas.size(), QSize(0, 0));
            // Something else is put on the clipboard first, so the check below proves that copy()
            // replaced it and did not just leave an empty clipboard as it was.
            QGuiApplication::clipboard()->setImage(filled(3, 3, QImage::Format_RGB32, Qt::red));
            canvas.copy();
            QVERIFY(QGuiApplication::clipboard()->image().isNull());
        }
    }

    void copyPutsTheWholeImage()
    {
        QtWidgetImage canvas(nullptr, nullptr, nullptr);
        canvas.setImage(pattern(9, 7, QImage::Format_ARGB32));
        canvas.copy();
        // Both sides are brought to ARGB32, so the comparison concerns the pixels and not the
        // format the clipboard hands back.
        QCOMPARE_IMAGES(QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_ARGB32),
            pattern(9, 7, QImage::Format_ARGB32));
    }

    void printPlacement_data()
    {
        QTest::addColumn<QRect>("page");
        QTest::addColumn<QSize>("image");
        QTest::addColumn<QRect>("placed");
        // The image gets 90 % of the page: 900 wide, and 900 × 100 / 200 = 450 high. Centring
        // gives (1000 - 900) / 2 = 50 and (1400 - 450) / 2 = 475.
        QTest::newRow("width fit") << QRect(0, 0, 1000, 1400) << QSize(200, 100) << QRect(50, 475, 900, 450);
        // Fitting the width would need a height of 3600, more than the page has, so the height
        // decides: 1260 high and 1260 × 100 / 400 = 315 wide. The left edge 342.5 is cut to 342.
        QTest::newRow("height fit") << QRect(0, 0, 1000, 1400) << QSize(100, 400) << QRect(342, 70, 315, 1260);
        // The page offset has to be added after centring: 100 + (800 - 720) / 2 = 140 on both
        // axes.
        QTest::newRow("page away from the origin takes the height fit")
            << QRect(100, 100, 800, 800) << QSize(10, 10) << QRect(140, 140, 720, 720);
    }
    void printPlacement()
    {
        QFETCH(QRect, page);
        QFETCH(QSize, image);
        QFETCH(QRect, placed);
        QCOMPARE(QtWidgetImage::printRect(page, image), placed);
    }

    void printsOnAPdfPrinter()
    {
        QtWidgetImage canvas(nullptr, nullptr, nullptr);
        canvas.setImage(filled(40, 20, QImage::Format_RGB32, Qt::red));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        const QString pdf = path(QStringLiteral("out.pdf"));
        printer.setOutputFileName(pdf);
        canvas.print(&printer);
        QFile f(pdf);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.read(5) == "%PDF-");
        // Only the size of the printable area is used, with its corner moved to the origin,
        // because a painter on the printer counts from that corner by default.
        const QRect page(QPoint(0, 0), printer.pageLayout().paintRectPixels(printer.resolution()).size());
        const QRect placed = QtWidgetImage::printRect(page, QSize(40, 20));
        // A 40x20 image is wider than it is high, so on an upright page the width fit applies and
        // 90 % of the page width is expected.
        QCOMPARE(placed.width(), qRound(page.width() * 0.9));
        QCOMPARE(placed.center(), page.center());
    }
};

// The canvas takes the grid's colours and dimension from the QtApplication instance, so QTEST_MAIN
// with its plain QApplication would not do.
int main(int argc, char **argv)
{
    QtApplication app(argc, argv);
    TestCanvas test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_canvas.moc"
