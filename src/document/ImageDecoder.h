#pragma once

#include "DecodeBudget.h"
#include "DecodeResult.h"

#include <QObject>
#include <QTimer>
#include <atomic>
#include <functional>
#include <memory>

class QIODevice;

/// Opens image files and image bytes (drops, the clipboard) without trusting them: the claimed size is read
/// first and refused beyond the budget before anything is allocated, and decoding runs off the GUI thread,
/// reporting progress and stopping on request.
///
/// One decode at a time per object: starting another cancels the one under way. Every start ends in exactly
/// one `finished`, also after `cancel()` (at once, with `DecodeResult::Cancelled`).
class ImageDecoder : public QObject {
    Q_OBJECT
public:
    explicit ImageDecoder(const DecodeBudget &budget, QObject *parent = nullptr);
    /// Cancels a decode under way without waiting for it.
    ~ImageDecoder() override;

    void start(const QString &fileName);
    /// `formatHint` names the format ("png") when the bytes come with a type; content decides otherwise.
    void start(const QByteArray &data, const QByteArray &formatHint = QByteArray());
    void cancel();
    bool isBusy() const;
    DecodeBudget budget() const;

    /// The one decoding path, blocking: claim, budget, decode. `device` must be open for reading. A signature
    /// in the bytes decides the format, else `formatHint` (a file's suffix, a type) where a reader knows it,
    /// else weaker signs in the content (ImageClaim::identify). `cancel` and `progressPermille` may be null.
    static DecodeResult decode(QIODevice *device, const QByteArray &formatHint, const DecodeBudget &budget,
        const std::atomic<bool> *cancel = nullptr, std::atomic<int> *progressPermille = nullptr);
    static DecodeResult decodeFile(const QString &fileName, const DecodeBudget &budget,
        const std::atomic<bool> *cancel = nullptr, std::atomic<int> *progressPermille = nullptr);
    static DecodeResult decodeData(const QByteArray &data, const QByteArray &formatHint, const DecodeBudget &budget,
        const std::atomic<bool> *cancel = nullptr, std::atomic<int> *progressPermille = nullptr);

    /// Decoding threads of the process still running, cancelled ones still inside their reader included.
    static int threadsRunning();

signals:
    /// Percent read, while a decode is under way (not more often than every 100 ms).
    void progressChanged(int _iPercent);
    void finished(DecodeResult _rResult);

private:
    struct Job;

    /// How often the GUI thread looks for the result.
    static constexpr int pollInterval = 20;

    void launch(std::function<DecodeResult(Job &)> work);
    void poll();

    DecodeBudget m_budget;
    std::shared_ptr<Job> m_job;
    QTimer m_pollTimer;
    int m_ticks = 0;
    int m_lastPercent = -1;
};
