// Noise reduction of a 4000×3000 photo on both processors, radius 1 to 100, beside the plain path (per-pixel
// QColor and a selection over each window's list) for radius 1 and 2. The target is allocated once.
#include "NoiseReduction.h"
#include "ReferenceTransforms.h"
#include "TestImages.h"

#include <benchmark/benchmark.h>

namespace {
// Both images are made on the first call, whichever is asked for. Any format other than RGB32 gets
// the ARGB32 one.
const QImage &photo(QImage::Format format)
{
    static QImage rgb32 = TestImages::photo(QSize(4000, 3000), QImage::Format_RGB32);
    static QImage argb32 = TestImages::photo(QSize(4000, 3000), QImage::Format_ARGB32);
    return format == QImage::Format_RGB32 ? rgb32 : argb32;
}

void noise(benchmark::State &state, QImage::Format format)
{
    const QImage &source = photo(format);
    QImage target(source.size(), source.format());
    // Writing the target once brings its memory in before timing starts; otherwise the first
    // iteration would also pay for the page faults.
    target.fill(0);
    const NoiseReduction noise(int(state.range(0)));
    for (auto _ : state) {
        noise.run(source, &target);
        benchmark::DoNotOptimize(target.constBits());
    }
    // Counts source pixels, so the report shows pixels per second. The 64-bit iteration count
    // comes first and keeps the product from overflowing: at 12 million pixels, 179 iterations
    // already exceed a 32-bit int.
    state.SetItemsProcessed(state.iterations() * source.width() * source.height());
}
}

static void BM_NoiseRGB32(benchmark::State &state) { noise(state, QImage::Format_RGB32); }
// CPU time covers all threads of the process, while real time sets the iteration count; CPU time
// above real time shows work running in parallel.
BENCHMARK(BM_NoiseRGB32)
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->Arg(5)
    ->Arg(10)
    ->Arg(30)
    ->Arg(100)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

static void BM_NoiseARGB32(benchmark::State &state) { noise(state, QImage::Format_ARGB32); }
BENCHMARK(BM_NoiseARGB32)
    ->Arg(1)
    ->Arg(2)
    ->Arg(10)
    ->Arg(100)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

// The plain path on one processor.
static void BM_NoiseReferenceRGB32(benchmark::State &state)
{
    const QImage &source = photo(QImage::Format_RGB32);
    // This call takes no target, so providing its result image is part of the measured time,
    // unlike in noise().
    for (auto _ : state)
        benchmark::DoNotOptimize(ReferenceTransforms::noise(source, int(state.range(0))).constBits());
    state.SetItemsProcessed(state.iterations() * source.width() * source.height());
}
BENCHMARK(BM_NoiseReferenceRGB32)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

BENCHMARK_MAIN();
