/*
 * Claims the orphaned entries, lets the user decide on them and carries the decision out, discards
 * before restores. Problems are collected as text for the caller, and one entry that fails does
 * not stop the next. The list also comes back empty when there was nothing to offer or the dialog
 * was not accepted.
 */
#include "RecoveryOffer.h"

#include "QtDialogRecovery.h"
#include "RecoveryStore.h"
#include "RecoveryWatch.h"

#include <QImage>

QStringList RecoveryOffer::run(
    RecoveryStore &store, const DecodeBudget &budget, QWidget *parent, const Restore &restore)
{
    QStringList problems;
    const QList<RecoveryEntry> entries = store.claimOrphans();
    if (entries.isEmpty())
        return problems;
    QtDialogRecovery dialog(entries, parent);
    // Leaves before both loops, so no entry is discarded or restored.
    if (dialog.exec() != QDialog::Accepted)
        return problems;
    for (const RecoveryEntry &entry : dialog.entriesToDiscard())
        store.discard(entry);
    for (const RecoveryEntry &entry : dialog.entriesToRestore()) {
        QString why;
        const QImage image = RecoveryStore::loadImage(entry, budget, &why);
        if (image.isNull()) {
            // Kept for the next start: the reason may pass (memory) and the work is not ours to delete.
            problems << tr("\"%1\" could not be restored: %2").arg(entry.title, why);
            continue;
        }
        RecoveryWatch *watch = restore(image, entry.fileName);
        // A null watch is caught before adopt is called on it. Either failure only adds a message;
        // the restored document is not closed again.
        if (!watch || !watch->adopt(entry))
            problems << tr("\"%1\" was restored, but its recovery file could not be kept.").arg(entry.title);
    }
    return problems;
}
