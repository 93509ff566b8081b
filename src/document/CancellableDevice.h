#pragma once

#include <QIODevice>
#include <atomic>

/// A read-only view of another device that fails every read once `cancel` is set, and tells how far
/// decoding has read. Image readers cannot be interrupted otherwise; a failing device makes the usual
/// readers give up at their next read.
class CancellableDevice : public QIODevice {
    Q_OBJECT
public:
    /// `source` must be open for reading and outlive this device. `cancel` and `progressPermille` may be null;
    /// the latter receives the furthest byte read in thousandths of the source's size, for other threads.
    CancellableDevice(QIODevice *source, const std::atomic<bool> *cancel, std::atomic<int> *progressPermille,
        QObject *parent = nullptr);

    /// Whether a read that fails, a cancelled one included, ends the data (reads nothing) instead of failing.
    /// The MNG reader reads past its own buffer when a read fails under it.
    void setFailureEndsData(bool ends);

    bool isSequential() const override;
    qint64 size() const override;
    bool seek(qint64 position) override;

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *data, qint64 maxSize) override;

private:
    bool cancelled() const;

    QIODevice *m_source;
    const std::atomic<bool> *m_cancel;
    std::atomic<int> *m_progress;
    const qint64 m_total;
    qint64 m_furthest = 0;
    bool m_failureEndsData = false;
};
