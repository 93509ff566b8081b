// Combine of two 4000×3000 photos: the applied result (transparent ARGB32 start) painted in row bands on
// both processors against one painter over the whole image, both into a target allocated once.
#include "CombineImages.h"
#include "ReferenceTransforms.h"
#include "TestImages.h"

#include "BenchmarkMain.h"

namespace {
struct Scene {
    QImage first = TestImages::photo(QSize(4000, 3000), QImage::Format_RGB32);
    QImage second = TestImages::photo(QSize(3000, 2500), QImage::Format_ARGB32).mirrored(true, false);
    QImage target { 4000, 3000, QImage::Format_ARGB32 };
};

const Scene &scene()
{
    static const Scene scene;
    return scene;
}
}

static void BM_CombineBands(benchmark::State &state)
{
    QImage target = scene().target.copy();
    for (auto _ : state) {
        target.fill(Qt::transparent);
        CombineImages::paintBands(scene().first, scene().second, 0.5, &target);
        benchmark::DoNotOptimize(target.constBits());
    }
}
BENCHMARK(BM_CombineBands)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

static void BM_CombineOnePainter(benchmark::State &state)
{
    QImage target = scene().target.copy();
    for (auto _ : state) {
        target.fill(Qt::transparent);
        ReferenceTransforms::combinePaint(scene().first, scene().second, 0.5, &target);
        benchmark::DoNotOptimize(target.constBits());
    }
}
BENCHMARK(BM_CombineOnePainter)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

QUILLMARK_BENCHMARK_MAIN()
