#pragma once

#include <QIODevice>

/// Writes through to another device and keeps the first failure to itself instead of reporting it: an image
/// writer then finishes as if all went well (the PNG writer leaks memory when a write fails under it), and the
/// caller asks failed() once the encoder is done. It is as sequential as the target. The target must stay open while
/// this device writes to it.
class HeldErrorDevice : public QIODevice {
    Q_OBJECT
public:
    explicit HeldErrorDevice(QIODevice *target);

    bool failed() const;

    /// Moves the target too: writers that go back to fill in offsets (TIFF) must write where they seek to.
    bool seek(qint64 pos) override;
    qint64 size() const override;
    bool isSequential() const override;

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *data, qint64 size) override;

private:
    QIODevice *m_target;
    bool m_failed = false;
};
