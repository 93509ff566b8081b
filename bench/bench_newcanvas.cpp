// The canvas each opened or new document gets, with its tool and transform dispatchers, for a small image:
// what a document costs before any pixel is decoded. The transform dialogs are made when first used, so
// none of them is part of this; the first Rotate dialog of a document is timed beside it.
#include "BenchmarkMain.h"
#include "QtTransformMediator.h"
#include "QtWidgetImage.h"

#include <QImage>
#include <memory>

namespace {

QImage small()
{
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(0xff336699u);
    return image;
}

}

static void BM_NewCanvas(benchmark::State &state)
{
    const QImage image = small();
    for (auto _ : state) {
        auto canvas = std::make_unique<QtWidgetImage>(nullptr, nullptr, nullptr);
        canvas->setImage(image);
        benchmark::DoNotOptimize(canvas.get());
    }
}
BENCHMARK(BM_NewCanvas)->Unit(benchmark::kMillisecond);

static void BM_FirstRotateDialog(benchmark::State &state)
{
    const QImage image = small();
    for (auto _ : state) {
        state.PauseTiming();
        auto canvas = std::make_unique<QtWidgetImage>(nullptr, nullptr, nullptr);
        canvas->setImage(image);
        state.ResumeTiming();
        benchmark::DoNotOptimize(canvas->transformMediator()->dialogOf(QtTransformMediator::Rotate));
        state.PauseTiming();
        canvas.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstRotateDialog)->Unit(benchmark::kMillisecond);

QUILLMARK_BENCHMARK_MAIN();
