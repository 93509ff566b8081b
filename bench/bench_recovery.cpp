// Keeping a 24-megapixel document for recovery: the raw snapshot the store writes (on its own thread), and the
// time the GUI thread spends handing it over, beside the plain way of saving the same image as a PNG file.
#include "DecodeBudget.h"
#include "RecoveryStore.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {
QImage photo()
{
    QImage image(6000, 4000, QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = qRgba((x * 7) & 0xff, (y * 3) & 0xff, (x ^ y) & 0xff, 255);
    }
    return image;
}
}

static void BM_RecoverySnapshot24MP(benchmark::State &state)
{
    QTemporaryDir dir;
    RecoveryStore store(dir.path());
    const QImage image = photo();
    const int id = store.watch([image] { return RecoverySnapshot { image, QString(), QStringLiteral("photo"), {} }; });
    double handOver = 0;
    for (auto _ : state) {
        store.setDelay(0);
        QElapsedTimer timer;
        timer.start();
        store.changed(id);
        // What the GUI thread does: the timer fires, the source is asked, the write is queued.
        QCoreApplication::processEvents();
        handOver = std::max(handOver, timer.nsecsElapsed() / 1e6);
        store.flush();
    }
    state.counters["gui_thread_ms"] = handOver;
}
BENCHMARK(BM_RecoverySnapshot24MP)->Unit(benchmark::kMillisecond)->Iterations(5);

static void BM_RecoveryRestore24MP(benchmark::State &state)
{
    QTemporaryDir dir;
    RecoveryStore store(dir.path());
    const QImage image = photo();
    const int id = store.watch([image] { return RecoverySnapshot { image, QString(), QStringLiteral("photo"), {} }; });
    store.changed(id);
    store.flush();
    const RecoveryEntry entry = RecoveryStore::readEntry(store.pathOf(id));
    for (auto _ : state)
        benchmark::DoNotOptimize(RecoveryStore::loadImage(entry, DecodeBudget::defaults()).constBits());
}
BENCHMARK(BM_RecoveryRestore24MP)->Unit(benchmark::kMillisecond)->Iterations(5);

static void BM_SavePng24MPReference(benchmark::State &state)
{
    const QImage image = photo();
    for (auto _ : state) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "png");
        benchmark::DoNotOptimize(bytes.constData());
    }
}
BENCHMARK(BM_SavePng24MPReference)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
