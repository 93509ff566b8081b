/*
 * Sums the stored bytes of the attached histories afresh on each query and keeps no running total.
 * The enforcing pass compares that sum with the limit and drops one state at a time from whichever
 * list holds the lowest serial. Attaching a list does not enforce the limit; a separate call must.
 */
#include "HistoryBudget.h"

#include "QtImageList.h"
#include "SystemMemory.h"

#include <QSettings>
#include <algorithm>

HistoryBudget::HistoryBudget(qint64 maxBytes, QObject *parent)
    : QObject(parent)
    , m_maxBytes(std::max<qint64>(0, maxBytes))
{
    setObjectName(QStringLiteral("HistoryBudget"));
}

HistoryBudget::~HistoryBudget()
{
    // Walks a copy, since a list letting go of its budget may call detach() and change m_lists
    // mid-loop.
    for (QtImageList *list : std::vector<QtImageList *>(m_lists))
        list->setBudget(nullptr);
}

HistoryBudget *HistoryBudget::shared()
{
    static HistoryBudget budget(defaultBytes());
    return &budget;
}

qint64 HistoryBudget::defaultBytes() { return SystemMemory::usableBytes() / 4; }

qint64 HistoryBudget::bytesFromSettings(const QSettings &settings)
{
    bool ok = false;
    const qint64 megabytes = settings.value(QStringLiteral("HistoryMaxMegabytes")).toString().trimmed().toLongLong(&ok);
    // Checking the range before the shift keeps it from overflowing; 512 gives 536870912 bytes.
    if (!ok || megabytes < 1 || megabytes > (SystemMemory::physicalBytes() >> 20))
        return defaultBytes();
    return megabytes << 20;
}

qint64 HistoryBudget::maxBytes() const { return m_maxBytes; }

void HistoryBudget::setMaxBytes(qint64 maxBytes)
{
    m_maxBytes = std::max<qint64>(0, maxBytes);
    enforce();
}

qint64 HistoryBudget::usedBytes() const
{
    qint64 used = 0;
    for (const QtImageList *list : m_lists)
        used += list->storedBytes();
    return used;
}

void HistoryBudget::attach(QtImageList *list)
{
    // A list entered twice would have its bytes counted twice.
    if (std::find(m_lists.begin(), m_lists.end(), list) == m_lists.end())
        m_lists.push_back(list);
}

void HistoryBudget::detach(QtImageList *list)
{
    m_lists.erase(std::remove(m_lists.begin(), m_lists.end(), list), m_lists.end());
}

void HistoryBudget::enforce()
{
    // Dropping tells the lists' owners, who may record again; one pass at a time.
    if (m_enforcing)
        return;
    m_enforcing = true;
    bool dropped = false;
    while (usedBytes() > m_maxBytes) {
        QtImageList *oldest = nullptr;
        quint64 oldestSerial = 0;
        for (QtImageList *list : m_lists) {
            const quint64 serial = list->oldestDroppableSerial();
            // Serial 0 means nothing to drop: of 7, 0 and 4, the list with 4 is chosen.
            if (serial != 0 && (!oldest || serial < oldestSerial)) {
                oldest = list;
                oldestSerial = serial;
            }
        }
        // Ends the pass although still over budget; otherwise it would loop forever.
        if (!oldest || !oldest->dropOldest())
            break;
        dropped = true;
    }
    m_enforcing = false;
    // Both flags are settled before the signal, so a slot may call enforce() again without a
    // second announcement.
    if (dropped && !m_reached) {
        m_reached = true;
        emit limitReached(m_maxBytes);
    }
}
