// libFuzzer entry point for the gradient file reader. Besides not crashing, whatever the reader accepts must
// survive being written and read again unchanged.

#include "GradientFile.h"

#include <QByteArray>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), int(size));
    GradientFile::Pairs pairs;
    QString error;
    if (!GradientFile::decode(bytes, &pairs, &error)) {
        if (error.isEmpty() || !pairs.isEmpty())
            std::abort();
        return 0;
    }
    for (auto it = pairs.cbegin(); it != pairs.cend(); ++it)
        if (!(it.key() >= 0.0 && it.key() <= 1.0) || std::signbit(it.key()))
            std::abort();
    GradientFile::Pairs again;
    if (!GradientFile::decode(GradientFile::encode(pairs), &again, &error) || again != pairs)
        std::abort();
    return 0;
}
