// Colour reduction of a 4000×3000 photo on both processors against the per-pixel QColor path; a 48 MB memory
// copy beside them shows what the machine manages at the moment (about 2.4 ms when it is idle).
#include "ColorReduction.h"
#include "ReferenceTransforms.h"
#include "TestImages.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {
// Both images are built on the first call and kept; a format other than RGB32 gets the ARGB32 one.
const QImage &photo(QImage::Format format)
{
    static QImage rgb32 = TestImages::photo(QSize(4000, 3000), QImage::Format_RGB32);
    static QImage argb32 = TestImages::photo(QSize(4000, 3000), QImage::Format_ARGB32);
    return format == QImage::Format_RGB32 ? rgb32 : argb32;
}

void reduction(benchmark::State &state, QImage::Format format)
{
    const QImage &source = photo(format);
    QImage target(source.size(), source.format());
    target.fill(0);
    // Built once before the loop, so only run() is timed, into a target that fill() has already
    // written.
    const ColorReduction reduction(int(state.range(0)));
    for (auto _ : state) {
        reduction.run(source, &target);
        benchmark::DoNotOptimize(target.constBits());
    }
    state.SetItemsProcessed(state.iterations() * source.width() * source.height());
}
}

static void BM_MemoryCopy48MB(benchmark::State &state)
{
    // 48 × 2^20 = 50,331,648 bytes, slightly more than the photo's 4000 × 3000 × 4 = 48,000,000.
    // Filling both vectors touches their memory before timing, so the loop measures copying alone.
    std::vector<char> from(48u << 20, 1), to(48u << 20, 2);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::DoNotOptimize(to.data());
    }
}
BENCHMARK(BM_MemoryCopy48MB)->Unit(benchmark::kMillisecond)->UseRealTime();

static void BM_ColorReductionRGB32(benchmark::State &state) { reduction(state, QImage::Format_RGB32); }
// The argument is the same 7 in the ARGB32 and reference benchmarks, so their times can be
// compared.
BENCHMARK(BM_ColorReductionRGB32)->Arg(7)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

static void BM_ColorReductionARGB32(benchmark::State &state) { reduction(state, QImage::Format_ARGB32); }
BENCHMARK(BM_ColorReductionARGB32)->Arg(7)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

static void BM_ColorReductionReferenceRGB32(benchmark::State &state)
{
    const QImage &source = photo(QImage::Format_RGB32);
    for (auto _ : state)
        benchmark::DoNotOptimize(ReferenceTransforms::colorReduction(source, int(state.range(0))).constBits());
}
// A single iteration keeps the slow path short. Without MeasureProcessCPUTime, the CPU column
// covers just the thread that runs the loop.
BENCHMARK(BM_ColorReductionReferenceRGB32)->Arg(7)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

BENCHMARK_MAIN();
