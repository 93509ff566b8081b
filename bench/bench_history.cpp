// 100 line strokes recorded on a 6000×4000 photo: the tiled history (strokes painted in place, and strokes
// handed over as changed copies the way tools record today) beside the plain history of full copies.
// Counters: resident memory growth, stored history bytes, and the slowest single undo and redo.
#include "PlainImageList.h"
#include "QtImageList.h"
#include "SystemMemory.h"

#include <QElapsedTimer>
#include <QPainter>
#include <QPainterPathStroker>
#include <benchmark/benchmark.h>
#include <ctime>
#include <random>

namespace {

constexpr int strokes = 100;
const QSize photoSize(6000, 4000);

QImage photo()
{
    QImage image(photoSize, QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = qRgba(x & 0xff, y & 0xff, (x + y) & 0xff, 255);
    }
    return image;
}

struct Stroke {
    QLineF line;
    QRect area;
    QRegion footprint;
    QColor colour;
};

// Long lines anywhere on the image, 5 pixels wide: the most tiles a stroke of that pen touches.
std::vector<Stroke> lineStrokes()
{
    std::mt19937 random(7);
    std::vector<Stroke> result;
    for (int n = 0; n < strokes; ++n) {
        const QPointF a(random() % 6000, random() % 4000), b(random() % 6000, random() % 4000);
        const QRect area = QRectF(a, b).normalized().toAlignedRect().adjusted(-4, -4, 4, 4);
        // What a tool knows of its stroke: the outline of the wide line, a little wider for antialiasing.
        QPainterPath path(a);
        path.lineTo(b);
        QPainterPathStroker stroker;
        stroker.setWidth(8);
        const QRegion footprint(stroker.createStroke(path).toFillPolygon().toPolygon());
        result.push_back({ QLineF(a, b), area, footprint, QColor::fromHsv(n * 37 % 360, 200, 220) });
    }
    return result;
}

void paint(QImage &image, const Stroke &stroke)
{
    QPainter painter(&image);
    painter.setClipRegion(stroke.footprint);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(stroke.colour, 5));
    painter.drawLine(stroke.line);
}

// Thread CPU time: on a machine shared with builds, wall time mostly measures the wait for a core.
double cpuMilliseconds()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

template <typename List> void reportUndoRedo(benchmark::State &state, List &list)
{
    std::vector<double> undoWall, undoCpu, redoWall, redoCpu;
    QElapsedTimer timer;
    const auto step = [&](bool undo, std::vector<double> &wall, std::vector<double> &cpu) {
        const double cpuBefore = cpuMilliseconds();
        timer.start();
        undo ? list.undo() : list.redo();
        benchmark::DoNotOptimize(list.current()->constBits());
        wall.push_back(timer.nsecsElapsed() / 1e6);
        cpu.push_back(cpuMilliseconds() - cpuBefore);
    };
    while (list.index() > 0)
        step(true, undoWall, undoCpu);
    while (list.index() < list.count() - 1)
        step(false, redoWall, redoCpu);
    const auto slowest
        = [](const std::vector<double> &v) { return v.empty() ? 0 : *std::max_element(v.begin(), v.end()); };
    const auto median = [](std::vector<double> v) {
        if (v.empty())
            return 0.0;
        std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
        return v[v.size() / 2];
    };
    state.counters["undo_slowest_ms"] = slowest(undoWall);
    state.counters["undo_slowest_cpu_ms"] = slowest(undoCpu);
    state.counters["undo_median_ms"] = median(undoWall);
    state.counters["redo_slowest_ms"] = slowest(redoWall);
    state.counters["redo_slowest_cpu_ms"] = slowest(redoCpu);
    state.counters["redo_median_ms"] = median(redoWall);
}

}

static void BM_TiledHistoryStrokesInPlace(benchmark::State &state)
{
    const std::vector<Stroke> all = lineStrokes();
    for (auto _ : state) {
        const qint64 before = SystemMemory::residentBytes();
        QtImageList list;
        list.setBudget(nullptr);
        list.reset(photo());
        for (const Stroke &stroke : all)
            paint(*list.pushInPlace(stroke.footprint), stroke);
        state.counters["resident_MB"] = double(SystemMemory::residentBytes() - before) / (1 << 20);
        state.counters["stored_MB"] = double(list.storedBytes()) / (1 << 20);
        reportUndoRedo(state, list);
    }
}
BENCHMARK(BM_TiledHistoryStrokesInPlace)->Unit(benchmark::kMillisecond)->Iterations(1);

static void BM_TiledHistoryStrokesAsCopies(benchmark::State &state)
{
    const std::vector<Stroke> all = lineStrokes();
    for (auto _ : state) {
        const qint64 before = SystemMemory::residentBytes();
        QtImageList list;
        list.setBudget(nullptr);
        list.reset(photo());
        for (const Stroke &stroke : all) {
            QImage copy = *list.current();
            paint(copy, stroke);
            list.push(copy);
        }
        state.counters["resident_MB"] = double(SystemMemory::residentBytes() - before) / (1 << 20);
        state.counters["stored_MB"] = double(list.storedBytes()) / (1 << 20);
        reportUndoRedo(state, list);
    }
}
BENCHMARK(BM_TiledHistoryStrokesAsCopies)->Unit(benchmark::kMillisecond)->Iterations(1);

// The plain history would take ~9.4 GB for all 100 strokes; ten show its cost per stroke.
static void BM_PlainHistoryStrokesReference(benchmark::State &state)
{
    const std::vector<Stroke> all = lineStrokes();
    for (auto _ : state) {
        const qint64 before = SystemMemory::residentBytes();
        PlainImageList list;
        list.reset(photo());
        for (int n = 0; n < 10; ++n) {
            QImage copy = *list.current();
            paint(copy, all[size_t(n)]);
            list.push(copy);
        }
        const double grown = double(SystemMemory::residentBytes() - before) / (1 << 20);
        state.counters["resident_MB_10_strokes"] = grown;
        state.counters["resident_MB_per_stroke"] = grown / 11;
        reportUndoRedo(state, list);
    }
}
BENCHMARK(BM_PlainHistoryStrokesReference)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
