// libFuzzer entry point for the editor's open path: bytes in, through the same claim check, budget and
// decoding that files, drops and the clipboard take; offered under an image type, they first go through what
// pasting takes from the offer. Besides not crashing, no decoded image may exceed the budget, and every outcome
// but a decoded image must say why.

#include "DecodeBudget.h"
#include "FuzzOpenHints.h"
#include "ImageDecoder.h"
#include "ImageOpener.h"

#include <QCoreApplication>
#include <QMimeData>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {
// The editor's default budget, held within what libFuzzer lets one input take (2 GB resident by default).
DecodeBudget fuzzBudget()
{
    const DecodeBudget defaults = DecodeBudget::defaults();
    return DecodeBudget(defaults.maxPixels(), std::min<qint64>(defaults.maxBytes(), qint64(256) << 20));
}
}

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // The image format plug-ins are found through the application object.
    static QCoreApplication application(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    static const DecodeBudget budget = fuzzBudget();
    const std::size_t choice = data[0] % FuzzOpenHints::choices;
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data + 1), int(size - 1));
    QByteArray hint;
    if (choice < FuzzOpenHints::count) {
        hint = FuzzOpenHints::hints[choice];
    } else {
        QMimeData offer;
        offer.setData(QString::fromLatin1(FuzzOpenHints::mimeTypes[choice - FuzzOpenHints::count]), bytes);
        bytes = ImageOpener::encodedImage(offer, &hint);
        if (bytes.isEmpty())
            return 0;
    }
    const DecodeResult result = ImageDecoder::decodeData(bytes, hint, budget);
    if (result.status == DecodeResult::Decoded) {
        if (result.image.isNull() || !budget.refusal(result.image.size(), result.image.format()).isEmpty())
            std::abort();
        // Every line of what was decoded must be readable.
        volatile uchar sink = 0;
        for (int y = 0; y < result.image.height(); ++y)
            sink = sink ^ result.image.constScanLine(y)[result.image.bytesPerLine() - 1];
    } else if (!result.image.isNull() || result.reason.isEmpty()) {
        std::abort();
    }
    return 0;
}
