// Recording a finished shape on a 6000×4000 translucent image: laying only the shape's area of the layer
// over the image (touching only covered pixels) against drawing the whole layer over it.
#include "ComposeLayer.h"
#include "Reference.h"

#include <QPainter>
#include <benchmark/benchmark.h>

namespace {
struct Scene {
    QImage image { 6000, 4000, QImage::Format_ARGB32 };
    QImage layer { 6000, 4000, QImage::Format_ARGB32 };
    QRect shape { 2000, 1500, 400, 300 };
    Scene()
    {
        image.fill(QColor(30, 90, 160, 200));
        layer.fill(Qt::transparent);
        QPainter painter(&layer);
        painter.setBrush(Qt::red);
        painter.drawEllipse(shape);
    }
};
}

static void BM_ComposeShapeArea(benchmark::State &state)
{
    Scene scene;
    for (auto _ : state) {
        state.PauseTiming(); // the new state's own pixels, the same for both ways
        QImage copy = scene.image.copy();
        state.ResumeTiming();
        ComposeLayer::over(copy, scene.layer, scene.shape.adjusted(-3, -3, 3, 3));
        benchmark::DoNotOptimize(copy.constBits());
    }
}
BENCHMARK(BM_ComposeShapeArea)->Unit(benchmark::kMillisecond);

static void BM_ComposeWholeLayerReference(benchmark::State &state)
{
    Scene scene;
    for (auto _ : state) {
        state.PauseTiming();
        QImage copy = scene.image.copy();
        state.ResumeTiming();
        Reference::overWholeLayer(copy, scene.layer);
        benchmark::DoNotOptimize(copy.constBits());
    }
}
BENCHMARK(BM_ComposeWholeLayerReference)->Unit(benchmark::kMillisecond);

// A freehand stroke is committed while the tool's painter is still open on its layer.
static void BM_ComposeWithPainterOpen(benchmark::State &state)
{
    Scene scene;
    QPainter open(&scene.layer);
    for (auto _ : state) {
        state.PauseTiming();
        QImage copy = scene.image.copy();
        state.ResumeTiming();
        ComposeLayer::over(copy, scene.layer, scene.shape.adjusted(-3, -3, 3, 3));
        benchmark::DoNotOptimize(copy.constBits());
    }
}
BENCHMARK(BM_ComposeWithPainterOpen)->Unit(benchmark::kMillisecond);

// The way it was: the layer taken by value, which with a painter open on it is a deep copy of all of it.
static void BM_ComposeWithPainterOpenCopiedReference(benchmark::State &state)
{
    Scene scene;
    QPainter open(&scene.layer);
    for (auto _ : state) {
        state.PauseTiming();
        QImage copy = scene.image.copy();
        state.ResumeTiming();
        const QImage layer = scene.layer;
        ComposeLayer::over(copy, layer, scene.shape.adjusted(-3, -3, 3, 3));
        benchmark::DoNotOptimize(copy.constBits());
    }
}
BENCHMARK(BM_ComposeWithPainterOpenCopiedReference)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
