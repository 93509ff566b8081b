/*
 * Decides from an image's claimed size and format whether it may be decoded. A budget is built
 * from the defaults or from the settings, with out-of-range values replaced or clamped, and
 * refusal() then tests the pixel count before the estimated bytes.
 */
#include "DecodeBudget.h"

#include "SystemMemory.h"

#include <QSettings>
#include <algorithm>

DecodeBudget::DecodeBudget(qint64 maxPixels, qint64 maxBytes)
    : m_maxPixels(std::clamp<qint64>(maxPixels, 1, hardMaxPixels))
    , m_maxBytes(std::max<qint64>(maxBytes, 1))
{
}

DecodeBudget DecodeBudget::defaults() { return DecodeBudget(qint64(1) << 30, SystemMemory::usableBytes() / 4); }

namespace {
// A positive whole number no larger than `limit`, or `fallback`.
qint64 saneValue(const QSettings &settings, const QString &key, qint64 limit, qint64 fallback)
{
    bool ok = false;
    const qint64 value = settings.value(key).toString().trimmed().toLongLong(&ok);
    // With a limit below 1 no value passes, so the fallback is used.
    return ok && value >= 1 && value <= limit ? value : fallback;
}
}

DecodeBudget DecodeBudget::fromSettings(const QSettings &settings)
{
    const DecodeBudget fallback = defaults();
    const qint64 physicalMegabytes = SystemMemory::physicalBytes() >> 20;
    const qint64 pixels = saneValue(settings, QStringLiteral("OpenMaxPixels"), hardMaxPixels, fallback.maxPixels());
    const qint64 megabytes = saneValue(settings, QStringLiteral("OpenMaxMegabytes"), physicalMegabytes, -1);
    // -1 marks a missing or unusable setting, because the default is in bytes and need not be a
    // whole number of megabytes. A setting of 512 becomes 512 << 20 = 536870912 bytes.
    return DecodeBudget(pixels, megabytes > 0 ? megabytes << 20 : fallback.maxBytes());
}

qint64 DecodeBudget::maxPixels() const { return m_maxPixels; }

qint64 DecodeBudget::maxBytes() const { return m_maxBytes; }

qint64 DecodeBudget::estimatedBytes(const QSize &size, QImage::Format format)
{
    if (size.width() <= 0 || size.height() <= 0)
        return 0;
    // An 8-bit grey image counts 32 bits a pixel, a 64-bit one its full 64.
    const qint64 depth = std::max<qint64>(32, QImage::toPixelFormat(format).bitsPerPixel());
    const qint64 bytesPerLine = (qint64(size.width()) * depth + 31) / 32 * 4;
    return bytesPerLine * size.height();
}

QString DecodeBudget::refusal(const QSize &size, QImage::Format format) const
{
    const qint64 pixels = qint64(size.width()) * qint64(size.height());
    if (pixels > m_maxPixels)
        return tr("The image is %1 × %2 pixels; images of up to %3 megapixels can be opened.")
            .arg(size.width())
            .arg(size.height())
            .arg(double(m_maxPixels) / 1e6, 0, 'f', 1);
    // The pixel test above comes first and bounds this product, so it cannot overflow.
    const qint64 bytes = estimatedBytes(size, format);
    if (bytes > m_maxBytes)
        return tr("The image is %1 × %2 pixels and needs %3 MB of memory; images of up to %4 MB can be opened.")
            .arg(size.width())
            .arg(size.height())
            .arg((bytes + (1 << 20) - 1) >> 20)
            .arg(m_maxBytes >> 20);
    // The need was rounded up and the limit down: one byte over 100 MB reads as 101 against 100,
    // never as two equal numbers.
    return QString();
}
