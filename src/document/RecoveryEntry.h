#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QImage>
#include <QString>

/// One recovery file found at start: enough to list it (name, time, thumbnail) without reading its pixels.
struct RecoveryEntry {
    /// The recovery file itself.
    QString path;
    /// The editor instance that wrote it.
    QString session;
    QString fileName;
    QString title;
    QByteArray format;
    QDateTime savedAt;
    QSize imageSize;
    QImage thumbnail;

    bool isValid() const { return !path.isEmpty() && imageSize.isValid(); }
};
