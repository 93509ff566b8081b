// Histogram counts of a 24-megapixel photo-like image (6000×4000): scan lines with per-channel and per-colour
// tables against one pixelColor and QColor accessor per pixel. Goals: under 100 ms for the channels, under
// 300 ms for hue, saturation, lightness, value and the CMYK inks.
#include "HistogramReference.h"
#include "PixelComponent.h"

#include <QImage>
#include <QRandomGenerator>
#include <benchmark/benchmark.h>

namespace {
// Smooth colour ramps with noise, so that neighbouring pixels are alike but seldom equal, as in a photo.
const QImage &photo(QImage::Format format)
{
    // Built on the first call and kept for the whole run, so later benchmarks reuse the same
    // pixels and pay nothing for making them.
    static QImage argb;
    if (argb.isNull()) {
        argb = QImage(6000, 4000, QImage::Format_ARGB32);
        // The fixed seed gives the same noise on every run, which keeps timings comparable between
        // runs.
        QRandomGenerator random(1);
        for (int y = 0; y < argb.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(argb.scanLine(y));
            for (int x = 0; x < argb.width(); ++x) {
                // One value from 0 to 15 is shared by the three channels, so noise shifts a
                // pixel's brightness more than its hue.
                const int noise = int(random.bounded(16));
                // The divisors stretch each ramp over about one full range across the image. The
                // mask wraps what noise pushes past the top: at x = 5999 red is 249 + 15 = 264,
                // which becomes 8. Alpha stays 255, so the Alpha component puts all pixels in a
                // single level.
                line[x] = qRgba((x / 24 + noise) & 255, (y / 16 + noise) & 255, ((x + y) / 40 + noise) & 255, 255);
            }
        }
    }
    // Holds only the latest converted format. A request for another one replaces the pixels behind
    // references returned earlier, so use one such format at a time.
    static QImage other;
    if (format == QImage::Format_ARGB32)
        return argb;
    // A null QImage has Format_Invalid, so the first request converts as well.
    if (other.format() != format)
        other = argb.convertToFormat(format);
    return other;
}

void counts(benchmark::State &state, QImage::Format format)
{
    // Fetched before the timed loop, so that generating and converting the photo isn't measured.
    const QImage &image = photo(format);
    const int component = int(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(PixelComponent::counts(image, component));
    // The component number doubles as the index into names(), so the two must keep the same order.
    state.SetLabel(PixelComponent::names().at(component).toStdString());
}

// Takes the same photo and component argument as counts(), so rows with equal labels compare
// directly.
void reference(benchmark::State &state, QImage::Format format)
{
    const QImage &image = photo(format);
    const int component = int(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(HistogramReference::counts(image, component));
    state.SetLabel(PixelComponent::names().at(component).toStdString());
}
}

static void BM_CountsArgb32(benchmark::State &state) { counts(state, QImage::Format_ARGB32); }
static void BM_CountsRgb32(benchmark::State &state) { counts(state, QImage::Format_RGB32); }
static void BM_CountsRgb888(benchmark::State &state) { counts(state, QImage::Format_RGB888); }
static void BM_CountsRgba64(benchmark::State &state) { counts(state, QImage::Format_RGBA64); }
static void BM_CountsArgb32ReferencePlain(benchmark::State &state) { reference(state, QImage::Format_ARGB32); }

// Channels first, then the components that go through colour models.
#define QUILLMARK_COMPONENTS                                                                                           \
    Arg(PixelComponent::Red)                                                                                           \
        ->Arg(PixelComponent::Alpha)                                                                                   \
        ->Arg(PixelComponent::Hue)                                                                                     \
        ->Arg(PixelComponent::Saturation)                                                                              \
        ->Arg(PixelComponent::Lightness)                                                                               \
        ->Arg(PixelComponent::Value)                                                                                   \
        ->Arg(PixelComponent::Cyan)                                                                                    \
        ->Arg(PixelComponent::Black)

// The macro starts with a bare Arg because the arrow before it is written here; each Arg becomes a
// separate run, read back through state.range(0).
BENCHMARK(BM_CountsArgb32)->QUILLMARK_COMPONENTS->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CountsRgb32)->Arg(PixelComponent::Red)->Arg(PixelComponent::Hue)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CountsRgb888)->Arg(PixelComponent::Red)->Arg(PixelComponent::Hue)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CountsRgba64)->Arg(PixelComponent::Red)->Arg(PixelComponent::Hue)->Unit(benchmark::kMillisecond);
// A single iteration keeps the slow per-pixel path from being repeated to fill the library's
// minimum time.
BENCHMARK(BM_CountsArgb32ReferencePlain)
    ->Arg(PixelComponent::Red)
    ->Arg(PixelComponent::Hue)
    ->Arg(PixelComponent::Lightness)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
