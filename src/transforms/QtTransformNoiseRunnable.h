#pragma once

#include <QImage>
#include <QRunnable>

class RowBandProgress;

/// The median of one row band: rows firstRow to endRow - 1 of the target, from its own shallow copy of
/// the source (windows reach rows of the neighbouring bands). Reports each row to the progress, if any,
/// and stops once the run is cancelled.
class QtTransformNoiseRunnable : public QRunnable {
public:
    QtTransformNoiseRunnable(const QImage &source, int firstRow, int endRow, int radius, QImage *target,
        RowBandProgress *progress = nullptr);
    void run() override;

private:
    int m_firstRow;
    int m_endRow;
    int m_radius;
    QImage *m_target;
    QImage m_source;
    RowBandProgress *m_progress;
};
