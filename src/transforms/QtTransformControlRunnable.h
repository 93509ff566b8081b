#pragma once

#include <QImage>
#include <QRunnable>

class ColorControl;
class RowBandProgress;

/// The colour control of one row band: rows firstRow to endRow - 1 of the target from the same rows of its
/// own shallow copy of the source, with the tables of a control shared by all bands (read only). Reports
/// each row to the progress, if any, and stops once the run is cancelled.
class QtTransformControlRunnable : public QRunnable {
public:
    QtTransformControlRunnable(const ColorControl *control, const QImage &source, int firstRow, int endRow,
        QImage *target, RowBandProgress *progress = nullptr);
    void run() override;

private:
    const ColorControl *m_control;
    int m_firstRow;
    int m_endRow;
    QImage *m_target;
    QImage m_source;
    RowBandProgress *m_progress;
};
