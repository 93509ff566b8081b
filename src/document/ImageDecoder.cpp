#include "ImageDecoder.h"

#include "CancellableDevice.h"
#include "ChunkSplittingDevice.h"
#include "ImageClaim.h"

#include <QBuffer>
#include <QColorSpace>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QTransform>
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

int ImageDecoder::threadsRunning()
{
    Running &r = running();
    std::lock_guard<std::mutex> lock(r.mutex);
    return r.count;
}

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

namespace {
/// Image data the MNG reader decodes between two reads of its device.
constexpr qint64 mngPieceSize = 4096;

// The reader among those that size their images themselves that takes the bytes, for bytes whose format
// neither a signature nor a hint tells (a TGA or WBMP without its name).
QByteArray readerTaking(QIODevice *device)
{
    const qint64 start = device->pos();
    for (const QByteArray &format : QImageReader::supportedImageFormats()) {
        if (ImageClaim::measuredHere(format))
            continue;
        const bool takes = QImageReader(device, format).canRead();
        // Some readers leave the device where their look ended.
        if (!device->isSequential())
            device->seek(start);
        if (takes)
            return format;
    }
    return QByteArray();
}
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
    const auto unreadable = [&] {
        if (!cancelled())
            result.reason = tr("The file is not an image that can be read.");
        return result;
    };
    // No reader is created before the claim is known to fit: some allocate or decode as soon as they are asked
    // anything.
    QByteArray format = ImageClaim::identify(source, formatHint);
    if (format.isEmpty())
        format = readerTaking(source);
    if (format.isEmpty())
        return unreadable();
    result.format = format;
    const ImageClaim claim = ImageClaim::examine(source, format);
    if (!claim.failure().isEmpty()) {
        result.reason = claim.failure();
        return result;
    }
    if (claim.size().isValid()) {
        result.claimedSize = claim.size();
        result.reason = claim.refusal(budget, claim.size(), QImage::Format_ARGB32);
        if (!result.reason.isEmpty()) {
            result.status = DecodeResult::Refused;
            return result;
        }
    }
    if (cancelled())
        return result;
    // The MNG reader takes a whole chunk at a time and decodes it without coming back to its device.
    std::unique_ptr<QIODevice> split;
    if (format == "mng" && !source->isSequential())
        split = std::make_unique<ChunkSplittingDevice>(source, mngPieceSize);
    CancellableDevice device(split ? split.get() : source, cancel, progressPermille);
    device.setFailureEndsData(format == "mng");
    QImageReader reader(&device, format);
    if (!reader.canRead())
        return unreadable();
    // Photos are shown as the camera held them, turned by their orientation tag below.
    const QImageIOHandler::Transformations turn = reader.transformation();
    const bool turned = turn.testFlag(QImageIOHandler::TransformationRotate90);
    const auto upright = [turned](const QSize &stored) { return turned ? stored.transposed() : stored; };
    const QSize readerSize = reader.size().width() > 0 && reader.size().height() > 0 ? reader.size() : QSize();
    // Where the claim has a size, the reader's is not to be trusted.
    result.claimedSize = upright(claim.size().isValid() ? claim.size() : readerSize);
    if (!result.claimedSize.isValid()) {
        // A reader that tells sizes and cannot tell this one cannot read the header either.
        if (reader.supportsOption(QImageIOHandler::Size))
            return unreadable();
        result.status = DecodeResult::Refused;
        result.reason = tr("The size of the image cannot be told before it is decoded, so it is not opened.");
        return result;
    }
    result.reason = claim.refusal(budget, result.claimedSize, reader.imageFormat());
    if (!result.reason.isEmpty()) {
        result.status = DecodeResult::Refused;
        return result;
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
    if (turn != QImageIOHandler::TransformationNone) {
        // Turned here rather than by the reader, which leaves the colour profile behind.
        const QColorSpace space = image.colorSpace();
        if (turn == QImageIOHandler::TransformationRotate270) {
            image = image.transformed(QTransform().rotate(270));
        } else {
            image = std::move(image).mirrored(turn.testFlag(QImageIOHandler::TransformationMirror),
                turn.testFlag(QImageIOHandler::TransformationFlip));
            if (turned)
                image = image.transformed(QTransform().rotate(90));
        }
        image.setColorSpace(space);
    }
    // Whatever was claimed, nothing larger than the budget is handed on.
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
        if (result.status == DecodeResult::Decoded)
            result.metadata = PhotoMetadata::readFile(fileName, result.format, &result.metadataProblem);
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
    DecodeResult result = decode(&buffer, formatHint, budget, cancel, progressPermille);
    if (result.status == DecodeResult::Decoded)
        result.metadata = PhotoMetadata::read(data, result.format, &result.metadataProblem);
    return result;
}
