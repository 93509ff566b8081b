// The fill tool's flood fill on large images: the scan-line span fill against the same fill read and written pixel by
// pixel through the colour accessors and, where its recursion survives, the recursive run fill it is defined by.
// Each iteration fills the region with the other of two colours, so every run fills the same pixels.
#include "FloodFill.h"
#include "FloodFillReference.h"
#include "QtBrush.h"
#include "QtToolFlood.h"
#include "QtWidgetImage.h"

#include "BenchmarkMain.h"

#include <QMouseEvent>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <cstring>

namespace {

const QColor white(255, 255, 255);
const QColor red(200, 30, 40);
const QRgb wall = qRgb(20, 20, 30);

QImage blank() { return QImage(6000, 4000, QImage::Format_ARGB32); }

// One-pixel corridors up and down a 4000x3000 image, joined alternately at the top and at the bottom.
QImage serpentine()
{
    QImage image(4000, 3000, QImage::Format_ARGB32);
    image.fill(white);
    for (int x = 1; x < image.width(); x += 2) {
        const int gap = (x / 2) % 2 ? image.height() - 1 : 0;
        for (int y = 0; y < image.height(); ++y)
            if (y != gap)
                reinterpret_cast<QRgb *>(image.scanLine(y))[x] = wall;
    }
    return image;
}

// A 3000x3000 comb: a white back along the top and white teeth between teeth of the fill colour. Every run of a
// row is one pixel, and the runs of a row are joined through the stretches of the fill colour between them.
QImage comb(const QColor &teeth)
{
    QImage image(3000, 3000, QImage::Format_ARGB32);
    image.fill(white);
    for (int y = 1; y < image.height(); ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 1; x < image.width(); x += 2)
            line[x] = teeth.rgba();
    }
    return image;
}

template <typename Fill> void fillBackAndForth(benchmark::State &state, QImage image, const QPoint &seed, Fill fill)
{
    bool toRed = true;
    for (auto _ : state) {
        fill(image, seed, toRed ? red : white);
        toRed = !toRed;
        benchmark::DoNotOptimize(image.constBits());
    }
    state.SetItemsProcessed(state.iterations() * image.width() * image.height());
}

void scanLines(QImage &image, const QPoint &seed, const QColor &color) { FloodFill::fill(image, seed, color); }
void perPixel(QImage &image, const QPoint &seed, const QColor &color) { FloodFill::fillPerPixel(image, seed, color); }
void recursive(QImage &image, const QPoint &seed, const QColor &color)
{
    FloodFillReference::fillFromSeed(image, seed, color);
}

}

static void BM_FillBlank6000x4000(benchmark::State &state)
{
    QImage image = blank();
    image.fill(white);
    fillBackAndForth(state, image, QPoint(3000, 2000), scanLines);
}
BENCHMARK(BM_FillBlank6000x4000)->Unit(benchmark::kMillisecond);

static void BM_FillBlank6000x4000PerPixelReference(benchmark::State &state)
{
    QImage image = blank();
    image.fill(white);
    fillBackAndForth(state, image, QPoint(3000, 2000), perPixel);
}
BENCHMARK(BM_FillBlank6000x4000PerPixelReference)->Unit(benchmark::kMillisecond)->Iterations(2);

static void BM_FillBlank6000x4000RecursiveReference(benchmark::State &state)
{
    QImage image = blank();
    image.fill(white);
    fillBackAndForth(state, image, QPoint(3000, 2000), recursive);
}
BENCHMARK(BM_FillBlank6000x4000RecursiveReference)->Unit(benchmark::kMillisecond)->Iterations(2);

// What a click of the fill tool costs on a 24-megapixel image: the new state's own copy of the pixels (taken by
// the first write) and the fill. The copy is the history's, not the fill's; it is shown for scale.
static void BM_FillBlank6000x4000IntoNewState(benchmark::State &state)
{
    QImage current = blank();
    current.fill(white);
    for (auto _ : state) {
        QImage next = current;
        FloodFill::fill(next, QPoint(3000, 2000), red);
        benchmark::DoNotOptimize(next.constBits());
    }
}
BENCHMARK(BM_FillBlank6000x4000IntoNewState)->Unit(benchmark::kMillisecond);

static void BM_FillSerpentine4000x3000(benchmark::State &state)
{
    fillBackAndForth(state, serpentine(), QPoint(0, 0), scanLines);
}
BENCHMARK(BM_FillSerpentine4000x3000)->Unit(benchmark::kMillisecond);

static void BM_FillSerpentine4000x3000PerPixelReference(benchmark::State &state)
{
    fillBackAndForth(state, serpentine(), QPoint(0, 0), perPixel);
}
BENCHMARK(BM_FillSerpentine4000x3000PerPixelReference)->Unit(benchmark::kMillisecond)->Iterations(2);

// The teeth are of the colour filled with, so only the fill to red passes through them: each iteration fills a
// fresh copy to red.
template <typename Fill> void fillComb(benchmark::State &state, Fill fill)
{
    const QImage original = comb(red);
    QImage image = original.copy();
    for (auto _ : state) {
        state.PauseTiming();
        std::memcpy(image.bits(), original.constBits(), size_t(image.sizeInBytes()));
        state.ResumeTiming();
        fill(image, QPoint(0, 0), red);
        benchmark::DoNotOptimize(image.constBits());
    }
}

static void BM_FillCombThroughFillColour(benchmark::State &state) { fillComb(state, scanLines); }
BENCHMARK(BM_FillCombThroughFillColour)->Unit(benchmark::kMillisecond);

static void BM_FillCombThroughFillColourPerPixelReference(benchmark::State &state) { fillComb(state, perPixel); }
BENCHMARK(BM_FillCombThroughFillColourPerPixelReference)->Unit(benchmark::kMillisecond)->Iterations(2);

// A click of the fill tool inside a small outlined box (200 x 150) of a 24-megapixel photo-sized image, through the
// canvas and its history: filled where the document holds its pixels, the history keeping only the tiles under the
// box; beside it the plain way, a whole copy of the image filled and recorded. Each click is undone untimed.
static QImage boxedBlank()
{
    QImage image = blank();
    image.fill(white);
    QPainter painter(&image);
    painter.setPen(QColor(wall));
    painter.drawRect(2900, 1900, 201, 151);
    return image;
}

static void BM_ToolClickSmallArea6000x4000(benchmark::State &state)
{
    QtWidgetImage canvas(nullptr, nullptr, nullptr);
    canvas.setImage(boxedBlank());
    QtBrush brush(nullptr);
    QtToolFlood tool(&canvas, &brush);
    QMouseEvent click(QEvent::MouseButtonPress, QPointF(3000, 2000), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    for (auto _ : state) {
        tool.mousePressEvent(&click);
        state.PauseTiming();
        canvas.undo();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ToolClickSmallArea6000x4000)->Unit(benchmark::kMillisecond);

static void BM_ToolClickSmallArea6000x4000WholeCopyReference(benchmark::State &state)
{
    QtWidgetImage canvas(nullptr, nullptr, nullptr);
    canvas.setImage(boxedBlank());
    for (auto _ : state) {
        QImage filled = canvas.currentImage()->copy();
        FloodFill::fill(filled, QPoint(3000, 2000), red);
        canvas.pushImage(filled);
        state.PauseTiming();
        canvas.undo();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ToolClickSmallArea6000x4000WholeCopyReference)->Unit(benchmark::kMillisecond);

QUILLMARK_BENCHMARK_MAIN()
