#pragma once

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QString>
#include <functional>
#include <vector>

/// What a modified document hands the recovery store: its current image and what reopens it.
struct RecoverySnapshot {
    QImage image;
    /// The file it was opened from or saved to; empty for an untitled image.
    QString fileName;
    /// The name its window shows ("photo.jpg", "Unknown 2").
    QString title;
    /// The format it was read in ("jpeg"), empty when none.
    QByteArray format;
    /// Where the image's history can tell what changed between snapshots: a mark for `image` as it is, and the
    /// areas of `image` that may have changed since an earlier mark (false when that cannot be told). Asked on
    /// the GUI thread only, at once. Without them every snapshot is written whole.
    quint64 mark = 0;
    std::function<bool(quint64 since, std::vector<QRect> *areas)> changedSince = nullptr;
};
