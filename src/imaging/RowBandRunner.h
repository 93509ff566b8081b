#pragma once

#include "RowBands.h"

/// Runs the row bands of a pixel function on threads private to the run, one band per processor unless more
/// are asked for (at most one thread per processor works at a time). This plain runner blocks until every band
/// is done; QtTransformProgress keeps the windows painted meanwhile and lets the user cancel.
class RowBandRunner {
public:
    virtual ~RowBandRunner();

    /// Runs `work` on the bands of `height` rows. False when the run was cancelled: bands that saw the cancel
    /// returned early and what they wrote is incomplete, so the caller discards it.
    bool run(int height, const RowBands::Work &work, int bandCount = RowBands::defaultBandCount());

    /// Runs `row(y)` for every row y of `height`, band by band, reporting each row; false when cancelled.
    bool runRows(int height, const std::function<void(int y)> &row);

    /// Runs `work`, one piece that can be neither divided nor stopped, on a thread of its own (the plain runner:
    /// on the calling thread); its progress is shown as busy rather than by rows. False when the run was
    /// cancelled meanwhile: the work still ran to its end, and the caller discards what it made.
    bool runWhole(const std::function<void()> &work);

    /// Announces that the next `count` runs are stages of one piece of work, so that progress is shown for
    /// the whole of it.
    void setStages(int count);

    /// The runner to use where none is given: blocks, never cancels.
    static RowBandRunner *plain();

protected:
    /// Called on the running thread about every 15 ms until the bands are done; may cancel `progress`.
    /// The plain runner is never called: it simply waits.
    virtual void waiting(RowBandProgress &progress, int height);
    /// Called once the bands of a watched run are done.
    virtual void finished(RowBandProgress &progress);
    /// Whether waiting() and finished() are to be called at all.
    virtual bool watches() const;
    /// How far the whole work is, from 0 to 1, when the current run has done `rows` of `height`.
    double fractionDone(int rows, int height) const;
    /// Whether the run under way is one of runWhole(), whose progress cannot be told.
    bool isWhole() const;

private:
    int m_stages = 1;
    int m_stage = 0;
    bool m_whole = false;
};
