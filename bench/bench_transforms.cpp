// Geometry, format and channel transforms on a 6000×4000 photo (96 MB in 32 bits), each fast path beside the
// toolkit's own operation (a copy into fresh memory, then the operation)
// and beside plain memory copies of the same size, so the ratios read off one run:
//   - MemoryCopy/fresh:0: memcpy into a buffer that is already mapped (the floor);
//   - MemoryCopy/fresh:1: malloc + memcpy + free, what any new image of this size costs here without big pages.
// Rotation: 33 degrees of a 4000×3000 (12 MP) photo, fast path beside the whole-square reference.
// CPU times are the whole process's: the fast paths run their row bands on threads.
#include "ImageChannels.h"
#include "ImageFixtures.h"
#include "ImageGeometry.h"
#include "PixelReference.h"
#include "QuarterTurn.h"

#include "BenchmarkMain.h"
#include <cstdlib>
#include <cstring>

namespace {
const QImage &photo(QImage::Format format)
{
    // Both 96 MB pictures are made on the first call, whichever format is asked for, and stay in
    // memory until the program ends. Callers fetch their picture before the loop, so this is not
    // timed.
    static QImage rgb32 = ImageFixtures::photo(6000, 4000);
    static QImage argb32 = ImageFixtures::photo(6000, 4000, QImage::Format_ARGB32);
    // Any format other than ARGB32 gets the RGB32 picture, without a conversion or an error.
    return format == QImage::Format_ARGB32 ? argb32 : rgb32;
}

// Half the pixels of photo(), 48 MB in 32 bits, so the rotation and quarter turn times below do
// not compare directly with the copy, invert and flip times.
const QImage &photo12()
{
    static QImage image = ImageFixtures::photo(4000, 3000);
    return image;
}
}

static void BM_MemoryCopy(benchmark::State &state)
{
    const QImage &source = photo(QImage::Format_RGB32);
    // 6000 × 4000 pixels of 4 bytes, 96,000,000 bytes; rows of 32-bit pixels need no padding.
    const size_t bytes = size_t(source.sizeInBytes());
    const bool fresh = state.range(0) != 0;
    // Zeroing the vector touches all its pages before the timing starts, so the loop measures the
    // copy without first-touch page faults. It stays empty in the fresh case, which does not use
    // it.
    std::vector<uchar> reused(fresh ? 0 : bytes);
    for (auto _ : state) {
        if (fresh) {
            auto *target = static_cast<uchar *>(std::malloc(bytes));
            std::memcpy(target, source.constBits(), bytes);
            // Has to stand between the copy and the free: without it the compiler could see that
            // the block is never read and drop the allocation and the copy altogether.
            benchmark::DoNotOptimize(target);
            std::free(target);
        } else {
            std::memcpy(reused.data(), source.constBits(), bytes);
            benchmark::DoNotOptimize(reused.data());
        }
    }
}
// The process CPU time adds up all threads, while the real time decides how many iterations run.
// Work spread evenly over four threads for 10 ms shows about 40 ms of CPU and 10 ms of real time.
BENCHMARK(BM_MemoryCopy)
    ->ArgName("fresh")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

static void BM_InvertRgb(benchmark::State &state)
{
    // The argument is the numeric value of QImage::Format: 4 is Format_RGB32 and 5 is
    // Format_ARGB32, the two pictures photo() holds.
    const QImage &source = photo(QImage::Format(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(ImageChannels::inverted(source, QImage::InvertRgb).constBits());
}
BENCHMARK(BM_InvertRgb)
    ->ArgName("format")
    ->Arg(4)
    ->Arg(5)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

static void BM_InvertRgbToolkit(benchmark::State &state)
{
    const QImage &source = photo(QImage::Format(state.range(0)));
    for (auto _ : state) {
        // This assignment only shares the pixels. invertPixels() then detaches, which is where the
        // 96 MB copy happens and what keeps the shared source unchanged for the next iteration.
        QImage result = source;
        result.invertPixels(QImage::InvertRgb);
        benchmark::DoNotOptimize(result.constBits());
    }
}
BENCHMARK(BM_InvertRgbToolkit)
    ->ArgName("format")
    ->Arg(4)
    ->Arg(5)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

static void BM_InvertRgba(benchmark::State &state)
{
    // Uses the ARGB32 picture because this mode inverts the alpha byte as well, which InvertRgb
    // leaves alone.
    const QImage &source = photo(QImage::Format_ARGB32);
    for (auto _ : state)
        benchmark::DoNotOptimize(ImageChannels::inverted(source, QImage::InvertRgba).constBits());
}
BENCHMARK(BM_InvertRgba)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

static void BM_InvertRgbPerPixel(benchmark::State &state)
{
    // RGB32 only, so the row to compare it with is format:4 of the two benchmarks above.
    const QImage &source = photo(QImage::Format_RGB32);
    for (auto _ : state)
        benchmark::DoNotOptimize(PixelReference::inverted(source, QImage::InvertRgb).constBits());
}
BENCHMARK(BM_InvertRgbPerPixel)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime()->Iterations(1);

static void BM_RgbToBgr(benchmark::State &state)
{
    const QImage &source = photo(QImage::Format_RGB32);
    for (auto _ : state)
        benchmark::DoNotOptimize(ImageChannels::rgbSwapped(source).constBits());
}
BENCHMARK(BM_RgbToBgr)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

static void BM_RgbToBgrToolkit(benchmark::State &state)
{
    const QImage &source = photo(QImage::Format_RGB32);
    for (auto _ : state)
        benchmark::DoNotOptimize(source.rgbSwapped().constBits());
}
BENCHMARK(BM_RgbToBgrToolkit)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

static void BM_RgbToBgrPerPixel(benchmark::State &state)
{
    const QImage &source = photo(QImage::Format_RGB32);
    for (auto _ : state)
        benchmark::DoNotOptimize(PixelReference::rgbSwapped(source).constBits());
}
BENCHMARK(BM_RgbToBgrPerPixel)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime()->Iterations(1);

static void BM_Flip(benchmark::State &state)
{
    const QImage &source = photo(QImage::Format_RGB32);
    // One argument picks the direction, and the negation below makes sure exactly one axis is
    // flipped: 1 calls mirrored(source, true, false), left to right, and 0 calls mirrored(source,
    // false, true), top to bottom.
    const bool horizontal = state.range(0) != 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(ImageGeometry::mirrored(source, horizontal, !horizontal).constBits());
}
BENCHMARK(BM_Flip)
    ->ArgName("horizontal")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

static void BM_FlipToolkit(benchmark::State &state)
{
    const QImage &source = photo(QImage::Format_RGB32);
    const bool horizontal = state.range(0) != 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(source.mirrored(horizontal, !horizontal).constBits());
}
BENCHMARK(BM_FlipToolkit)
    ->ArgName("horizontal")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

static void BM_FlipPerPixel(benchmark::State &state)
{
    const QImage &source = photo(QImage::Format_RGB32);
    // Flips left to right only, the counterpart of horizontal:1.
    for (auto _ : state)
        benchmark::DoNotOptimize(PixelReference::mirrored(source, true, false).constBits());
}
BENCHMARK(BM_FlipPerPixel)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime()->Iterations(1);

static void BM_Trim(benchmark::State &state)
{
    const QImage &source = photo(QImage::Format_RGB32);
    // Worked out once before the loop, so only the copying is timed. The toolkit benchmark below
    // passes the same four numbers and so cuts out the same rectangle.
    const QRect rect = ImageGeometry::trimRect(source.size(), 10, 20, 30, 40);
    for (auto _ : state)
        benchmark::DoNotOptimize(ImageGeometry::copied(source, rect).constBits());
}
BENCHMARK(BM_Trim)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

static void BM_TrimToolkit(benchmark::State &state)
{
    const QImage &source = photo(QImage::Format_RGB32);
    const QRect rect = ImageGeometry::trimRect(source.size(), 10, 20, 30, 40);
    for (auto _ : state)
        benchmark::DoNotOptimize(source.copy(rect).constBits());
}
BENCHMARK(BM_TrimToolkit)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

static void BM_AddAlpha(benchmark::State &state)
{
    const QImage &source = photo(QImage::Format_RGB32);
    for (auto _ : state)
        benchmark::DoNotOptimize(ImageChannels::converted(source, QImage::Format_ARGB32).constBits());
}
BENCHMARK(BM_AddAlpha)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

static void BM_AddAlphaToolkit(benchmark::State &state)
{
    // The source has to be RGB32: asked for the format an image already has, convertToFormat()
    // returns it with shared pixels, and the loop would time next to nothing.
    const QImage &source = photo(QImage::Format_RGB32);
    for (auto _ : state)
        benchmark::DoNotOptimize(source.convertToFormat(QImage::Format_ARGB32).constBits());
}
BENCHMARK(BM_AddAlphaToolkit)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

static void BM_Rotate33(benchmark::State &state)
{
    const QImage &source = photo12();
    for (auto _ : state)
        benchmark::DoNotOptimize(ImageGeometry::rotated(source, 33.0).constBits());
}
BENCHMARK(BM_Rotate33)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

static void BM_Rotate33WholeSquare(benchmark::State &state)
{
    const QImage &source = photo12();
    // Same photo and angle as BM_Rotate33; both have to change together for the ratio to mean
    // anything.
    for (auto _ : state)
        benchmark::DoNotOptimize(PixelReference::rotated(source, 33.0).constBits());
}
BENCHMARK(BM_Rotate33WholeSquare)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime()->Iterations(1);

// A quarter turn moves every pixel once; the painted turn by 90 degrees and the plain per-pixel turn beside it.
static void BM_QuarterTurn(benchmark::State &state)
{
    const QImage &source = photo12();
    // One and three quarters swap width and height, turning each source row into a column, while
    // two quarters keep the size and the rows. The runs can therefore differ in time though they
    // move the same number of pixels.
    const int quarters = int(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(QuarterTurn::turned(source, quarters).constBits());
}
BENCHMARK(BM_QuarterTurn)
    ->ArgName("quarters")
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

static void BM_QuarterTurnPainted(benchmark::State &state)
{
    // Passes a right angle to the same general rotation that BM_Rotate33 times, to show what the
    // dedicated QuarterTurn path gains over it.
    const QImage &source = photo12();
    for (auto _ : state)
        benchmark::DoNotOptimize(ImageGeometry::rotated(source, 90.0).constBits());
}
BENCHMARK(BM_QuarterTurnPainted)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

static void BM_QuarterTurnPerPixel(benchmark::State &state)
{
    const QImage &source = photo12();
    // One quarter only, so it belongs beside quarters:1. A single iteration keeps the slow
    // reference short, at the price of a noisier figure.
    for (auto _ : state)
        benchmark::DoNotOptimize(PixelReference::quarterTurned(source, 1).constBits());
}
BENCHMARK(BM_QuarterTurnPerPixel)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime()->Iterations(1);

QUILLMARK_BENCHMARK_MAIN();
