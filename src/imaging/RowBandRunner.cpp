/*
 * Splits the rows of an image into bands, runs them on threads and returns when all have ended. A
 * plain runner just joins its threads, while one whose watches() is true keeps the calling thread
 * free to call waiting() regularly and finished() once. runRows and runWhole are both built on
 * run. Bands and caller share a RowBandProgress, through which a run is counted and cancelled.
 * Stage counters let several runs in a row appear as one progress figure.
 */
#include "RowBandRunner.h"

#include "RowBandProgress.h"

#include <QtGlobal>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

RowBandRunner::~RowBandRunner() = default;

bool RowBandRunner::run(int height, const RowBands::Work &work, int bandCount)
{
    std::vector<RowBand> bands;
    // Empty bands are dropped so that the count below decides correctly whether threads are
    // needed. A height without rows leaves no bands, and the run succeeds at once.
    for (const RowBand &band : RowBands::split(height, bandCount))
        if (!band.isEmpty())
            bands.push_back(band);
    RowBandProgress progress;
    // A watching runner uses a thread even for one band, since its calling thread has to stay free
    // for waiting().
    if (!watches() && bands.size() <= 1) {
        // Nothing to wait for: one band runs on the calling thread.
        for (const RowBand &band : bands)
            work(band, progress);
        return true;
    }
    // The bands run on threads of this run alone, which end with it. Standard threads and locks rather than
    // the toolkit's pool, so that race checkers see every hand-over between the threads.
    std::mutex mutex;
    std::condition_variable allDone;
    size_t remaining = bands.size();
    std::atomic<size_t> next { 0 };
    auto worker = [&] {
        // The atomic increment gives each band to exactly one thread; a thread that finishes early
        // takes the next one.
        for (size_t i = next++; i < bands.size(); i = next++) {
            work(bands[i], progress);
            // The count changes under the lock, so the waiting thread cannot miss the last
            // notification between testing the count and going to sleep.
            const std::lock_guard<std::mutex> lock(mutex);
            if (--remaining == 0)
                allDone.notify_all();
        }
    };
    std::vector<std::thread> threads;
    const size_t threadCount = qMin(bands.size(), size_t(RowBands::defaultBandCount()));
    threads.reserve(threadCount);
    for (size_t i = 0; i < threadCount; ++i)
        threads.emplace_back(worker);
    if (watches()) {
        std::unique_lock<std::mutex> lock(mutex);
        // Wakes at the end of the work or after 15 ms. The lock is released around waiting(),
        // otherwise bands could not report their end while it runs.
        while (!allDone.wait_for(lock, std::chrono::milliseconds(15), [&] { return remaining == 0; })) {
            lock.unlock();
            waiting(progress, height);
            lock.lock();
        }
        lock.unlock();
        finished(progress);
    }
    // The threads use the local bands, mutex and progress by reference, so they must end before
    // this function returns. Without watching, this is the only wait.
    for (std::thread &thread : threads)
        thread.join();
    if (watches()) {
        // With 3 stages the runs count 0, 1, 2, then return to 0 with a single stage. A cancelled
        // run moves the stage on too.
        m_stage = m_stage + 1 < m_stages ? m_stage + 1 : 0;
        if (m_stage == 0)
            m_stages = 1;
    }
    return !progress.isCancelled();
}

bool RowBandRunner::runRows(int height, const std::function<void(int)> &row)
{
    // Cancelling takes effect between rows: the row in progress is always completed.
    return run(height, [&row](const RowBand &band, RowBandProgress &progress) {
        for (int y = band.first; y < band.end; ++y) {
            row(y);
            if (!progress.rowDone())
                return;
        }
    });
}

bool RowBandRunner::runWhole(const std::function<void()> &work)
{
    // The plain runner is shared and keeps no state.
    if (!watches()) {
        work();
        return true;
    }
    // Set only around this run, so that the hooks called during it can ask isWhole().
    m_whole = true;
    const bool done = run(
        1,
        [&work](const RowBand &, RowBandProgress &progress) {
            work();
            // The whole work counts as one row, so the count jumps from 0 to 1 at the end. A
            // cancel cannot stop the work midway, but still makes the result false.
            progress.rowDone();
        },
        1);
    m_whole = false;
    return done;
}

bool RowBandRunner::isWhole() const { return m_whole; }

RowBandRunner *RowBandRunner::plain()
{
    static RowBandRunner runner;
    return &runner;
}

void RowBandRunner::waiting(RowBandProgress &, int) { }

void RowBandRunner::finished(RowBandProgress &) { }

bool RowBandRunner::watches() const { return false; }

void RowBandRunner::setStages(int count)
{
    // The plain runner is shared and keeps no state.
    if (!watches())
        return;
    // At least 1, because fractionDone divides by it.
    m_stages = qMax(1, count);
    m_stage = 0;
}

double RowBandRunner::fractionDone(int rows, int height) const
{
    // Row 50 of 200 in the second of 4 stages gives (1 + 0.25) / 4 = 0.3125. A run without rows
    // counts as complete.
    const double inRun = height > 0 ? qBound(0.0, double(rows) / height, 1.0) : 1.0;
    return (m_stage + inRun) / m_stages;
}
