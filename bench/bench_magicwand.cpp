// A click of the magic wand on a colourful 24-megapixel photo-like image: the whole click (finding the area,
// building the mask, its region and its outline) against the plain breadth-first walk over pixelColor that the
// tests check the area against. The goal is an answer within 150 ms.
#include "QtBrush.h"
#include "QtPen.h"
#include "QtToolSelectWand.h"
#include "QtWidgetImage.h"
#include "SimilarRegion.h"
#include "SimilarRegionReference.h"

#include "BenchmarkMain.h"

#include <QMouseEvent>
#include <QPainter>
#include <QRandomGenerator>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

// A sky whose blue deepens upwards, over a field of grass-like noise with bright flowers and a few smooth
// round stones: large soft areas beside ragged busy ones, as in a photo.
QImage photo()
{
    QImage image(6000, 4000, QImage::Format_RGB32);
    QRandomGenerator random(7);
    const int horizon = 1700;
    for (int y = 0; y < image.height(); ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int noise = int(random.bounded(9)) - 4;
            if (y < horizon) {
                const int blue = 255 - y * 90 / horizon;
                line[x] = qRgb(90 + y * 60 / horizon + noise / 2, 150 + y * 50 / horizon + noise / 2, blue);
            } else {
                const int grass = int(random.bounded(60));
                line[x] = qRgb(40 + grass / 2, 110 + grass + noise, 30 + grass / 3);
            }
        }
    }
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < 4000; ++i) {
        painter.setBrush(QColor::fromHsv(int(random.bounded(360)), 200, 255));
        painter.drawEllipse(QPointF(random.bounded(6000), horizon + random.bounded(2300)), 6, 6);
    }
    for (int i = 0; i < 12; ++i) {
        QRadialGradient stone(QPointF(500 + i * 450, 3000), 220);
        stone.setColorAt(0, QColor(170, 165, 160));
        stone.setColorAt(1, QColor(110, 105, 100));
        painter.setBrush(stone);
        painter.drawEllipse(QPointF(500 + i * 450, 3000), 200, 140);
    }
    return image;
}

const QImage &sharedPhoto()
{
    static const QImage image = photo();
    return image;
}

// Each click on a fresh tool, as a first click selects anew (a plain click inside a selection moves it).
void wandClick(benchmark::State &state, const QPoint &at, int tolerance)
{
    QtWidgetImage canvas(nullptr, nullptr, nullptr);
    canvas.setImage(sharedPhoto());
    QtPen pen(nullptr);
    QtBrush brush(nullptr);
    brush.setTolerance(tolerance);
    QMouseEvent press(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    qint64 pixels = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto tool = std::make_unique<QtToolSelectWand>(&canvas, &pen, &brush);
        state.ResumeTiming();
        tool->mousePressEvent(&press);
        tool->mouseReleaseEvent(&release);
        pixels = tool->mask().pixelCount();
        benchmark::DoNotOptimize(tool->region().rectCount());
    }
    state.counters["selected Mpx"] = double(pixels) / 1e6;
}

void reference(benchmark::State &state, const QPoint &at, int tolerance)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(SimilarRegionReference::mask(sharedPhoto(), at, tolerance, false).constBits());
}

}

// The sky: about 10 megapixels of soft gradient with a ragged edge against the flowers and grass.
static void BM_WandClickSky6000x4000(benchmark::State &state) { wandClick(state, QPoint(3000, 800), 12); }
BENCHMARK(BM_WandClickSky6000x4000)->Unit(benchmark::kMillisecond);

static void BM_WandClickSky6000x4000Reference(benchmark::State &state) { reference(state, QPoint(3000, 800), 12); }
BENCHMARK(BM_WandClickSky6000x4000Reference)->Unit(benchmark::kMillisecond)->Iterations(1);

// The busy grass at a wide tolerance: a region of countless runs torn by the flowers.
static void BM_WandClickGrass6000x4000(benchmark::State &state) { wandClick(state, QPoint(3100, 2500), 25); }
BENCHMARK(BM_WandClickGrass6000x4000)->Unit(benchmark::kMillisecond);

static void BM_WandClickGrass6000x4000Reference(benchmark::State &state) { reference(state, QPoint(3100, 2500), 25); }
BENCHMARK(BM_WandClickGrass6000x4000Reference)->Unit(benchmark::kMillisecond)->Iterations(1);

// One stone, exact colour: a small click, for scale.
static void BM_WandClickStoneExact6000x4000(benchmark::State &state) { wandClick(state, QPoint(500, 3000), 0); }
BENCHMARK(BM_WandClickStoneExact6000x4000)->Unit(benchmark::kMillisecond);

// The area alone, without the mask's region and outline.
static void BM_SimilarAreaSky6000x4000(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(SimilarRegion::find(sharedPhoto(), QPoint(3000, 800), 12, false).pixelCount());
}
BENCHMARK(BM_SimilarAreaSky6000x4000)->Unit(benchmark::kMillisecond);

QUILLMARK_BENCHMARK_MAIN()
