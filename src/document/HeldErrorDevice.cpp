#include "HeldErrorDevice.h"

HeldErrorDevice::HeldErrorDevice(QIODevice *target)
    : m_target(target)
{
    setObjectName(QStringLiteral("HeldErrorDevice"));
    open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

bool HeldErrorDevice::failed() const { return m_failed; }

bool HeldErrorDevice::seek(qint64 pos)
{
    if (!QIODevice::seek(pos))
        return false;
    // After a failure nothing more is written, so where the target stands no longer matters.
    if (!m_failed && !m_target->seek(pos))
        m_failed = true;
    return true;
}

qint64 HeldErrorDevice::size() const { return m_target->size(); }

bool HeldErrorDevice::isSequential() const { return m_target->isSequential(); }

qint64 HeldErrorDevice::readData(char *, qint64) { return -1; }

qint64 HeldErrorDevice::writeData(const char *data, qint64 size)
{
    // A short write is tried again for the rest: the second attempt fails with the system's reason
    // (a full disk), which the first one does not record. After a failure the rest goes nowhere.
    qint64 done = 0;
    while (!m_failed && done < size) {
        const qint64 written = m_target->write(data + done, size - done);
        if (written <= 0)
            m_failed = true;
        else
            done += written;
    }
    return size;
}
