// libFuzzer entry point for the recovery file reader, as the next start meets the files a crashed editor left:
// the header for the list, then the image within a small budget. Besides not crashing or allocating past the
// budget, an image that comes back has the size and format its header claims, and the header read again is the
// same.

#include "DecodeBudget.h"
#include "RecoveryFile.h"

#include <QBuffer>
#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), int(size));
    QBuffer device(&bytes);
    if (!device.open(QIODevice::ReadOnly))
        std::abort();
    RecoveryFile::Header header;
    const bool readable = RecoveryFile::readHeader(device, &header);
    QString why;
    const QImage image = RecoveryFile::load(device, DecodeBudget(1 << 20, 16 << 20), &why);
    if (image.isNull()) {
        if (why.isEmpty())
            std::abort();
        return 0;
    }
    if (!readable || image.size() != QSize(header.width, header.height) || int(image.format()) != header.pixelFormat)
        std::abort();
    RecoveryFile::Header again;
    if (!RecoveryFile::readHeader(device, &again) || again.title != header.title || again.thumbnail != header.thumbnail
        || again.colorTable != header.colorTable)
        std::abort();
    return 0;
}
