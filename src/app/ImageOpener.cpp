/*
 * Serves open requests from a queue with a single decoder: enqueue() numbers a request and starts
 * it if nothing runs, next() hands the front one to the decoder, and decoded() reports the result,
 * moves on and announces the end of the finished request. m_busy stays true from the first decode
 * until next() finds the queue empty, and m_current holds the request being decoded. The progress
 * timer and dialog follow the same run. wait() puts a local event loop on top of requestEnded, so
 * a caller can treat an open as one blocking step.
 */
#include "ImageOpener.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QMimeData>
#include <QProgressDialog>
#include <QWidget>
#include <algorithm>

ImageOpener::ImageOpener(const DecodeBudget &budget, QWidget *window)
    : QObject(window)
    , m_decoder(budget)
    , m_window(window)
{
    setObjectName(QStringLiteral("ImageOpener"));
    m_progressTimer.setSingleShot(true);
    // A coarse timer may fire up to 5 % early: the progress would show before the delay has passed.
    m_progressTimer.setTimerType(Qt::PreciseTimer);
    m_progressTimer.setInterval(progressDelay);
    connect(&m_progressTimer, &QTimer::timeout, this, &ImageOpener::showProgress);
    connect(&m_decoder, &ImageDecoder::finished, this, &ImageOpener::decoded);
    connect(&m_decoder, &ImageDecoder::progressChanged, this, [this](int percent) {
        if (m_progress)
            m_progress->setValue(percent);
    });
}

// The decoder, a member, lets go of a decode under way without a word.
ImageOpener::~ImageOpener() { m_decoder.disconnect(this); }

int ImageOpener::openFile(const QString &fileName)
{
    // The ticket 0 is replaced in enqueue(). From here on a non-empty file name is what marks a
    // request as a file rather than bytes.
    return enqueue({ 0, fileName, QByteArray(), QByteArray(), QFileInfo(fileName).fileName() });
}

int ImageOpener::openData(const QByteArray &data, const QByteArray &formatHint, const QString &label)
{
    return enqueue({ 0, QString(), data, formatHint, label });
}

QByteArray ImageOpener::encodedImage(const QMimeData &mimeData, QByteArray *formatHint)
{
    QStringList types;
    for (const QString &type : mimeData.formats())
        if (type.startsWith(QLatin1String("image/")))
            types << type;
    // PNG first: lossless, and what other programs offer most.
    std::stable_sort(types.begin(), types.end(), [](const QString &a, const QString &b) {
        // Only PNG before something else counts as less, so the stable sort leaves the other types
        // as offered: jpeg, png, bmp becomes png, jpeg, bmp.
        return a == QLatin1String("image/png") && b != QLatin1String("image/png");
    });
    for (const QString &type : types) {
        const QByteArray bytes = mimeData.data(type);
        // A type can be listed and still deliver nothing; the next one is tried then.
        if (bytes.isEmpty())
            continue;
        if (formatHint) {
            // Six characters are "image/", so "image/x-bmp" gives "x-bmp" and then "bmp".
            QString subtype = type.mid(6);
            if (subtype.startsWith(QLatin1String("x-")))
                subtype = subtype.mid(2);
            *formatHint = subtype.toLower().toLatin1();
        }
        return bytes;
    }
    return QByteArray();
}

bool ImageOpener::isPending(const QString &fileName) const
{
    // Requests made from bytes have an empty file name, which must not count as a match.
    if (fileName.isEmpty())
        return false;
    if (m_busy && m_current.fileName == fileName)
        return true;
    return std::any_of(
        m_queue.begin(), m_queue.end(), [&fileName](const Request &request) { return request.fileName == fileName; });
}

bool ImageOpener::isPending(int ticket) const
{
    if (m_busy && m_current.ticket == ticket)
        return true;
    return std::any_of(
        m_queue.begin(), m_queue.end(), [ticket](const Request &request) { return request.ticket == ticket; });
}

void ImageOpener::wait(int ticket)
{
    // For a ticket that has already ended no signal would come to quit the loop.
    if (!isPending(ticket))
        return;
    QEventLoop loop;
    // The signal comes for other requests too: in wait(5) with 4 still decoding, the end of 4
    // leaves the loop running.
    const QMetaObject::Connection ended = connect(this, &ImageOpener::requestEnded, &loop, [this, ticket, &loop] {
        if (!isPending(ticket))
            loop.quit();
    });
    loop.exec();
    disconnect(ended);
}

bool ImageOpener::isBusy() const { return m_busy; }

DecodeBudget ImageOpener::budget() const { return m_decoder.budget(); }

QProgressDialog *ImageOpener::progressDialog() const { return m_progress; }

void ImageOpener::cancel()
{
    std::deque<Request> dropped;
    // Emptied before the signals go out: wait() asks isPending() on each one, and would go on
    // waiting if the ticket were still in the queue.
    dropped.swap(m_queue);
    for (const Request &request : dropped)
        emit requestEnded(request.ticket);
    // Hands back the cancelled result at once, which ends the line.
    if (m_busy)
        m_decoder.cancel();
}

int ImageOpener::enqueue(Request request)
{
    // Counted up first, so tickets start at 1 and 0 stays free for "no request".
    request.ticket = ++m_lastTicket;
    const int ticket = request.ticket;
    m_queue.push_back(std::move(request));
    if (!m_busy)
        next();
    return ticket;
}

void ImageOpener::next()
{
    // The one place where the run ends and m_busy is cleared.
    if (m_queue.empty()) {
        m_busy = false;
        m_progressTimer.stop();
        if (m_progress)
            m_progress->hide();
        emit idle();
        return;
    }
    m_current = std::move(m_queue.front());
    m_queue.pop_front();
    m_busy = true;
    // A dialog already on screen is reused for the next request; otherwise the delay starts afresh
    // with each one.
    if (m_progress && m_progress->isVisible()) {
        m_progress->setLabelText(progressText());
        m_progress->setValue(0);
    } else {
        m_progressTimer.start();
    }
    if (m_current.fileName.isEmpty())
        m_decoder.start(m_current.data, m_current.formatHint);
    else
        m_decoder.start(m_current.fileName);
}

void ImageOpener::showProgress()
{
    if (!m_busy)
        return;
    if (!m_progress) {
        // Made the first time a delay runs out, then kept and reused.
        m_progress = new QProgressDialog(m_window);
        m_progress->setObjectName(QStringLiteral("ImageOpenerProgress"));
        m_progress->setWindowTitle(tr("Opening"));
        m_progress->setWindowModality(Qt::WindowModal);
        m_progress->setRange(0, 100);
        // Shown and hidden here alone: not on its own timer, and not closed by reaching 100.
        m_progress->setMinimumDuration(0);
        m_progress->setAutoClose(false);
        m_progress->setAutoReset(false);
        m_progress->setWhatsThis(tr("How much of the image has been read. Cancel stops opening it."));
        connect(m_progress, &QProgressDialog::canceled, this, &ImageOpener::cancel);
    }
    m_progress->setLabelText(progressText());
    m_progress->setValue(0);
    m_progress->show();
}

QString ImageOpener::progressText() const
{
    return m_current.fileName.isEmpty() ? tr("Opening the image…") : tr("Opening \"%1\"…").arg(m_current.label);
}

void ImageOpener::decoded(const DecodeResult &result)
{
    // Cleared before any signal, so isPending() no longer reports this request, while m_busy still
    // makes a request from a slot join the queue.
    const Request done = std::exchange(m_current, Request());
    switch (result.status) {
    case DecodeResult::Decoded:
        emit opened(result);
        break;
    case DecodeResult::Failed:
        // A file that fails is passed on whole, so the receiver can still show it by name; bytes
        // have only their label and end as a message.
        if (!done.fileName.isEmpty()) {
            emit unreadable(result);
            break;
        }
        emit refused(tr("%1 cannot be opened. %2").arg(done.label, result.reason));
        break;
    case DecodeResult::Refused:
        emit refused(done.fileName.isEmpty() ? tr("%1 cannot be opened. %2").arg(done.label, result.reason)
                                             : tr("\"%1\" cannot be opened. %2").arg(done.label, result.reason));
        break;
    case DecodeResult::Cancelled:
        break;
    }
    // Comes before requestEnded, so that whoever wakes in wait() finds the state of the following
    // request, or idle, already in place.
    next();
    emit requestEnded(done.ticket);
}
