/*
 * Works out the bytes an image needs, compares them with the memory that is free, and allocates
 * the image. bytesFor is the basis of both refusal and allocate, so the check and the allocation
 * agree on which sizes are possible. On Linux, images of 8 MB and more get their own anonymous
 * mapping, which the image releases through a cleanup callback. The only shared state is the
 * atomic budget, which takes the place of the system's figure while it is not negative.
 */
#include "ImageMemory.h"

#include "SystemMemory.h"

#include <QCoreApplication>
#include <QLocale>
#include <atomic>
#include <limits>

#if defined(Q_OS_LINUX)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace {

// Negative means no budget is set. Zero is a real budget: with it, even the smallest image is
// refused.
std::atomic<qint64> s_budget { -1 };

// Below this a plain allocation is as fast as any other.
constexpr qint64 largeImageBytes = 8 * 1024 * 1024;
constexpr quintptr hugePage = 2 * 1024 * 1024;

QString tr(const char *text) { return QCoreApplication::translate("ImageMemory", text); }

QString sizeText(qint64 bytes) { return QLocale().formattedDataSize(bytes, 1, QLocale::DataSizeTraditionalFormat); }

#if defined(Q_OS_LINUX)
// The address and length exactly as mapped. munmap needs these, and the image's pixel pointer
// cannot supply them because alignment may have moved it past base.
struct Mapping {
    void *base;
    size_t length;
};

// QImage calls this when the last copy sharing the pixels goes away. It frees the record too, so
// it must run once per mapping.
void unmap(void *info)
{
    auto *mapping = static_cast<Mapping *>(info);
    munmap(mapping->base, mapping->length);
    delete mapping;
}
#endif

}

namespace ImageMemory {

qint64 bytesFor(const QSize &size, QImage::Format format)
{
    if (size.isEmpty() || format <= QImage::Format_Invalid || format >= QImage::NImageFormats)
        return -1;
    const qint64 depth = QImage::toPixelFormat(format).bitsPerPixel();
    // Keeps width * depth + 31 within an int. At 32 bits per pixel the widest line is 67108863
    // pixels.
    if (depth <= 0 || size.width() > (std::numeric_limits<int>::max() - 31) / depth)
        return -1;
    // Lines are padded to whole 32-bit words: 5 pixels of 24 bits are 120 bits, which take 4 words
    // or 16 bytes.
    const qint64 bytesPerLine = ((qint64(size.width()) * depth + 31) >> 5) << 2;
    // Dividing keeps the test itself from overflowing; the height is at least 1 here.
    if (bytesPerLine > std::numeric_limits<qint64>::max() / size.height())
        return -1;
    return bytesPerLine * size.height();
}

qint64 available()
{
    const qint64 budget = s_budget.load();
    return budget >= 0 ? budget : SystemMemory::availableBytes();
}

void setBudget(qint64 bytes) { s_budget.store(bytes); }

QString refusal(const QSize &size, QImage::Format format, int count)
{
    const qint64 bytes = bytesFor(size, format);
    if (bytes < 0)
        return tr("An image of %1 × %2 pixels cannot be made.").arg(size.width()).arg(size.height());
    const qint64 free = available();
    // Dividing the free memory avoids overflow in the test: with 100 bytes free and a count of 3,
    // the limit is 33 bytes each.
    if (count > 0 && bytes > free / count)
        return tr("The result would be %1 × %2 pixels and need %3 of memory, but only %4 is free.")
            .arg(size.width())
            .arg(size.height())
            .arg(sizeText(bytes * count))
            .arg(sizeText(free));
    return QString();
}

QImage allocate(const QSize &size, QImage::Format format)
{
    const qint64 bytes = bytesFor(size, format);
    if (bytes < 0)
        return QImage();
#if defined(Q_OS_LINUX)
    if (bytes >= largeImageBytes) {
        // Aligned to a big page so the system can back the whole image with big pages: one fault per 2 MB
        // instead of one per 4 KB.
        const size_t length = size_t(bytes) + hugePage;
        void *base = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (base == MAP_FAILED)
            return QImage();
        // Rounds up to the next 2 MB boundary: 0x300000 becomes 0x400000. The extra hugePage in
        // length leaves room for this shift, so the pixels still end inside the mapping.
        auto *data = reinterpret_cast<uchar *>((reinterpret_cast<quintptr>(base) + hugePage - 1) & ~(hugePage - 1));
#if defined(MADV_HUGEPAGE)
        madvise(data, size_t(bytes), MADV_HUGEPAGE);
#endif
        const qint64 depth = QImage::toPixelFormat(format).bitsPerPixel();
        const qsizetype bytesPerLine = qsizetype(((qint64(size.width()) * depth + 31) >> 5) << 2);
        auto *mapping = new Mapping { base, length };
        QImage image(data, size.width(), size.height(), bytesPerLine, format, unmap, mapping);
        // A null image holds no reference to the mapping and will not release it later, so it is
        // released here.
        if (image.isNull())
            unmap(mapping);
        return image;
    }
#endif
    return QImage(size, format);
}

// Text is merged key by key: a key that target already has is overwritten, and its other keys
// stay.
void copyMetadata(QImage &target, const QImage &source)
{
    // Only mono and indexed images have a colour table; 8-bit grey and alpha images have none.
    if (target.format() >= QImage::Format_Mono && target.format() <= QImage::Format_Indexed8)
        target.setColorTable(source.colorTable());
    target.setDotsPerMeterX(source.dotsPerMeterX());
    target.setDotsPerMeterY(source.dotsPerMeterY());
    target.setOffset(source.offset());
    target.setDevicePixelRatio(source.devicePixelRatio());
    const QStringList keys = source.textKeys();
    for (const QString &key : keys)
        target.setText(key, source.text(key));
}

}
