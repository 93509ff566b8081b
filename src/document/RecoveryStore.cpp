#include "RecoveryStore.h"

#include "ImageDecoder.h"
#include "RecoveryFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QLockFile>
#include <QRandomGenerator>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QTimer>
#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace {

const QString suffix = QStringLiteral(".qmrecovery");
const QString lockSuffix = QStringLiteral(".lock");
constexpr int thumbnailSide = 160;
// A lock file is written as it is made; one that cannot be read after this long was left half-made.
constexpr qint64 unreadableLockSeconds = 60;

// "<session>-<id>.qmrecovery": the session is all before the last dash.
QString sessionOf(const QString &name)
{
    const QString base = name.left(name.size() - suffix.size());
    return base.left(base.lastIndexOf(QLatin1Char('-')));
}

// Why `session` cannot write files in `folder`, in the system's words; empty when a trial file can be written.
// Named as the session's files are, so that one left behind goes with them.
QString writeProblem(const QString &folder, const QString &session)
{
    QFile probe(QDir(folder).filePath(session + QStringLiteral("-probe.tmp")));
    // Unbuffered, so that a short write is seen as one and followed by the write that says why.
    if (!probe.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered))
        return probe.errorString();
    const QByteArray bytes(4096, '\0');
    QString problem;
    for (qint64 left = bytes.size(); left > 0 && problem.isEmpty();) {
        const qint64 written = probe.write(bytes.constData(), left);
        if (written <= 0)
            problem = probe.errorString();
        left -= std::max<qint64>(written, 0);
    }
    probe.close();
    probe.remove();
    return problem;
}

}

/// The thread that writes and removes files, in the order asked. Plain standard synchronisation, so that
/// thread checkers see every hand-over.
struct RecoveryStore::Writer {
    struct Task {
        int id; ///< The document whose snapshot it writes; 0 for a removal, which reports nothing.
        std::function<Outcome()> run;
    };
    struct Result {
        int id;
        Outcome outcome;
    };

    Writer()
        : thread([this] { work(); })
    {
    }
    ~Writer()
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            stopping = true;
        }
        wake.notify_all();
        thread.join();
    }
    void add(int id, std::function<Outcome()> run)
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            tasks.push_back({ id, std::move(run) });
        }
        wake.notify_all();
    }
    void waitUntilIdle()
    {
        std::unique_lock<std::mutex> lock(mutex);
        idle.wait(lock, [this] { return tasks.empty() && !busy; });
    }
    std::vector<Result> takeResults()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return std::exchange(results, {});
    }
    void work()
    {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            wake.wait(lock, [this] { return stopping || !tasks.empty(); });
            if (tasks.empty())
                return;
            Task task = std::move(tasks.front());
            tasks.pop_front();
            busy = true;
            lock.unlock();
            Outcome outcome = task.run();
            // The task holds the snapshot's pixels: let go of them before saying it is done.
            task.run = nullptr;
            lock.lock();
            if (task.id != 0)
                results.push_back({ task.id, std::move(outcome) });
            busy = false;
            if (tasks.empty())
                idle.notify_all();
        }
    }

    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable idle;
    std::deque<Task> tasks;
    std::vector<Result> results;
    bool busy = false;
    bool stopping = false;
    std::thread thread;
};

/// A document's file as this instance last wrote it, so that the next snapshot can be appended as what changed.
struct RecoveryStore::Kept {
    /// False: the file is written whole next time.
    bool known = false;
    /// The history's mark of the image the file holds.
    quint64 mark = 0;
    qint32 width = 0;
    qint32 height = 0;
    qint32 format = 0;
    qint32 bytesPerLine = 0;
    /// The whole image at the start of the file, and the file's size after it and now.
    qint64 pixelBytes = 0;
    qint64 wholeFileBytes = 0;
    qint64 fileBytes = 0;
};

struct RecoveryStore::Document {
    Source source;
    QTimer timer;
    bool writing = false;
    bool again = false;
    Kept kept;
    /// What the file holds once the write under way succeeds.
    Kept pending;
    bool pendingWhole = false;
    /// Counts the removals and adoptions of the file: a write queued before one no longer describes it.
    quint64 epoch = 0;
    quint64 pendingEpoch = 0;
};

RecoveryStore::RecoveryStore(const QString &folder, QObject *parent)
    : QObject(parent)
    , m_folder(folder)
    , m_session(QStringLiteral("%1-%2")
                    .arg(QCoreApplication::applicationPid())
                    .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')))
    , m_writer(std::make_unique<Writer>())
{
    setObjectName(QStringLiteral("RecoveryStore"));
    m_results.setInterval(20);
    connect(&m_results, &QTimer::timeout, this, &RecoveryStore::collectResults);
    if (!QDir().mkpath(m_folder)) {
        m_error = tr("The folder %1 cannot be made.").arg(m_folder);
        return;
    }
    m_lock = std::make_unique<QLockFile>(QDir(m_folder).filePath(m_session + lockSuffix));
    m_lock->setStaleLockTime(0);
    if (!m_lock->tryLock(0)) {
        const QString problem = writeProblem(m_folder, m_session);
        m_error = problem.isEmpty() ? tr("The folder %1 cannot be written.").arg(m_folder)
                                    : tr("The folder %1 cannot be written: %2").arg(m_folder, problem);
        m_lock.reset();
    }
}

RecoveryStore::~RecoveryStore()
{
    for (auto &document : m_documents)
        document.second->timer.stop();
    m_writer.reset();
    if (isActive()) {
        const QDir dir(m_folder);
        for (const QString &name : dir.entryList({ m_session + QStringLiteral("-*") }, QDir::Files))
            QFile::remove(dir.filePath(name));
    }
    // Claimed files that were neither restored nor discarded stay for the next start.
    m_claims.clear();
    m_lock.reset();
}

QString RecoveryStore::defaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/recovery");
}

QString RecoveryStore::folder() const { return m_folder; }

bool RecoveryStore::isActive() const { return m_lock && m_lock->isLocked(); }

QString RecoveryStore::errorString() const { return m_error; }

int RecoveryStore::delay() const { return m_delay; }

void RecoveryStore::setDelay(int milliseconds) { m_delay = std::max(0, milliseconds); }

int RecoveryStore::watch(Source source)
{
    const int id = m_nextId++;
    auto document = std::make_unique<Document>();
    document->source = std::move(source);
    document->timer.setSingleShot(true);
    connect(&document->timer, &QTimer::timeout, this, [this, id] { write(id); });
    m_documents[id] = std::move(document);
    return id;
}

void RecoveryStore::changed(int id)
{
    const auto found = m_documents.find(id);
    if (found != m_documents.end() && isActive())
        found->second->timer.start(m_delay);
}

void RecoveryStore::clean(int id)
{
    const auto found = m_documents.find(id);
    if (found == m_documents.end())
        return;
    Document &document = *found->second;
    document.timer.stop();
    document.again = false;
    document.kept = Kept();
    ++document.epoch;
    if (isActive())
        removeFile(pathOf(id));
}

void RecoveryStore::unwatch(int id)
{
    clean(id);
    m_documents.erase(id);
}

void RecoveryStore::flush()
{
    for (int round = 0; round < 3; ++round) {
        for (auto &document : m_documents) {
            if (document.second->timer.isActive()) {
                document.second->timer.stop();
                write(document.first);
            }
        }
        m_writer->waitUntilIdle();
        // Hands over the results, which may start the writes that waited for them.
        collectResults();
        if (std::none_of(m_documents.begin(), m_documents.end(), [](const auto &d) { return d.second->writing; }))
            return;
    }
}

QString RecoveryStore::pathOf(int id) const
{
    return QDir(m_folder).filePath(QStringLiteral("%1-%2%3").arg(m_session).arg(id).arg(suffix));
}

void RecoveryStore::write(int id)
{
    const auto found = m_documents.find(id);
    if (found == m_documents.end() || !isActive())
        return;
    Document &document = *found->second;
    if (document.writing) {
        document.again = true;
        return;
    }
    const RecoverySnapshot snapshot = document.source();
    const QString path = pathOf(id);
    if (snapshot.image.isNull()) {
        document.kept = Kept();
        ++document.epoch;
        removeFile(path);
        return;
    }
    RecoveryFile::Header header = RecoveryFile::headerOf(snapshot.image);
    header.fileName = snapshot.fileName;
    header.title = snapshot.title;
    header.format = snapshot.format;
    // Small and quick to make; encoded on the writer's thread.
    const QImage thumbnail = RecoveryFile::thumbnailOf(snapshot.image);

    Kept next;
    next.known = true;
    next.mark = snapshot.mark;
    next.width = header.width;
    next.height = header.height;
    next.format = header.pixelFormat;
    next.bytesPerLine = header.bytesPerLine;
    const Kept &kept = document.kept;
    // What changed since the file's image goes after it, as long as the file stays within twice the image.
    std::vector<QRect> areas;
    RecoveryFile::Change change;
    const bool appended = kept.known && kept.mark != 0 && snapshot.mark != 0 && snapshot.changedSince
        && kept.width == next.width && kept.height == next.height && kept.format == next.format
        && kept.bytesPerLine == next.bytesPerLine && snapshot.changedSince(kept.mark, &areas)
        && RecoveryFile::changeOf(
            snapshot.image, std::move(areas), kept.pixelBytes - (kept.fileBytes - kept.wholeFileBytes), &change);
    document.writing = true;
    document.pendingEpoch = document.epoch;
    document.pendingWhole = !appended;
    if (appended) {
        next.pixelBytes = kept.pixelBytes;
        next.wholeFileBytes = kept.wholeFileBytes;
        const qint64 fileBytes = kept.fileBytes;
        m_writer->add(id, [path, header, thumbnail, change, fileBytes]() mutable {
            header.thumbnail = RecoveryFile::encodedThumbnail(thumbnail);
            Outcome outcome;
            outcome.fileBytes = fileBytes;
            outcome.error = RecoveryFile::append(path, &outcome.fileBytes, header, change, &outcome.stale);
            return outcome;
        });
    } else {
        next.pixelBytes = snapshot.image.sizeInBytes();
        m_writer->add(id, [path, header, thumbnail, image = snapshot.image]() mutable {
            header.thumbnail = RecoveryFile::encodedThumbnail(thumbnail);
            Outcome outcome;
            outcome.error = RecoveryFile::writeWhole(path, header, image, &outcome.fileBytes);
            return outcome;
        });
    }
    document.pending = next;
    m_results.start();
}

void RecoveryStore::collectResults()
{
    for (const Writer::Result &result : m_writer->takeResults())
        written(result.id, result.outcome);
    if (std::none_of(m_documents.begin(), m_documents.end(), [](const auto &d) { return d.second->writing; }))
        m_results.stop();
}

void RecoveryStore::written(int id, const Outcome &outcome)
{
    const auto found = m_documents.find(id);
    if (found == m_documents.end())
        return;
    Document &document = *found->second;
    document.writing = false;
    if (outcome.stale) {
        // The file is not as this instance left it: the snapshot goes whole, at once.
        document.kept = Kept();
        document.again = true;
    } else if (outcome.error.isEmpty()) {
        if (document.pendingEpoch == document.epoch) {
            document.kept = document.pending;
            document.kept.fileBytes = outcome.fileBytes;
            if (document.pendingWhole)
                document.kept.wholeFileBytes = outcome.fileBytes;
        }
        emit snapshotWritten(id);
    } else {
        document.kept = Kept();
        emit snapshotFailed(tr("Unsaved work could not be kept for recovery: %1").arg(outcome.error));
    }
    if (document.again) {
        document.again = false;
        write(id);
    }
}

void RecoveryStore::removeFile(const QString &path)
{
    m_writer->add(0, [path] {
        QFile::remove(path);
        return Outcome();
    });
}

QList<RecoveryEntry> RecoveryStore::claimOrphans()
{
    QList<RecoveryEntry> entries;
    if (!isActive())
        return entries;
    removeStaleLocks();
    const QDir dir(m_folder);
    for (const QString &name : dir.entryList({ QStringLiteral("*") + suffix }, QDir::Files)) {
        const QString session = sessionOf(name);
        if (session.isEmpty() || session == m_session)
            continue;
        if (m_claims.find(session) == m_claims.end()) {
            auto lock = std::make_unique<QLockFile>(dir.filePath(session + QStringLiteral(".lock")));
            // Only a lock whose editor is gone is stale, however old it is.
            lock->setStaleLockTime(0);
            if (!lock->tryLock(0))
                continue;
            m_claims[session] = std::move(lock);
            // Half-written snapshots of an editor that died while writing them.
            for (const QString &left :
                dir.entryList({ session + QStringLiteral("-*") + suffix + QStringLiteral(".*") }, QDir::Files))
                QFile::remove(dir.filePath(left));
        }
        RecoveryEntry entry = readEntry(dir.filePath(name));
        if (entry.isValid())
            entries << entry;
    }
    std::sort(entries.begin(), entries.end(),
        [](const RecoveryEntry &a, const RecoveryEntry &b) { return a.savedAt > b.savedAt; });
    return entries;
}

RecoveryEntry RecoveryStore::readEntry(const QString &path)
{
    RecoveryEntry entry;
    QFile file(path);
    RecoveryFile::Header header;
    if (!file.open(QIODevice::ReadOnly) || !RecoveryFile::readHeader(file, &header) || header.width <= 0
        || header.height <= 0)
        return entry;
    entry.path = path;
    entry.session = sessionOf(QFileInfo(path).fileName());
    entry.fileName = header.fileName;
    entry.title = header.title;
    entry.format = header.format;
    entry.savedAt = header.savedAt;
    entry.imageSize = QSize(header.width, header.height);
    const DecodeBudget small(qint64(thumbnailSide) * thumbnailSide, qint64(thumbnailSide) * thumbnailSide * 8);
    entry.thumbnail = ImageDecoder::decodeData(header.thumbnail, "png", small).image;
    return entry;
}

QImage RecoveryStore::loadImage(const RecoveryEntry &entry, const DecodeBudget &budget, QString *why)
{
    QFile file(entry.path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (why)
            *why = file.errorString();
        return QImage();
    }
    return RecoveryFile::load(file, budget, why);
}

bool RecoveryStore::adopt(const RecoveryEntry &entry, int id)
{
    if (!isActive() || m_documents.find(id) == m_documents.end())
        return false;
    m_writer->waitUntilIdle();
    Document &document = *m_documents[id];
    document.kept = Kept();
    ++document.epoch;
    const QString target = pathOf(id);
    QFile::remove(target);
    const bool moved = QFile::rename(entry.path, target);
    releaseClaim(entry.session);
    return moved;
}

void RecoveryStore::discard(const RecoveryEntry &entry)
{
    QFile::remove(entry.path);
    releaseClaim(entry.session);
}

// A dead editor's lock goes once none of its files is left; the files left are offered again next time.
void RecoveryStore::releaseClaim(const QString &session)
{
    const auto found = m_claims.find(session);
    if (found == m_claims.end())
        return;
    const QDir dir(m_folder);
    if (!dir.entryList({ session + QStringLiteral("-*") + suffix }, QDir::Files).isEmpty())
        return;
    m_claims.erase(found);
}

void RecoveryStore::removeStaleLocks()
{
    const QDir dir(m_folder);
    QSet<QString> withFiles;
    for (const QString &name : dir.entryList({ QStringLiteral("*") + suffix }, QDir::Files))
        withFiles.insert(sessionOf(name));
    for (const QString &name : dir.entryList({ QStringLiteral("*") + lockSuffix }, QDir::Files | QDir::Hidden)) {
        const QString session = name.left(name.size() - lockSuffix.size());
        // Locks with work behind them are claimed and released with it.
        if (session == m_session || m_claims.find(session) != m_claims.end() || withFiles.contains(session))
            continue;
        const QString path = dir.filePath(name);
        QLockFile lock(path);
        // Stale only when its editor is gone (or its process number now names another program), however old.
        lock.setStaleLockTime(0);
        const bool taken = lock.tryLock(0);
        qint64 pid = 0;
        QString host, application;
        if (!taken
            && (lock.getLockInfo(&pid, &host, &application)
                || QFileInfo(path).lastModified().secsTo(QDateTime::currentDateTime()) < unreadableLockSeconds))
            continue;
        // Half-written snapshots of an editor that died while writing its first.
        for (const QString &left : dir.entryList({ session + QStringLiteral("-*") }, QDir::Files | QDir::Hidden))
            QFile::remove(dir.filePath(left));
        if (taken)
            lock.unlock();
        else
            QFile::remove(path);
    }
}
