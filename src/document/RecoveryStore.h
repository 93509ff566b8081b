#pragma once

#include "DecodeBudget.h"
#include "RecoveryEntry.h"
#include "RecoverySnapshot.h"

#include <QObject>
#include <QTimer>
#include <functional>
#include <map>
#include <memory>

class QLockFile;

/// Keeps the current image of every modified document on disk, so that work survives a crash.
///
/// A document is watched with a function that returns its snapshot. A while after its last change
/// (`delay()`), the snapshot is written off the GUI thread to a file of its own in the recovery folder (see
/// RecoveryFile): the first whole, through a temporary file renamed into place; the next ones, where the
/// snapshot says what changed, appended as the changed areas only, until the file would grow past twice the
/// image and is written whole again. Saving the document or returning to its saved state (`clean`), closing it
/// (`unwatch`) and a clean exit remove the file.
///
/// Every running editor holds a lock of its own in the folder; the files of an editor that is gone (its lock
/// is stale) are offered at the next start, and only to one editor at a time. The lock of an editor that is
/// gone without leaving work goes at the next start.
class RecoveryStore : public QObject {
    Q_OBJECT
public:
    using Source = std::function<RecoverySnapshot()>;

    /// Takes the folder and this instance's lock at once; see `isActive()`.
    explicit RecoveryStore(const QString &folder = defaultFolder(), QObject *parent = nullptr);
    /// A clean exit: waits for writes under way, then removes this instance's files and lock.
    ~RecoveryStore() override;

    /// "recovery" in the user's application data folder.
    static QString defaultFolder();
    QString folder() const;
    /// False when the folder cannot be made or written; nothing is then kept.
    bool isActive() const;
    QString errorString() const;

    int delay() const;
    void setDelay(int milliseconds);

    int watch(Source source);
    /// The document changed: a snapshot follows after `delay()` without further changes.
    void changed(int id);
    /// The document matches its file again: its recovery file goes.
    void clean(int id);
    /// The document is closed: its recovery file goes and the source is forgotten.
    void unwatch(int id);
    /// Writes every pending snapshot now and waits until all files are in place.
    void flush();
    /// The recovery file of a watched document (whether or not it exists yet).
    QString pathOf(int id) const;

    /// The files left by editors that are gone, newest first. They stay this instance's to restore or
    /// discard until it exits; another editor starting meanwhile does not see them. The locks of editors that
    /// are gone and left nothing go, with their half-written files.
    QList<RecoveryEntry> claimOrphans();
    /// The image of a recovery file, checked against the file and the budget; null when it cannot be used.
    static QImage loadImage(const RecoveryEntry &entry, const DecodeBudget &budget, QString *why = nullptr);
    /// Reads the header of a recovery file; an invalid entry when it is not one.
    static RecoveryEntry readEntry(const QString &path);
    /// A restored document goes on under `id`: its file becomes this instance's, so it is kept until the
    /// document is saved or closed, also across another crash.
    bool adopt(const RecoveryEntry &entry, int id);
    void discard(const RecoveryEntry &entry);

signals:
    void snapshotWritten(int _iId);
    /// A snapshot could not be written (disk full, folder gone); the reason names the system's error.
    void snapshotFailed(QString _sReason);

private:
    struct Document;
    struct Kept;
    struct Writer;
    /// What a write on the writer's thread hands back.
    struct Outcome {
        QString error;
        qint64 fileBytes = 0;
        /// An append found the file not as this instance left it.
        bool stale = false;
    };

    void write(int id);
    void collectResults();
    void written(int id, const Outcome &outcome);
    void removeStaleLocks();
    void removeFile(const QString &path);
    void releaseClaim(const QString &session);

    QString m_folder;
    QString m_session;
    QString m_error;
    std::unique_ptr<QLockFile> m_lock;
    std::map<QString, std::unique_ptr<QLockFile>> m_claims;
    std::map<int, std::unique_ptr<Document>> m_documents;
    int m_nextId = 1;
    int m_delay = 3000;
    /// One writer thread, so that a removal never overtakes the write before it.
    std::unique_ptr<Writer> m_writer;
    /// Picks up the writer's results while writes are under way.
    QTimer m_results;
};
