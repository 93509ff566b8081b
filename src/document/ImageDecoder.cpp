#include "ImageDecoder.h"

#include "CancellableDevice.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

// Decodes under way, cancelled ones still inside their reader included. The application waits for them as
// it closes, while the image plug-ins are still loaded.
struct Running {
    std::mutex mutex;
    std::condition_variable idle;
    int count = 0;
};

// Never destroyed: a cancelled decode may end while the process exits.
Running &running()
{
    static Running *instance = new Running;
    return *instance;
}

void waitForRunning()
{
    Running &r = running();
    std::unique_lock<std::mutex> lock(r.mutex);
    r.idle.wait(lock, [&r] { return r.count == 0; });
}

}

/// Shared by the decoder and its worker thread; the worker may outlive the decoder. Plain standard
/// synchronisation throughout, so that thread checkers see every hand-over.
struct ImageDecoder::Job {
    std::atomic<bool> cancel { false };
    std::atomic<int> progressPermille { 0 };
    std::mutex mutex;
    bool done = false;
    DecodeResult result;
};

ImageDecoder::ImageDecoder(const DecodeBudget &budget, QObject *parent)
    : QObject(parent)
    , m_budget(budget)
{
    setObjectName(QStringLiteral("ImageDecoder"));
    qRegisterMetaType<DecodeResult>();
    m_pollTimer.setInterval(pollInterval);
    connect(&m_pollTimer, &QTimer::timeout, this, &ImageDecoder::poll);
}

ImageDecoder::~ImageDecoder()
{
    if (m_job)
        m_job->cancel.store(true);
}

void ImageDecoder::start(const QString &fileName)
{
    const DecodeBudget budget = m_budget;
    launch([fileName, budget](Job &job) { return decodeFile(fileName, budget, &job.cancel, &job.progressPermille); });
}

void ImageDecoder::start(const QByteArray &data, const QByteArray &formatHint)
{
    const DecodeBudget budget = m_budget;
    launch([data, formatHint, budget](
               Job &job) { return decodeData(data, formatHint, budget, &job.cancel, &job.progressPermille); });
}

void ImageDecoder::launch(std::function<DecodeResult(Job &)> work)
{
    if (m_job)
        cancel();
    static std::once_flag waitAtExit;
    std::call_once(waitAtExit, [] { qAddPostRoutine(waitForRunning); });
    auto job = std::make_shared<Job>();
    m_job = job;
    m_ticks = 0;
    m_lastPercent = -1;
    m_pollTimer.start();
    {
        std::lock_guard<std::mutex> lock(running().mutex);
        ++running().count;
    }
    // A thread of its own: a cancelled decode may go on inside its reader and must not hold up the next one.
    std::thread([job, work]() mutable {
        {
            const std::shared_ptr<Job> mine = std::move(job);
            const std::function<DecodeResult(Job &)> decode = std::move(work);
            DecodeResult result = decode(*mine);
            std::lock_guard<std::mutex> lock(mine->mutex);
            mine->result = std::move(result);
            mine->done = true;
        }
        Running &r = running();
        std::lock_guard<std::mutex> lock(r.mutex);
        --r.count;
        r.idle.notify_all();
    }).detach();
}

void ImageDecoder::cancel()
{
    if (!m_job)
        return;
    m_job->cancel.store(true);
    m_job.reset();
    m_pollTimer.stop();
    DecodeResult result;
    result.status = DecodeResult::Cancelled;
    emit finished(result);
}

bool ImageDecoder::isBusy() const { return bool(m_job); }

DecodeBudget ImageDecoder::budget() const { return m_budget; }

void ImageDecoder::poll()
{
    if (!m_job)
        return;
    bool done = false;
    DecodeResult result;
    {
        std::lock_guard<std::mutex> lock(m_job->mutex);
        if (m_job->done) {
            done = true;
            result = std::move(m_job->result);
        }
    }
    if (done) {
        m_job.reset();
        m_pollTimer.stop();
        emit finished(result);
        return;
    }
    if (++m_ticks % (100 / pollInterval) != 0)
        return;
    const int percent = m_job->progressPermille.load() / 10;
    if (percent != m_lastPercent) {
        m_lastPercent = percent;
        emit progressChanged(percent);
    }
}

// An uncompressed TGA names exactly how many bytes its pixels take. Its reader goes through a file that is
// cut short pixel by pixel, taking minutes for a few kilobytes claiming 8192² pixels, so such a file is turned
// down at once: it holds no more than a sliver of its picture.
QString ImageDecoder::tgaShortfall(const QByteArray &header, qint64 fileSize)
{
    if (header.size() < 18)
        return QString();
    const auto byte = [&header](int at) { return qint64(quint8(header.at(at))); };
    const auto word = [&byte](int at) { return byte(at) | byte(at + 1) << 8; };
    const qint64 type = byte(2);
    if (type != 1 && type != 2 && type != 3)
        return QString();
    const qint64 colourMap = byte(1) ? word(5) * ((byte(7) + 7) / 8) : 0;
    const qint64 pixels = word(12) * word(14) * ((byte(16) + 7) / 8);
    // The toolkit's reader takes only TrueVision 2.0 files, which end in a 26-byte footer.
    const qint64 needed = 18 + byte(0) + colourMap + pixels + 26;
    if (fileSize >= needed)
        return QString();
    return tr("The file is cut short: it holds %1 bytes of the %2 its pixels take.").arg(fileSize).arg(needed);
}

// What the reader says, unless it cannot be right. The GIF reader reports the first frame's extent (which
// can be empty) but allocates the whole logical screen, so the screen's size is the claim there.
QSize ImageDecoder::claimedSize(const QByteArray &format, const QSize &readerSize, const QByteArray &header)
{
    QSize size = readerSize.width() > 0 && readerSize.height() > 0 ? readerSize : QSize();
    if (format == "gif" && header.size() >= 10) {
        const auto word
            = [&header](int at) { return int(quint8(header.at(at))) | int(quint8(header.at(at + 1))) << 8; };
        const QSize screen(word(6), word(8));
        size = size.isValid() ? size.expandedTo(screen) : screen;
    }
    return size;
}

DecodeResult ImageDecoder::decode(QIODevice *source, const QByteArray &formatHint, const DecodeBudget &budget,
    const std::atomic<bool> *cancel, std::atomic<int> *progressPermille)
{
    DecodeResult result;
    const auto cancelled = [&] {
        if (!cancel || !cancel->load())
            return false;
        result = DecodeResult();
        result.status = DecodeResult::Cancelled;
        return true;
    };
    const QByteArray head = source->peek(18);
    // The GIF reader decodes the first frame, as large as the logical screen, already to answer canRead().
    if (formatHint.toLower() == "gif" || head.startsWith("GIF8")) {
        const QSize screen = claimedSize("gif", QSize(), head);
        result.reason = budget.refusal(screen, QImage::Format_ARGB32);
        if (!result.reason.isEmpty()) {
            result.status = DecodeResult::Refused;
            result.format = "gif";
            result.claimedSize = screen;
            return result;
        }
    }
    CancellableDevice device(source, cancel, progressPermille);
    QImageReader reader(&device, formatHint.toLower());
    if (!reader.canRead()) {
        if (!cancelled())
            result.reason = tr("The file is not an image that can be read.");
        return result;
    }
    result.format = reader.format();
    result.claimedSize = claimedSize(result.format, reader.size(), head);
    if (result.format == "tga") {
        result.reason = tgaShortfall(head, source->size());
        if (!result.reason.isEmpty())
            return result;
    }
    if (result.claimedSize.isValid()) {
        result.reason = budget.refusal(result.claimedSize, reader.imageFormat());
        if (!result.reason.isEmpty()) {
            result.status = DecodeResult::Refused;
            return result;
        }
    }
    if (cancelled())
        return result;
    QImage image;
    const bool read = reader.read(&image);
    if (cancelled())
        return result;
    if (!read || image.isNull()) {
        result.reason = tr("The image could not be read: %1").arg(reader.errorString());
        return result;
    }
    // Readers that cannot tell the size beforehand are held to the budget afterwards.
    result.reason = budget.refusal(image.size(), image.format());
    if (!result.reason.isEmpty()) {
        result.status = DecodeResult::Refused;
        return result;
    }
    result.status = DecodeResult::Decoded;
    result.image = image;
    return result;
}

DecodeResult ImageDecoder::decodeFile(const QString &fileName, const DecodeBudget &budget,
    const std::atomic<bool> *cancel, std::atomic<int> *progressPermille)
{
    DecodeResult result;
    const QFileInfo info(fileName);
    QFile file(fileName);
    if (info.isDir()) {
        result.reason = tr("\"%1\" is a folder, not an image.").arg(fileName);
    } else if (!file.open(QIODevice::ReadOnly)) {
        result.reason = tr("The file cannot be opened: %1").arg(file.errorString());
    } else {
        result = decode(&file, info.suffix().toLatin1(), budget, cancel, progressPermille);
    }
    result.fileName = fileName;
    return result;
}

DecodeResult ImageDecoder::decodeData(const QByteArray &data, const QByteArray &formatHint, const DecodeBudget &budget,
    const std::atomic<bool> *cancel, std::atomic<int> *progressPermille)
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    return decode(&buffer, formatHint, budget, cancel, progressPermille);
}
