#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

/// What a modified document hands the recovery store: its current image and what reopens it.
struct RecoverySnapshot {
    QImage image;
    /// The file it was opened from or saved to; empty for an untitled image.
    QString fileName;
    /// The name its window shows ("photo.jpg", "Unknown 2").
    QString title;
    /// The format it was read in ("jpeg"), empty when none.
    QByteArray format;
};
