#pragma once

#include <QCoreApplication>
#include <QString>

class QFile;

/// Files that can be read from start to end: regular files, reached through any links. A folder, a pipe, a
/// device or a socket is not one, and opening a pipe for reading waits for a writer, for good if none comes.
class RegularFile {
    Q_DECLARE_TR_FUNCTIONS(RegularFile)
public:
    /// Empty when `fileName` names a regular file; otherwise one sentence saying what it is instead (missing,
    /// a folder, a pipe, a device, a socket, links that lead round in a circle, a name that is not valid text).
    static QString problem(const QString &fileName);
    /// Whether `fileName` names nothing at all, not even a link; such names are skipped without a word.
    static bool isMissing(const QString &fileName);
    /// Opens `file` (its name set) for reading when it is a regular file, never waiting on a pipe; otherwise
    /// false with the reason in `reason`.
    static bool open(QFile &file, QString *reason);
};
