// Keeping a 24-megapixel document for recovery: the raw snapshot the store writes (on its own thread), and the
// time the GUI thread spends handing it over, beside the plain way of saving the same image as a PNG file; and
// the snapshots after it, which write only what a stroke changed.
#include "DecodeBudget.h"
#include "QtImageList.h"
#include "RecoveryStore.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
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

// Bytes this process has handed to write() so far, or -1 when the system does not say.
qint64 bytesWritten()
{
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : io.readAll().split('\n'))
        if (line.startsWith("wchar:"))
            return line.mid(6).trimmed().toLongLong();
    return -1;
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

// Strokes of 60 x 12 pixels with a snapshot after each, as with pauses between strokes: bytes_per_snapshot is what
// each snapshot writes once the first has written the image whole (96 MB).
static void BM_RecoverySnapshotAfterStroke24MP(benchmark::State &state)
{
    QTemporaryDir dir;
    RecoveryStore store(dir.path());
    QtImageList history;
    history.resetUnsaved(photo());
    const int id = store.watch([&history] {
        RecoverySnapshot snapshot { *history.current(), QString(), QStringLiteral("photo"), {} };
        snapshot.mark = history.changeMark();
        snapshot.changedSince
            = [&history](quint64 since, std::vector<QRect> *areas) { return history.changedSince(since, areas); };
        return snapshot;
    });
    store.setDelay(0);
    store.changed(id);
    store.flush();
    qint64 written = 0;
    qint64 snapshots = 0;
    double handOver = 0;
    int step = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ++step;
        const QRect area((step * 997) % 5900, (step * 613) % 3900, 60, 12);
        QImage *image = history.pushInPlace(QRegion(area));
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                image->setPixel(x, y, qRgb(step & 0xff, 0, 0));
        const qint64 before = bytesWritten();
        state.ResumeTiming();
        QElapsedTimer timer;
        timer.start();
        store.changed(id);
        QCoreApplication::processEvents();
        handOver = std::max(handOver, timer.nsecsElapsed() / 1e6);
        store.flush();
        state.PauseTiming();
        written += bytesWritten() - before;
        ++snapshots;
        state.ResumeTiming();
    }
    state.counters["bytes_per_snapshot"] = double(written) / double(std::max<qint64>(snapshots, 1));
    state.counters["gui_thread_ms"] = handOver;
}
BENCHMARK(BM_RecoverySnapshotAfterStroke24MP)->Unit(benchmark::kMillisecond)->Iterations(10);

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
