#pragma once

// Exact comparison at full colour precision: QCOMPARE_IMAGES compares 8-bit colours, which hides
// differences in the 10- and 16-bit formats.

#include "ImageCompare.h"

namespace PixelCompare {

/// Describes the first pixel whose 16-bit colour differs, or returns an empty string.
inline QString difference(const QImage &actual, const QImage &expected)
{
    if (actual.size() != expected.size() || actual.format() != expected.format())
        return ImageCompare::difference(actual, expected);
    for (int y = 0; y < actual.height(); ++y) {
        for (int x = 0; x < actual.width(); ++x) {
            const QRgba64 a = actual.pixelColor(x, y).rgba64();
            const QRgba64 e = expected.pixelColor(x, y).rgba64();
            if (a != e)
                return QStringLiteral("pixel (%1, %2) is %3, expected %4")
                    .arg(x)
                    .arg(y)
                    .arg(quint64(a), 16, 16, QLatin1Char('0'))
                    .arg(quint64(e), 16, 16, QLatin1Char('0'));
        }
    }
    return QString();
}

}

/// QCOMPARE_IMAGES, then the same at 16 bits per channel.
#define QCOMPARE_PIXELS(actual, expected)                                                                              \
    do {                                                                                                               \
        const QImage actual_ = (actual);                                                                               \
        const QImage expected_ = (expected);                                                                           \
        QCOMPARE_IMAGES(actual_, expected_);                                                                           \
        const QString precise_ = PixelCompare::difference(actual_, expected_);                                         \
        if (!precise_.isEmpty())                                                                                       \
            QFAIL(qPrintable(precise_));                                                                               \
    } while (false)
