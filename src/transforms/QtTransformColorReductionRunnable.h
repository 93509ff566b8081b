#pragma once

#include <QImage>
#include <QRunnable>

class RowBandProgress;

/// The colour reduction of one row band: rows firstRow to endRow - 1 of the target from the same rows of
/// its own shallow copy of the source. Reports each row to the progress, if any, and stops once the run is
/// cancelled.
class QtTransformColorReductionRunnable : public QRunnable {
public:
    QtTransformColorReductionRunnable(const QImage &source, int firstRow, int endRow, QImage *target, int factor,
        RowBandProgress *progress = nullptr);
    void run() override;
    /// ((factor × v) / 255 × 255) / factor in integer arithmetic.
    int reduce(int v) const;

private:
    int m_firstRow;
    int m_endRow;
    QImage *m_target;
    int m_factor;
    QImage m_source;
    RowBandProgress *m_progress;
};
