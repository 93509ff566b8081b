#pragma once

#include "DecodeBudget.h"

#include <QCoreApplication>
#include <QStringList>
#include <functional>

class QImage;
class QWidget;
class RecoveryStore;
class RecoveryWatch;

/// At start: the unsaved work of editors that ended without closing their documents is listed in the recovery
/// dialog; what the user restores opens as modified documents, what they discard is deleted, and "Later"
/// leaves everything for the next start.
class RecoveryOffer {
    Q_DECLARE_TR_FUNCTIONS(RecoveryOffer)
public:
    /// Opens a document of `image` under `fileName` (empty for an image never saved) and returns its watch.
    using Restore = std::function<RecoveryWatch *(const QImage &image, const QString &fileName)>;

    /// Does nothing when there is no such work. Returns one sentence for each entry that could not be restored.
    static QStringList run(RecoveryStore &store, const DecodeBudget &budget, QWidget *parent, const Restore &restore);
};
