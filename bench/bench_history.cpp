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

template <typename List> void reportUndoRedo(benchmark::State &state, List &list)
{
    double slowestUndo = 0, slowestRedo = 0;
    QElapsedTimer timer;
    while (list.index() > 0) {
        timer.start();
        list.undo();
        benchmark::DoNotOptimize(list.current()->constBits());
        slowestUndo = std::max(slowestUndo, timer.nsecsElapsed() / 1e6);
    }
    while (list.index() < list.count() - 1) {
        timer.start();
        list.redo();
        benchmark::DoNotOptimize(list.current()->constBits());
        slowestRedo = std::max(slowestRedo, timer.nsecsElapsed() / 1e6);
    }
    state.counters["slowest_undo_ms"] = slowestUndo;
    state.counters["slowest_redo_ms"] = slowestRedo;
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
