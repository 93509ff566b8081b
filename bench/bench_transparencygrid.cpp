// The checkerboard behind a 6000×4000 image: the cell-run fill against the per-pixel rule it replaces.
#include "Reference.h"
#include "TransparencyGrid.h"

#include <QPainter>
#include <benchmark/benchmark.h>

static const QImage &photoSized()
{
    static const QImage like(6000, 4000, QImage::Format_ARGB32);
    return like;
}

static void BM_GridCellFill(benchmark::State &state)
{
    for (auto _ : state) {
        QImage grid = TransparencyGrid::build(photoSized(), Qt::gray, Qt::darkGray, QSize(7, 7));
        benchmark::DoNotOptimize(grid.constBits());
    }
}
BENCHMARK(BM_GridCellFill)->Unit(benchmark::kMillisecond);

static void BM_GridPerPixelReference(benchmark::State &state)
{
    for (auto _ : state) {
        QImage grid = Reference::gridPerPixel(photoSized(), Qt::gray, Qt::darkGray, QSize(7, 7));
        benchmark::DoNotOptimize(grid.constBits());
    }
}
BENCHMARK(BM_GridPerPixelReference)->Unit(benchmark::kMillisecond)->Iterations(2);

// What the canvas does: one tile of 2×2 cells, painted as a scaled texture over an exposed 1600×1000 viewport.
static void BM_BackgroundTileViewport(benchmark::State &state)
{
    QImage viewport(1600, 1000, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        const QImage tile = TransparencyGrid::build(
            QImage(QSize(14, 14), photoSized().format()), Qt::gray, Qt::darkGray, QSize(7, 7));
        QPainter painter(&viewport);
        painter.fillRect(viewport.rect(), QBrush(tile));
        benchmark::DoNotOptimize(viewport.constBits());
    }
}
BENCHMARK(BM_BackgroundTileViewport)->Unit(benchmark::kMillisecond);

// The plain path: the full-size per-pixel background, scaled into the same viewport.
static void BM_BackgroundFullReferenceViewport(benchmark::State &state)
{
    QImage viewport(1600, 1000, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        const QImage grid = Reference::gridPerPixel(photoSized(), Qt::gray, Qt::darkGray, QSize(7, 7));
        QPainter painter(&viewport);
        painter.drawImage(QRect(0, 0, 6000, 4000), grid, grid.rect(), Qt::ThresholdDither);
        benchmark::DoNotOptimize(viewport.constBits());
    }
}
BENCHMARK(BM_BackgroundFullReferenceViewport)->Unit(benchmark::kMillisecond)->Iterations(2);

BENCHMARK_MAIN();
