/*
 * Spreads work on rows over a thread pool of its own and blocks the caller until all bands are
 * done. A subclass whose watches returns true gets waiting and finished called on the calling
 * thread meanwhile.
 */
#include "RowBandRunner.h"

#include "RowBandProgress.h"

#include <QRunnable>
#include <QThreadPool>

RowBandRunner::~RowBandRunner() = default;

bool RowBandRunner::run(int height, const RowBands::Work &work, int bandCount)
{
    const std::vector<RowBand> bands = RowBands::split(height, bandCount);
    RowBandProgress progress;
    QThreadPool pool;
    pool.setMaxThreadCount(qMin(int(bands.size()), RowBands::defaultBandCount()));
    // The tasks hold work and progress by reference, which holds because both branches below wait
    // for the pool; the band is copied, as the loop variable changes.
    for (const RowBand &band : bands) {
        if (!band.isEmpty())
            pool.start(QRunnable::create([&work, &progress, band] { work(band, progress); }));
    }
    if (watches()) {
        // Each wait that ends after 15 ms with work left gives the subclass one call.
        while (!pool.waitForDone(15))
            waiting(progress, height);
        finished(progress);
    } else {
        pool.waitForDone(-1);
    }
    return !progress.isCancelled();
}

bool RowBandRunner::runRows(int height, const std::function<void(int)> &row)
{
    return run(height, [&row](const RowBand &band, RowBandProgress &progress) {
        for (int y = band.first; y < band.end; ++y) {
            row(y);
            // A false return ends this band, leaving its later rows unprocessed.
            if (!progress.rowDone())
                return;
        }
    });
}

RowBandRunner *RowBandRunner::plain()
{
    static RowBandRunner runner;
    return &runner;
}

void RowBandRunner::waiting(RowBandProgress &, int) { }

void RowBandRunner::finished(RowBandProgress &) { }

bool RowBandRunner::watches() const { return false; }
