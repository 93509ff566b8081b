// Point eraser on a 6000×4000 ARGB32 image: the cost of one stroke segment when only the segment's area is
// scanned, against the whole-image per-pixel pass and the scan-line pass over the whole image.
#include "EraseLayer.h"
#include "QtPen.h"
#include "QtToolMediator.h"
#include "QtToolPointEraser.h"
#include "QtWidgetImage.h"

#include "BenchmarkMain.h"
#include "Reference.h"
#include <QAction>
#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

namespace {
const QSize imageSize(6000, 4000);
// A typical mouse move between two events.
const QPoint segmentFrom(3000, 2000);
const QPoint segmentTo(3012, 2007);

QImage photo()
{
    QImage image(imageSize, QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = qRgb(x & 255, y & 255, (x ^ y) & 255);
    }
    return image;
}

QPen eraserPen(int width)
{
    QPen pen(Qt::green, width, Qt::SolidLine, Qt::RoundCap, Qt::BevelJoin);
    pen.setCosmetic(true);
    return pen;
}

QImage segmentOverlay(const QPen &pen)
{
    QImage overlay(imageSize, QImage::Format_ARGB32);
    overlay.fill(Qt::transparent);
    QPainter painter(&overlay);
    painter.setPen(pen);
    painter.setRenderHint(QPainter::Antialiasing);
    const QLine segment(segmentFrom, segmentTo);
    painter.drawLines(&segment, 1);
    return overlay;
}
}

static void BM_EraseSegmentArea(benchmark::State &state)
{
    const QPen pen = eraserPen(int(state.range(0)));
    const QImage overlay = segmentOverlay(pen);
    QImage image = photo();
    const QRect area = QtToolPointEraser::segmentArea(segmentFrom, segmentTo, pen);
    for (auto _ : state) {
        EraseLayer::erase(image, overlay, area);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_EraseSegmentArea)->Arg(5)->Arg(20)->Unit(benchmark::kMicrosecond);

static void BM_EraseSegmentWholeImageScanLines(benchmark::State &state)
{
    const QImage overlay = segmentOverlay(eraserPen(int(state.range(0))));
    QImage image = photo();
    for (auto _ : state) {
        EraseLayer::erase(image, overlay, image.rect());
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_EraseSegmentWholeImageScanLines)->Arg(5)->Arg(20)->Unit(benchmark::kMicrosecond);

// The plain rule: every pixel of the overlay through pixelColor/setPixelColor after each segment.
static void BM_EraseSegmentWholeImageReference(benchmark::State &state)
{
    const QImage overlay = segmentOverlay(eraserPen(int(state.range(0))));
    QImage image = photo();
    for (auto _ : state) {
        Reference::erasePerPixel(image, overlay);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_EraseSegmentWholeImageReference)->Arg(5)->Arg(20)->Unit(benchmark::kMicrosecond);

// One drag event through the canvas and the eraser tool: the segment drawn into the overlay, erased from the
// current image and its area scheduled for repainting.
static void BM_EraserToolDragSegment(benchmark::State &state)
{
    QtPen pen;
    pen.setWidth(int(state.range(0)));
    pen.setCapStyle(Qt::RoundCap);
    pen.setAntialiasing(true);
    QtWidgetImage canvas(nullptr, nullptr, nullptr);
    canvas.setImage(photo());
    QtToolMediator *mediator = canvas.toolMediator();
    mediator->setTool(QtToolMediator::PointEraser, &pen, nullptr, nullptr);
    QMouseEvent press(QEvent::MouseButtonPress, segmentFrom, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    mediator->leftPress(&press);
    QMouseEvent there(QEvent::MouseMove, segmentTo, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent back(QEvent::MouseMove, segmentFrom, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    mediator->dragMove(&there); // the state recorded at the press detaches from the previous one here
    bool forth = false;
    for (auto _ : state) {
        mediator->dragMove(forth ? &there : &back);
        forth = !forth;
    }
    mediator->release(&back);
}
BENCHMARK(BM_EraserToolDragSegment)->Arg(5)->Arg(20)->Unit(benchmark::kMicrosecond);

// From the press to the first erase on screen: press, one drag, and the repaint of the viewport that shows it.
// The release and the undo that restores the image are not timed: they come after the user has seen the erase.
static void BM_EraserFirstEraseShown(benchmark::State &state)
{
    QtPen pen;
    pen.setWidth(20);
    pen.setCapStyle(Qt::RoundCap);
    QtWidgetImage canvas(nullptr, nullptr, nullptr);
    canvas.setImage(photo());
    QAction undo(nullptr), redo(nullptr);
    canvas.setUndoRedoActions(&undo, &redo);
    QtToolMediator *mediator = canvas.toolMediator();
    mediator->setTool(QtToolMediator::PointEraser, &pen, nullptr, nullptr);
    QImage screen(1600, 1000, QImage::Format_ARGB32_Premultiplied);
    const QRect viewport(segmentFrom - QPoint(800, 500), screen.size());
    QMouseEvent press(QEvent::MouseButtonPress, segmentFrom, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent drag(QEvent::MouseMove, segmentTo, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, segmentTo, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    const QRect segmentArea = canvas.mapFromImage(QRectF(QRect(segmentFrom, segmentTo)).adjusted(-12, -12, 12, 12));
    for (auto _ : state) {
        // The press repaints the whole view (the history changed), the drag only the segment's area.
        mediator->leftPress(&press);
        canvas.render(&screen, QPoint(), QRegion(viewport));
        mediator->dragMove(&drag);
        canvas.render(&screen, segmentArea.topLeft() - viewport.topLeft(), QRegion(segmentArea));
        benchmark::DoNotOptimize(screen.constBits());
        state.PauseTiming();
        mediator->release(&release);
        canvas.undo();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_EraserFirstEraseShown)->Unit(benchmark::kMillisecond)->Iterations(10);

// The plain way: the press's state gets its own pixels before the first erase (a copy into fresh memory),
// the segment is erased in it and the viewport repainted.
static void BM_EraserFirstEraseShownCopyReference(benchmark::State &state)
{
    const QPen pen = eraserPen(20);
    const QImage image = photo();
    const QImage overlay = segmentOverlay(pen);
    QtWidgetImage canvas(nullptr, nullptr, nullptr);
    canvas.setImage(image);
    QImage screen(1600, 1000, QImage::Format_ARGB32_Premultiplied);
    const QRect viewport(segmentFrom - QPoint(800, 500), screen.size());
    const QRect area = QRect(segmentFrom, segmentTo).adjusted(-12, -12, 12, 12);
    for (auto _ : state) {
        canvas.render(&screen, QPoint(), QRegion(viewport));
        QImage stateImage = image.copy();
        EraseLayer::erase(stateImage, overlay, area);
        canvas.render(&screen, area.topLeft() - viewport.topLeft(), QRegion(area));
        benchmark::DoNotOptimize(screen.constBits());
        benchmark::DoNotOptimize(stateImage.constBits());
    }
}
BENCHMARK(BM_EraserFirstEraseShownCopyReference)->Unit(benchmark::kMillisecond)->Iterations(10);

QUILLMARK_BENCHMARK_MAIN()
