#include "ImageFile.h"

#include "DecodeBudget.h"
#include "HeldErrorDevice.h"
#include "ImageDecoder.h"

#include <QBuffer>
#include <QColorSpace>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QImageWriter>
#include <QSaveFile>

namespace {
QByteArray formatOf(const QString &fileName) { return QFileInfo(fileName).suffix().toLower().toLatin1(); }

std::function<void(const QString &)> &beforeCommit()
{
    static std::function<void(const QString &)> hook;
    return hook;
}
}

void ImageFile::setBeforeCommit(std::function<void(const QString &fileName)> hook) { beforeCommit() = std::move(hook); }

QImage ImageFile::read(const QString &fileName, QString *error)
{
    // The same claim check as every open path: a small file claiming a huge image is refused unread.
    const DecodeResult result = ImageDecoder::decodeFile(fileName, DecodeBudget::defaults());
    if (result.image.isNull() && error)
        *error = result.reason;
    return result.image;
}

bool ImageFile::write(const QImage &image, const QString &fileName, QString *error, const SaveOptions &options,
    const PhotoMetadata &metadata, QString *metadataNote)
{
    auto fail = [&](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    const QByteArray format = formatOf(fileName);
    if (image.isNull())
        return fail(tr("There is no image to save."));
    if (format.isEmpty() || !QImageWriter::supportedImageFormats().contains(format))
        return fail(tr("Unsupported image format"));

    QSaveFile file(fileName);
    // Unbuffered, so that each failed write is seen with its reason as it happens.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return fail(file.errorString());
    HeldErrorDevice device(&file);
    QImageWriter writer(&device, format);
    options.apply(writer, format);
    bool encoded = false;
    if (!metadata.isEmpty() && PhotoMetadata::heldBy(format)) {
        // The metadata goes into the encoded file, so the file is made in memory first.
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter inMemory(&buffer, format);
        options.apply(inMemory, format);
        if (!inMemory.write(image)) {
            file.cancelWriting();
            return fail(inMemory.errorString());
        }
        buffer.close();
        QString note;
        if (!metadata.embedInto(&bytes, format, image.size(), image.colorSpace().iccProfile(), &note) && metadataNote)
            *metadataNote = note;
        encoded = device.write(bytes) == bytes.size();
    } else {
        encoded = writer.write(image);
    }
    // Nothing may be pending before the commit: a failure in the commit's own flush is not always reported,
    // and the old file would be replaced by a truncated one.
    const bool flushed = !device.failed() && file.flush();
    const bool written = encoded && flushed && file.error() == QFileDevice::NoError;
    if (written && beforeCommit())
        beforeCommit()(fileName);
    if (written && file.commit())
        return true;
    // The file's reason ("No space left on device") says more than the writer's ("Unknown error").
    const QString reason = file.error() != QFileDevice::NoError || encoded ? file.errorString() : writer.errorString();
    file.cancelWriting();
    return fail(reason);
}

bool ImageFile::keepsAlpha(const QString &fileName)
{
    static QHash<QByteArray, bool> known;
    const QByteArray format = formatOf(fileName);
    const auto found = known.constFind(format);
    if (found != known.constEnd())
        return found.value();
    // Asking the format itself: a half-transparent pixel written and read back.
    QImage probe(1, 1, QImage::Format_ARGB32);
    probe.setPixel(0, 0, qRgba(10, 20, 30, 128));
    QByteArray bytes;
    bool keeps = false;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, format);
        if (!format.isEmpty() && writer.write(probe)) {
            buffer.close();
            buffer.open(QIODevice::ReadOnly);
            const QImage back = QImageReader(&buffer, format).read();
            keeps = !back.isNull() && back.hasAlphaChannel() && back.pixelColor(0, 0).alpha() < 255;
        }
    }
    known.insert(format, keeps);
    return keeps;
}

bool ImageFile::hasTransparentPixels(const QImage &image)
{
    if (image.isNull() || !image.hasAlphaChannel())
        return false;
    // Bands of rows in ARGB32 keep the scan to simple words without a converted copy of the whole image.
    constexpr int band = 64;
    for (int first = 0; first < image.height(); first += band) {
        const int rows = qMin(band, image.height() - first);
        const QImage part = image.copy(0, first, image.width(), rows).convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < part.height(); ++y) {
            const auto *line = reinterpret_cast<const QRgb *>(part.constScanLine(y));
            for (int x = 0; x < part.width(); ++x) {
                if (qAlpha(line[x]) != 255)
                    return true;
            }
        }
    }
    return false;
}
