#include "RowBands.h"

#include <QRunnable>
#include <QThread>
#include <QThreadPool>

// The pool hands work to its threads and back under Qt's own locks, which the thread sanitizer cannot see in
// a Qt that was not built with it; these marks tell it of the same hand-over.
#if defined(__SANITIZE_THREAD__)
#define QUILLMARK_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define QUILLMARK_THREAD_SANITIZER 1
#endif
#endif
#ifdef QUILLMARK_THREAD_SANITIZER
extern "C" void __tsan_acquire(void *address);
extern "C" void __tsan_release(void *address);
#else
static inline void __tsan_acquire(void *) { }
static inline void __tsan_release(void *) { }
#endif

namespace {
// Fixed addresses, so that a task need not read anything before it acquires.
char handOver;
char handBack;
}

std::vector<RowBand> RowBands::split(int height, int bandCount)
{
    std::vector<RowBand> bands;
    if (bandCount < 1)
        bandCount = 1;
    if (height < 0)
        height = 0;
    bands.reserve(size_t(bandCount));
    // 64-bit products: i * height overflows 32 bits for tall images split many ways.
    for (int i = 0; i < bandCount; ++i)
        bands.push_back({ int((qint64(i) * height) / bandCount), int((qint64(i + 1) * height) / bandCount) });
    return bands;
}

int RowBands::defaultBandCount() { return qMax(1, QThread::idealThreadCount()); }

void RowBands::run(int height, const std::function<void(const RowBand &)> &work, int bandCount)
{
    const std::vector<RowBand> bands = split(height, bandCount);
    if (bands.size() == 1) {
        work(bands.front());
        return;
    }
    QThreadPool pool;
    pool.setMaxThreadCount(int(bands.size()));
    for (const RowBand &band : bands) {
        if (band.isEmpty())
            continue;
        QRunnable *task = QRunnable::create([&work, band] {
            __tsan_acquire(&handOver);
            work(band);
            __tsan_release(&handBack);
        });
        __tsan_release(&handOver);
        pool.start(task);
    }
    pool.waitForDone(-1);
    __tsan_acquire(&handBack);
}
