#pragma once

#include "DecodeBudget.h"
#include "DecodeResult.h"
#include "ImageDecoder.h"

#include <QObject>
#include <QTimer>
#include <deque>

class QMimeData;
class QProgressDialog;
class QWidget;

/// Opens images without holding up the window: files and bytes (drops, the clipboard) wait in line and are
/// decoded one at a time off the GUI thread, within the budget. When one takes longer than `progressDelay`, a
/// progress dialog shows how far it got and lets the user cancel it together with everything still waiting.
class ImageOpener : public QObject {
    Q_OBJECT
public:
    static constexpr int progressDelay = 500;

    /// The progress dialog is a window-modal child of `window`.
    ImageOpener(const DecodeBudget &budget, QWidget *window);
    ~ImageOpener() override;

    /// Each request returns its ticket, for `isPending` and `wait`.
    int openFile(const QString &fileName);
    /// `formatHint` names the format ("png") when the bytes come with a type; `label` names the image in
    /// messages ("The pasted image").
    int openData(const QByteArray &data, const QByteArray &formatHint, const QString &label);
    /// The undecoded bytes of the image a drop or the clipboard offers, preferring PNG, and the format its type
    /// names; empty when it offers none (an image handed over inside this process is already decoded).
    static QByteArray encodedImage(const QMimeData &mimeData, QByteArray *formatHint);

    /// Whether `fileName` is being opened or waits to be.
    bool isPending(const QString &fileName) const;
    bool isPending(int ticket) const;
    /// Runs the event loop until the request of `ticket` has ended (opened, refused or cancelled): the window
    /// goes on meanwhile, repainting and taking input, while the image is decoded elsewhere.
    void wait(int ticket);
    bool isBusy() const;
    /// Stops the decode under way and forgets what waits.
    void cancel();
    DecodeBudget budget() const;
    QProgressDialog *progressDialog() const;

signals:
    /// A decoded image, with the file it came from (empty for bytes).
    void opened(DecodeResult _rResult);
    /// A file that is there but does not decode (not an image, damaged); the result says why.
    void unreadable(DecodeResult _rResult);
    /// An image that will not open: beyond the budget, or bytes that do not decode. One sentence naming it and
    /// why.
    void refused(QString _sMessage);
    /// Nothing is being opened any more.
    void idle();
    /// A request ended, whichever way.
    void requestEnded(int _iTicket);

private:
    struct Request {
        int ticket = 0;
        QString fileName;
        QByteArray data;
        QByteArray formatHint;
        QString label;
    };

    int enqueue(Request request);
    void next();
    void decoded(const DecodeResult &result);
    void showProgress();
    QString progressText() const;

    ImageDecoder m_decoder;
    QWidget *m_window;
    QProgressDialog *m_progress = nullptr;
    QTimer m_progressTimer;
    std::deque<Request> m_queue;
    Request m_current;
    bool m_busy = false;
    int m_lastTicket = 0;
};
