// Resize 200 %, Rotate 30° and Blur 5 of a 24 MP (6000×4000) photo the whole way the Transform menu takes them: the
// dialog accepted, the result computed under the progress window's runner, recorded in the history and the
// zoom reset. Beside each, the plain whole-image call on the calling thread: QImage::scaled for the resize,
// ImageGeometry::rotated with the plain runner and the whole-square rotation for the turn, the toolkit's blur
// effect on its padded copy for the blur (whose pixels the transform gives). Real time is what
// the user waits; CPU time is the whole process's.
#include "BenchmarkMain.h"
#include "BlurImage.h"
#include "EffectBlurReference.h"
#include "ImageGeometry.h"
#include "PixelReference.h"
#include "QtDialogTransformBlur.h"
#include "QtDialogTransformResize.h"
#include "QtDialogTransformRotate.h"
#include "QtTransformMediator.h"
#include "TestImages.h"
#include "TransformDialogDriver.h"

#include <QDoubleSpinBox>
#include <QSpinBox>
#include <QTabWidget>

namespace {

const QImage &photo()
{
    static const QImage image = TestImages::photo(QSize(6000, 4000), QImage::Format_RGB32);
    return image;
}

// One run of `id` from the menu on a fresh document, with `fill` filling in its dialog once shown; only the run
// is timed.
void menuRun(benchmark::State &state, QtTransformMediator::TransformId id,
    const std::function<QtDialogTransform *(QtTransformMediator *)> &dialogOf,
    const std::function<void(QtTransformMediator *)> &fill)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto canvas = canvasWith(photo());
        QtTransformMediator *mediator = canvas->transformMediator();
        QtDialogTransform *dialog = dialogOf(mediator);
        whenShown(dialog, [dialog, mediator, &fill] {
            fill(mediator);
            pressOk(dialog);
        });
        state.ResumeTiming();
        const bool recorded = mediator->run(id);
        state.PauseTiming();
        if (!recorded)
            state.SkipWithError("the transform recorded nothing");
        benchmark::DoNotOptimize(current(*canvas).constBits());
        canvas.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * photo().width() * photo().height());
}

}

static void BM_MenuResize200(benchmark::State &state)
{
    menuRun(
        state, QtTransformMediator::Resize,
        [](QtTransformMediator *mediator) -> QtDialogTransform * { return mediator->dialogResize(); },
        [](QtTransformMediator *mediator) {
            QtDialogTransformResize *dialog = mediator->dialogResize();
            dialog->tabWidget()->setCurrentIndex(1);
            dialog->widthPercent()->setValue(200);
            dialog->heightPercent()->setValue(200);
        });
}
BENCHMARK(BM_MenuResize200)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime()->Iterations(3);

static void BM_PlainResize200(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(
            photo().scaled(QSize(12000, 8000), Qt::IgnoreAspectRatio, Qt::FastTransformation).constBits());
    state.SetItemsProcessed(state.iterations() * photo().width() * photo().height());
}
BENCHMARK(BM_PlainResize200)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime()->Iterations(3);

static void BM_MenuRotate30(benchmark::State &state)
{
    menuRun(
        state, QtTransformMediator::Rotate,
        [](QtTransformMediator *mediator) -> QtDialogTransform * { return mediator->dialogRotate(); },
        [](QtTransformMediator *mediator) { mediator->dialogRotate()->angleBox()->setValue(30.0); });
}
BENCHMARK(BM_MenuRotate30)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime()->Iterations(3);

static void BM_PlainRotate30(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(ImageGeometry::rotated(photo(), 30.0).constBits());
    state.SetItemsProcessed(state.iterations() * photo().width() * photo().height());
}
BENCHMARK(BM_PlainRotate30)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime()->Iterations(3);

static void BM_WholeSquareRotate30(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(PixelReference::rotated(photo(), 30.0).constBits());
    state.SetItemsProcessed(state.iterations() * photo().width() * photo().height());
}
BENCHMARK(BM_WholeSquareRotate30)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime()->Iterations(1);

static void BM_MenuBlur5(benchmark::State &state)
{
    menuRun(
        state, QtTransformMediator::Blur,
        [](QtTransformMediator *mediator) -> QtDialogTransform * { return mediator->dialogBlur(); },
        [](QtTransformMediator *mediator) { mediator->dialogBlur()->radiusBox()->setValue(5.0); });
}
BENCHMARK(BM_MenuBlur5)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime()->Iterations(3);

static void BM_ToolkitEffectBlur5(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(
            EffectBlurReference::blur(photo(), 5.0, BlurImage::margin(5.0), photo().format()).constBits());
    state.SetItemsProcessed(state.iterations() * photo().width() * photo().height());
}
BENCHMARK(BM_ToolkitEffectBlur5)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime()->Iterations(1);

QUILLMARK_BENCHMARK_MAIN();
