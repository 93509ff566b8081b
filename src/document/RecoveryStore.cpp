#include "RecoveryStore.h"

#include "ImageDecoder.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDataStream>
#include <QDir>
#include <QLockFile>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTimer>
#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace {

const QByteArray magic("QMRECOVR");
constexpr quint32 version = 1;
const QString suffix = QStringLiteral(".qmrecovery");
// Far beyond any real header; a larger claim means the file is not ours.
constexpr quint32 maxHeaderBytes = 4 << 20;
constexpr int thumbnailSide = 160;

struct Header {
    QString fileName;
    QString title;
    QByteArray format;
    QDateTime savedAt;
    qint32 width = 0;
    qint32 height = 0;
    qint32 pixelFormat = 0;
    qint32 bytesPerLine = 0;
    QVector<QRgb> colorTable;
    qint32 dotsPerMeterX = 0;
    qint32 dotsPerMeterY = 0;
    QByteArray thumbnail;
    quint64 pixelBytes = 0;
    qint64 pixelsAt = 0;
};

QByteArray encodedHeader(const RecoverySnapshot &snapshot)
{
    const QImage &image = snapshot.image;
    QByteArray thumbnail;
    QBuffer buffer(&thumbnail);
    buffer.open(QIODevice::WriteOnly);
    image.scaled(thumbnailSide, thumbnailSide, Qt::KeepAspectRatio, Qt::FastTransformation).save(&buffer, "png");
    QByteArray header;
    QDataStream out(&header, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_5_15);
    out << snapshot.fileName.toUtf8() << snapshot.title.toUtf8() << snapshot.format
        << qint64(QDateTime::currentMSecsSinceEpoch()) << qint32(image.width()) << qint32(image.height())
        << qint32(image.format()) << qint32(image.bytesPerLine()) << quint32(image.colorCount());
    for (QRgb colour : image.colorTable())
        out << quint32(colour);
    out << qint32(image.dotsPerMeterX()) << qint32(image.dotsPerMeterY()) << thumbnail << quint64(image.sizeInBytes());
    return header;
}

// Raw pixels behind the header: writing 96 MB this way costs what the disk takes, no compression.
QString writeSnapshot(const QString &path, const RecoverySnapshot &snapshot)
{
    const QImage &image = snapshot.image;
    const QByteArray header = encodedHeader(snapshot);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    QByteArray prefix = magic;
    QDataStream(&prefix, QIODevice::Append) << version << quint32(header.size());
    const auto writeAll = [&file](const char *data, qint64 size) { return file.write(data, size) == size; };
    bool ok = writeAll(prefix.constData(), prefix.size()) && writeAll(header.constData(), header.size())
        && writeAll(reinterpret_cast<const char *>(image.constBits()), image.sizeInBytes());
    // The last buffered bytes can fail on a full disk while commit() still reports success.
    ok = ok && file.flush() && file.error() == QFileDevice::NoError;
    if (!ok) {
        const QString error = file.errorString();
        file.cancelWriting();
        return error;
    }
    return file.commit() ? QString() : file.errorString();
}

bool readHeader(QIODevice &device, Header &header)
{
    if (device.read(magic.size()) != magic)
        return false;
    QDataStream in(&device);
    in.setVersion(QDataStream::Qt_5_15);
    quint32 fileVersion = 0, headerBytes = 0;
    in >> fileVersion >> headerBytes;
    if (in.status() != QDataStream::Ok || fileVersion != version || headerBytes > maxHeaderBytes)
        return false;
    const QByteArray bytes = device.read(headerBytes);
    if (bytes.size() != int(headerBytes))
        return false;
    QDataStream fields(bytes);
    fields.setVersion(QDataStream::Qt_5_15);
    QByteArray fileName, title;
    qint64 savedAt = 0;
    quint32 colours = 0;
    fields >> fileName >> title >> header.format >> savedAt >> header.width >> header.height >> header.pixelFormat
        >> header.bytesPerLine >> colours;
    if (fields.status() != QDataStream::Ok || colours > 256)
        return false;
    for (quint32 i = 0; i < colours; ++i) {
        quint32 colour = 0;
        fields >> colour;
        header.colorTable << QRgb(colour);
    }
    fields >> header.dotsPerMeterX >> header.dotsPerMeterY >> header.thumbnail >> header.pixelBytes;
    if (fields.status() != QDataStream::Ok)
        return false;
    header.fileName = QString::fromUtf8(fileName);
    header.title = QString::fromUtf8(title);
    header.savedAt = QDateTime::fromMSecsSinceEpoch(savedAt);
    header.pixelsAt = device.pos();
    return true;
}

// "<session>-<id>.qmrecovery": the session is all before the last dash.
QString sessionOf(const QString &name)
{
    const QString base = name.left(name.size() - suffix.size());
    return base.left(base.lastIndexOf(QLatin1Char('-')));
}

}

/// The thread that writes and removes files, in the order asked. Plain standard synchronisation, so that
/// thread checkers see every hand-over.
struct RecoveryStore::Writer {
    struct Task {
        int id; ///< The document whose snapshot it writes; 0 for a removal, which reports nothing.
        std::function<QString()> run;
    };
    struct Result {
        int id;
        QString error;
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
    void add(int id, std::function<QString()> run)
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
            QString error = task.run();
            // The task holds the snapshot's pixels: let go of them before saying it is done.
            task.run = nullptr;
            lock.lock();
            if (task.id != 0)
                results.push_back({ task.id, std::move(error) });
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

struct RecoveryStore::Document {
    Source source;
    QTimer timer;
    bool writing = false;
    bool again = false;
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
    m_lock = std::make_unique<QLockFile>(QDir(m_folder).filePath(m_session + QStringLiteral(".lock")));
    m_lock->setStaleLockTime(0);
    if (!m_lock->tryLock(0)) {
        m_error = tr("The folder %1 cannot be written.").arg(m_folder);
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
    found->second->timer.stop();
    found->second->again = false;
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
    RecoverySnapshot snapshot = document.source();
    const QString path = pathOf(id);
    if (snapshot.image.isNull()) {
        removeFile(path);
        return;
    }
    document.writing = true;
    m_writer->add(id, [path, snapshot] { return writeSnapshot(path, snapshot); });
    m_results.start();
}

void RecoveryStore::collectResults()
{
    for (const Writer::Result &result : m_writer->takeResults())
        written(result.id, result.error);
    if (std::none_of(m_documents.begin(), m_documents.end(), [](const auto &d) { return d.second->writing; }))
        m_results.stop();
}

void RecoveryStore::written(int id, const QString &error)
{
    const auto found = m_documents.find(id);
    if (found == m_documents.end())
        return;
    Document &document = *found->second;
    document.writing = false;
    if (error.isEmpty())
        emit snapshotWritten(id);
    else
        emit snapshotFailed(tr("Unsaved work could not be kept for recovery: %1").arg(error));
    if (document.again) {
        document.again = false;
        write(id);
    }
}

void RecoveryStore::removeFile(const QString &path)
{
    m_writer->add(0, [path] {
        QFile::remove(path);
        return QString();
    });
}

QList<RecoveryEntry> RecoveryStore::claimOrphans()
{
    QList<RecoveryEntry> entries;
    if (!isActive())
        return entries;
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
    Header header;
    if (!file.open(QIODevice::ReadOnly) || !readHeader(file, header) || header.width <= 0 || header.height <= 0)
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
    const auto fail = [why](const QString &reason) {
        if (why)
            *why = reason;
        return QImage();
    };
    QFile file(entry.path);
    Header header;
    if (!file.open(QIODevice::ReadOnly))
        return fail(file.errorString());
    if (!readHeader(file, header))
        return fail(tr("The recovery file is damaged."));
    const auto format = QImage::Format(header.pixelFormat);
    const qint64 depth = header.pixelFormat > QImage::Format_Invalid && header.pixelFormat < QImage::NImageFormats
        ? QImage::toPixelFormat(format).bitsPerPixel()
        : 0;
    const QSize size(header.width, header.height);
    if (depth <= 0 || header.width <= 0 || header.height <= 0)
        return fail(tr("The recovery file is damaged."));
    const QString refusal = budget.refusal(size, format);
    if (!refusal.isEmpty())
        return fail(refusal);
    const qint64 bytesPerLine = (header.width * depth + 31) / 32 * 4;
    if (header.bytesPerLine != bytesPerLine || header.pixelBytes != quint64(bytesPerLine * header.height)
        || file.size() - header.pixelsAt < qint64(header.pixelBytes))
        return fail(tr("The recovery file is damaged."));
    if (header.colorTable.size() > (depth <= 8 ? 1 << depth : 0))
        return fail(tr("The recovery file is damaged."));
    QImage image(size, format);
    if (image.isNull() || image.bytesPerLine() != bytesPerLine)
        return fail(tr("There is not enough memory for the recovered image."));
    if (file.read(reinterpret_cast<char *>(image.bits()), qint64(header.pixelBytes)) != qint64(header.pixelBytes))
        return fail(file.errorString());
    if (!header.colorTable.isEmpty())
        image.setColorTable(header.colorTable);
    image.setDotsPerMeterX(header.dotsPerMeterX);
    image.setDotsPerMeterY(header.dotsPerMeterY);
    return image;
}

bool RecoveryStore::adopt(const RecoveryEntry &entry, int id)
{
    if (!isActive() || m_documents.find(id) == m_documents.end())
        return false;
    m_writer->waitUntilIdle();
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
