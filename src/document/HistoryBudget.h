#pragma once

#include <QObject>
#include <vector>

class QSettings;
class QtImageList;

/// One byte budget for the undo histories of all open documents. Beyond it the oldest states go first,
/// whichever document they belong to; the current images are not counted and never go.
class HistoryBudget : public QObject {
    Q_OBJECT
public:
    explicit HistoryBudget(qint64 maxBytes, QObject *parent = nullptr);
    ~HistoryBudget() override;

    /// The budget every history joins unless told otherwise.
    static HistoryBudget *shared();
    /// A quarter of the memory this process may use (physical memory, or its control group's limit).
    static qint64 defaultBytes();
    /// "HistoryMaxMegabytes" from the settings when it is a whole number from 1 to the machine's memory,
    /// otherwise the default.
    static qint64 bytesFromSettings(const QSettings &settings);

    qint64 maxBytes() const;
    /// Applies at once: states go when the histories already hold more.
    void setMaxBytes(qint64 maxBytes);
    qint64 usedBytes() const;

    void attach(QtImageList *list);
    void detach(QtImageList *list);
    /// Drops the oldest states across all histories until their bytes fit.
    void enforce();

signals:
    /// The first time in a run that states had to go, so the user can be told once.
    void limitReached(qint64 _iMaxBytes);

private:
    qint64 m_maxBytes;
    bool m_reached = false;
    bool m_enforcing = false;
    std::vector<QtImageList *> m_lists;
};
