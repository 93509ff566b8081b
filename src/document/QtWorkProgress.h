#pragma once

#include "RowBandRunner.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

class QProgressDialog;
class QWidget;

/// Waiting on the GUI thread for work done elsewhere (row bands on threads of their own, a decode) without
/// freezing the windows: they stay painted while the user's input and attempts to close windows are held off,
/// and once the wait has lasted delay() a progress window with Cancel shows how far the work is. Cancel,
/// Escape and closing the progress window all cancel.
///
/// Row bands wait through run() (RowBandRunner), which begins the wait and cancels the bands; any other work
/// is waited for after begin(), with setFraction() for the bar and cancelled() to stop it. The wait lasts
/// until end() or the object's end, so that several runs count as one. A wait that ends before the delay
/// shows nothing.
class QtWorkProgress : public QObject, public RowBandRunner {
    Q_OBJECT
public:
    /// The progress window takes `title` and `label` and is a child of `window` (or of the active window).
    QtWorkProgress(const QString &title, const QString &label, QWidget *window = nullptr);
    ~QtWorkProgress() override;

    /// Starts holding off input and the clock toward the progress window; run() starts it itself.
    void begin();
    /// Stops holding off input and closes the progress window.
    void end();
    /// How far the work is, 0 to 1.
    void setFraction(double fraction);
    /// The part of the bar that the row-band runs from now on fill: from `from` to `to`.
    void setSpan(double from, double to);
    /// Lets the windows take their events for a moment; false once the wait was cancelled.
    bool keepGoing();
    bool wasCancelled() const;
    /// The progress window while it is shown, else null.
    QProgressDialog *window() const;

    /// After how long a wait shows its progress window, for every wait from now on.
    static void setDelay(int msecs);
    static int delay();

public slots:
    void cancel();

signals:
    /// The user cancelled the wait; emitted once.
    void cancelled();

protected:
    void waiting(RowBandProgress &progress, int height) override;
    void finished(RowBandProgress &progress) override;
    bool watches() const override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showWindow();

    QString m_title;
    QString m_label;
    QPointer<QWidget> m_parent;
    QPointer<QProgressDialog> m_dialog;
    QTimer m_timer;
    int m_value = 0;
    double m_spanFrom = 0;
    double m_spanTo = 1;
    bool m_begun = false;
    bool m_cursorPushed = false;
    bool m_cancelled = false;

    static int s_delay;
};
