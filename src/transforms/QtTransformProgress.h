#pragma once

#include "RowBandRunner.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>

class QProgressDialog;

/// Runs a transform's row bands while the GUI thread keeps the windows painted: the user's input and
/// attempts to close windows are held off meanwhile, and past a delay (one second) a progress window
/// with Cancel appears; Escape cancels too, whichever window has the keyboard. Cancelling makes the bands
/// stop after their current row; work that cannot be divided (RowBandRunner::runWhole) shows a busy bar,
/// and after a cancel the window stays to say that it is being cancelled until that work ends and is
/// discarded.
class QtTransformProgress : public QObject, public RowBandRunner {
    Q_OBJECT
public:
    explicit QtTransformProgress(const QString &title, QObject *parent = nullptr);
    ~QtTransformProgress() override;

    /// True once the user cancelled one of the runs.
    bool wasCancelled() const;

    /// After how long a run shows its progress window, for every run from now on.
    static void setDelay(int msecs);
    static int delay();

protected:
    void waiting(RowBandProgress &progress, int height) override;
    void finished(RowBandProgress &progress) override;
    bool watches() const override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    /// Work that cannot be stopped runs on to its end after a cancel: the window says so meanwhile, without
    /// its Cancel.
    void showCancelling();

    QString m_title;
    QElapsedTimer m_clock;
    QPointer<QProgressDialog> m_dialog;
    bool m_filtering = false;
    bool m_cursorPushed = false;
    bool m_cancelled = false;

    static int s_delay;
};
