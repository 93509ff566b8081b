#include "EraseLayer.h"

#include <QColor>

namespace {

bool isIndexed(QImage::Format format)
{
    return format == QImage::Format_Mono || format == QImage::Format_MonoLSB || format == QImage::Format_Indexed8;
}

// Formats whose transparent pixels are exactly the zero word, whether or not they are premultiplied.
bool zeroIsTransparent(QImage::Format format)
{
    return format == QImage::Format_ARGB32 || format == QImage::Format_ARGB32_Premultiplied;
}

void erasePixels(QImage &image, const QImage &overlay, const QRect &area)
{
    const QColor transparent(Qt::transparent);
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (overlay.pixelColor(x, y) != transparent && image.pixelColor(x, y) != transparent)
                image.setPixelColor(x, y, transparent);
        }
    }
}

}

namespace EraseLayer {

void erase(QImage &image, const QImage &overlay, const QRect &area)
{
    const QRect clipped = area.intersected(image.rect()).intersected(overlay.rect());
    if (clipped.isEmpty() || isIndexed(image.format()))
        return;

    quint32 erased;
    switch (image.format()) {
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
        erased = 0;
        break;
    case QImage::Format_RGB32:
        // setPixelColor stores Qt::transparent as opaque black where there is no alpha.
        erased = 0xff000000u;
        break;
    default:
        erasePixels(image, overlay, clipped);
        return;
    }
    if (!zeroIsTransparent(overlay.format())) {
        erasePixels(image, overlay, clipped);
        return;
    }

    // Writing the erased value over a pixel that already holds it changes nothing, so the image's own
    // transparency need not be tested. bits() detaches once, before any row is touched.
    uchar *bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    const int left = clipped.left();
    const int width = clipped.width();
    for (int y = clipped.top(); y <= clipped.bottom(); ++y) {
        const auto *source = reinterpret_cast<const quint32 *>(overlay.constScanLine(y)) + left;
        auto *target = reinterpret_cast<quint32 *>(bits + y * stride) + left;
        for (int i = 0; i < width; ++i) {
            if (source[i])
                target[i] = erased;
        }
    }
}

}
