// One preview refresh on a 6000×4000 photo (24 MP) in a 1000×700 viewer: the shown pixels sampled, the
// transform applied to them and put in the viewer's form, against the full-size recomputation the previews
// would otherwise do on every slider step (applied to the whole image, then scaled by the viewer). The dialog
// step is the same through the preview dialogs themselves, from a slider's value to the viewer's image.
#include "ColorControl.h"
#include "ColorReduction.h"
#include "CombineImages.h"
#include "CombineSampler.h"
#include "PixelRows.h"
#include "PreviewSampling.h"
#include "QtDialogTransformColorReduction.h"
#include "QtDialogTransformCombine.h"
#include "QtDialogTransformControl.h"
#include "QtSliderControl.h"
#include "QtWidgetImageViewer.h"
#include "TestImages.h"

#include "BenchmarkMain.h"
#include <QDoubleSpinBox>
#include <QPainter>
#include <QSlider>
#include <QTabWidget>

namespace {
const QSize viewer(1000, 700);

const QImage &photo()
{
    static const QImage image = TestImages::photo(QSize(6000, 4000), QImage::Format_RGB32);
    return image;
}

const QImage &second()
{
    static const QImage image = TestImages::photo(QSize(4000, 3000), QImage::Format_ARGB32).mirrored(true, true);
    return image;
}

ColorControl::Offsets offsets(int step)
{
    ColorControl::Offsets o;
    o.hue = (step % 200 - 100) * 0.01; // a slider moving
    o.saturation = 0.2;
    o.value = -0.1;
    return o;
}

// What a preview dialog keeps while a slider moves: the sampling and the shown pixels of the current image
// (both change only with the image or the viewer's size), those pixels in the control's model, the control
// object, the combine sampler and the preview image.
struct Preview {
    PreviewSampling sampling { photo().size(), photo().format(), viewer };
    QImage shownPixels = sampling.sample(photo());
    std::vector<ColorControl::ModelColor> modelColors = hsv(shownPixels);
    ColorControl control { ColorControl::Hsv, ColorControl::Offsets() };
    CombineSampler combine;
    QImage result;

    static std::vector<ColorControl::ModelColor> hsv(const QImage &image)
    {
        std::vector<ColorControl::ModelColor> colors;
        ColorControl::toModel(ColorControl::Hsv, image, &colors);
        return colors;
    }

    void refresh(int kind, int step)
    {
        if (kind == 0) {
            control.reset(ColorControl::Hsv, offsets(step));
            PixelRows::reuseTarget(&result, shownPixels.size(), PixelRows::resultFormat(shownPixels));
            control.fromModel(modelColors, &result);
        } else if (kind == 1) {
            PixelRows::reuseTarget(&result, shownPixels.size(), PixelRows::resultFormat(shownPixels));
            ColorReduction(2 + step % 250).run(shownPixels, &result);
        } else {
            combine.sample(photo(), second(), (step % 11) * 0.1, false, sampling, &result);
        }
    }
};
}

// range(0): 0 control (HSV), 1 colour reduction, 2 combine.
static void BM_PreviewRefresh(benchmark::State &state)
{
    Preview preview;
    int step = 0;
    // The first refresh makes what later ones reuse (BM_PreviewFirstRefresh times it): a slider step is the
    // refresh after it.
    preview.refresh(int(state.range(0)), step);
    for (auto _ : state) {
        preview.refresh(int(state.range(0)), ++step);
        benchmark::DoNotOptimize(preview.result.constBits());
    }
}
BENCHMARK(BM_PreviewRefresh)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// Setting up after the image or the viewer's size changed: the sampling probed and the shown pixels taken.
static void BM_PreviewSetUp(benchmark::State &state)
{
    QImage shown;
    for (auto _ : state) {
        const PreviewSampling sampling(photo().size(), photo().format(), viewer);
        sampling.sample(photo(), &shown);
        benchmark::DoNotOptimize(shown.constBits());
    }
}
BENCHMARK(BM_PreviewSetUp)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// The first refresh after the image or the viewer's size changed, which also makes what later steps reuse:
// control converts the shown pixels to its model, combine draws the current image's shown rows (range(0):
// 0 control, 2 combine).
static void BM_PreviewFirstRefresh(benchmark::State &state)
{
    Preview preview;
    int step = 0;
    for (auto _ : state) {
        ++step;
        if (state.range(0) == 0) {
            preview.modelColors.clear();
            ColorControl::toModel(ColorControl::Hsv, preview.shownPixels, &preview.modelColors);
        } else {
            preview.combine.clear();
        }
        preview.refresh(int(state.range(0)), step);
        benchmark::DoNotOptimize(preview.result.constBits());
    }
}
BENCHMARK(BM_PreviewFirstRefresh)
    ->Arg(0)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

// The plain preview: the whole image transformed (on both processors), then drawn scaled.
static void BM_PreviewFullSize(benchmark::State &state)
{
    QImage device(viewer, QImage::Format_RGB32);
    int step = 0;
    for (auto _ : state) {
        ++step;
        QImage full;
        if (state.range(0) == 0)
            full = ColorControl(ColorControl::Hsv, offsets(step)).apply(photo());
        else if (state.range(0) == 1)
            full = ColorReduction(2 + step % 250).apply(photo());
        else
            full = CombineImages::preview(photo(), second(), (step % 11) * 0.1);
        QPainter painter(&device);
        PreviewSampling::drawFitted(&painter, viewer, full);
    }
}
BENCHMARK(BM_PreviewFullSize)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

// One slider step in each preview dialog as the user moves it (range(0) as above): the dialog's own refresh,
// from the slider's value to the image handed to its viewer of 1000×700.
static void BM_PreviewDialogStep(benchmark::State &state)
{
    QtDialogTransformControl control(nullptr);
    QtDialogTransformColorReduction reduction(nullptr);
    QtDialogTransformCombine combine(nullptr);
    control.tabWidget()->setCurrentIndex(ColorControl::Hsv);
    control.viewer()->resize(viewer);
    reduction.viewer()->resize(viewer);
    combine.viewer()->resize(viewer);
    control.setImage(&photo());
    reduction.setImage(&photo());
    combine.setImage(&photo());
    combine.setSecondImage(&second());
    int step = 0;
    for (auto _ : state) {
        ++step;
        if (state.range(0) == 0)
            control.slider(QtDialogTransformControl::HsvHue)->setValue(step % 200 - 100);
        else if (state.range(0) == 1)
            reduction.factorSlider()->setValue(2 + step % 250);
        else
            combine.opacitySpinBox()->setValue((step % 11) * 0.1);
    }
    control.setImage(nullptr);
    reduction.setImage(nullptr);
    combine.setImage(nullptr);
    combine.setSecondImage(nullptr);
}
BENCHMARK(BM_PreviewDialogStep)
    ->DenseRange(0, 2)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

QUILLMARK_BENCHMARK_MAIN()
