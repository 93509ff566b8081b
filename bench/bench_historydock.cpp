// One stroke recorded on a 24-megapixel photo, with the History dock following the history and without it: the
// dock lists text only, so what it adds per stroke must not grow with the image.
#include "BenchmarkMain.h"
#include "QtDockWidgetHistory.h"
#include "QtImageList.h"

#include <QListWidget>
#include <QRegion>
#include <benchmark/benchmark.h>

namespace {

QImage photo()
{
    QImage image(6000, 4000, QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = qRgba(x & 0xff, y & 0xff, (x + y) & 0xff, 255);
    }
    return image;
}

// A full history (100 states), so every stroke also drops the oldest state and its row.
void recordStrokes(benchmark::State &state, bool withDock)
{
    QtImageList list;
    list.setBudget(nullptr);
    list.reset(photo(), QStringLiteral("Open"));
    QtDockWidgetHistory dock(nullptr);
    if (withDock)
        dock.setImageList(&list);
    int n = 0;
    const auto stroke = [&list, &n] {
        const QRect area((n * 97) % 5900, (n * 53) % 3900, 40, 40);
        if (QtImage *image = list.pushInPlace(QRegion(area), QStringLiteral("Line")))
            image->setPixel(area.center(), qRgba(n & 0xff, 0, 0, 255));
        ++n;
    };
    for (int i = 0; i < QtImageList::maxCount; ++i)
        stroke();
    for (auto _ : state)
        stroke();
    state.counters["rows"] = withDock ? dock.listWidget()->count() : 0;
}

void BM_StrokeWithoutDock(benchmark::State &state) { recordStrokes(state, false); }
void BM_StrokeWithHistoryDock(benchmark::State &state) { recordStrokes(state, true); }

}

BENCHMARK(BM_StrokeWithoutDock)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StrokeWithHistoryDock)->Unit(benchmark::kMicrosecond);

QUILLMARK_BENCHMARK_MAIN();
