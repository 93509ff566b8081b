/*
 * Passes reads and seeks on to a source device and lets another thread stop them through an atomic
 * flag, which is tested before each one. After a read that took data, the furthest position
 * reached becomes the progress figure.
 */
#include "CancellableDevice.h"

#include <algorithm>

CancellableDevice::CancellableDevice(
    QIODevice *source, const std::atomic<bool> *cancel, std::atomic<int> *progressPermille, QObject *parent)
    : QIODevice(parent)
    , m_source(source)
    , m_cancel(cancel)
    , m_progress(progressPermille)
    , m_total(source->size())
{
    setObjectName(QStringLiteral("CancellableDevice"));
    // Unbuffered: a read after the cancel fails at once, and progress counts what the reader took.
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

void CancellableDevice::setFailureEndsData(bool ends) { m_failureEndsData = ends; }

bool CancellableDevice::isSequential() const { return m_source->isSequential(); }

qint64 CancellableDevice::size() const { return m_source->size(); }

bool CancellableDevice::seek(qint64 position)
{
    if (cancelled() || !m_source->seek(position))
        return false;
    // The base class keeps a position of its own, which has to move together with the source's.
    return QIODevice::seek(position);
}

qint64 CancellableDevice::readData(char *data, qint64 maxSize)
{
    const qint64 failed = m_failureEndsData ? 0 : -1;
    if (cancelled())
        return failed;
    const qint64 read = m_source->read(data, maxSize);
    if (read < 0)
        return failed;
    // Progress never runs backwards: reading up to byte 2500 of 10000 stores 250, and rereading
    // the header after a seek leaves it there.
    if (read > 0 && m_source->pos() > m_furthest) {
        m_furthest = m_source->pos();
        if (m_progress && m_total > 0)
            m_progress->store(int(std::min<qint64>(1000, m_furthest * 1000 / m_total)));
    }
    return read;
}

qint64 CancellableDevice::writeData(const char *, qint64) { return -1; }

bool CancellableDevice::cancelled() const { return m_cancel && m_cancel->load(); }
