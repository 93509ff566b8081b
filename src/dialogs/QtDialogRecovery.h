#pragma once

#include "RecoveryEntry.h"

#include <QDialog>
#include <QList>

class QTreeWidget;

/// Lists the unsaved work of an editor that ended without closing its documents (name, place, time and a
/// thumbnail of each) and lets the user restore the checked ones as modified documents, discard them, or
/// decide later (the files stay for the next start).
class QtDialogRecovery : public QDialog {
    Q_OBJECT
public:
    explicit QtDialogRecovery(const QList<RecoveryEntry> &entries, QWidget *parent = nullptr);

    /// The checked entries when "Restore" ended the dialog, else none.
    QList<RecoveryEntry> entriesToRestore() const;
    /// The checked entries when "Discard" ended the dialog, else none.
    QList<RecoveryEntry> entriesToDiscard() const;
    QTreeWidget *list() const;

private:
    QList<RecoveryEntry> checkedEntries() const;

    QList<RecoveryEntry> m_entries;
    QTreeWidget *m_list;
    QList<RecoveryEntry> m_restore;
    QList<RecoveryEntry> m_discard;
};
