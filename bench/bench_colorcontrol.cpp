// Colour control of a 4000×3000 photo on both processors, one benchmark per model, against the per-pixel
// QColor path. The target is allocated once: writing into fresh memory costs far more than the work here
// (see BM_ControlFreshTarget).
#include "ColorControl.h"
#include "ReferenceTransforms.h"
#include "TestImages.h"

#include <benchmark/benchmark.h>

namespace {
const QSize photoSize(4000, 3000);

// Every offset is non-zero, so whichever model range(0) picks has real shifts to work on, some up
// and some down. The timed and the reference benchmarks share these numbers.
ColorControl::Offsets offsets()
{
    ColorControl::Offsets o;
    o.alpha = -0.1;
    o.black = 0.1;
    o.blue = -0.2;
    o.cyan = 0.15;
    o.green = 0.05;
    o.hue = 0.2;
    o.lightness = 0.1;
    o.magenta = -0.1;
    o.red = 0.3;
    o.saturation = 0.25;
    o.value = -0.15;
    o.yellow = 0.2;
    return o;
}

// The first call builds all three images, whichever format is asked for, and later calls return
// the same ones. Callers fetch the photo before their timed loop, which keeps this work out of the
// result. A format other than the first two gets the premultiplied image.
const QImage &photo(QImage::Format format)
{
    static QImage rgb32 = TestImages::photo(photoSize, QImage::Format_RGB32);
    static QImage argb32 = TestImages::photo(photoSize, QImage::Format_ARGB32);
    static QImage premultiplied = TestImages::photo(photoSize, QImage::Format_ARGB32_Premultiplied);
    return format == QImage::Format_RGB32 ? rgb32 : (format == QImage::Format_ARGB32 ? argb32 : premultiplied);
}

void control(benchmark::State &state, QImage::Format format)
{
    const QImage &source = photo(format);
    QImage target(source.size(), source.format());
    // Writes the whole target once, so the memory is already in use when timing starts.
    target.fill(0);
    for (auto _ : state) {
        // Built inside the loop, so the time includes setting up the control as well as running
        // it.
        const ColorControl control(int(state.range(0)), offsets());
        control.run(source, &target);
        benchmark::DoNotOptimize(target.constBits());
    }
    // One iteration counts 4000 × 3000 = 12,000,000 pixels. The 64-bit iteration count comes first
    // in the product, so it doesn't overflow an int.
    state.SetItemsProcessed(state.iterations() * source.width() * source.height());
}
}

// range(0): 0 CMYK, 1 HSL, 2 HSV, 3 RGB.
static void BM_ControlRGB32(benchmark::State &state) { control(state, QImage::Format_RGB32); }
// The work is spread over threads: CPU time is summed over the whole process, while wall time
// decides the iteration count and the pixel rate.
BENCHMARK(BM_ControlRGB32)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

static void BM_ControlARGB32(benchmark::State &state) { control(state, QImage::Format_ARGB32); }
BENCHMARK(BM_ControlARGB32)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

static void BM_ControlARGB32Premultiplied(benchmark::State &state)
{
    control(state, QImage::Format_ARGB32_Premultiplied);
}
BENCHMARK(BM_ControlARGB32Premultiplied)
    ->DenseRange(0, 3)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

// The plain path: pixelColor, QColor getters and setters, setPixelColor, on one processor.
static void BM_ControlReferenceRGB32(benchmark::State &state)
{
    const QImage &source = photo(QImage::Format_RGB32);
    const ColorControl::Offsets o = offsets();
    // The values go over without names, so their order alone tells them apart; it is the order in
    // which offsets() sets them.
    const double values[12] = { o.alpha, o.black, o.blue, o.cyan, o.green, o.hue, o.lightness, o.magenta, o.red,
        o.saturation, o.value, o.yellow };
    for (auto _ : state)
        benchmark::DoNotOptimize(ReferenceTransforms::control(source, int(state.range(0)), values).constBits());
    state.SetItemsProcessed(state.iterations() * source.width() * source.height());
}
BENCHMARK(BM_ControlReferenceRGB32)
    ->DenseRange(0, 3)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Iterations(1);

// apply() as the transform records it: a new 48 MB image every time.
static void BM_ControlFreshTarget(benchmark::State &state)
{
    const QImage &source = photo(QImage::Format_RGB32);
    for (auto _ : state) {
        // The result dies at the end of each iteration, so its allocation and release are timed
        // too.
        const QImage result = ColorControl(ColorControl::Rgb, offsets()).apply(source);
        benchmark::DoNotOptimize(result.constBits());
    }
}
BENCHMARK(BM_ControlFreshTarget)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

BENCHMARK_MAIN();
