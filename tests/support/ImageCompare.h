#pragma once

// Exact image comparison for tests; on a mismatch the actual and expected images are saved beside the
// test log (the test-output folder of the build) so the difference can be looked at.

#include <QDir>
#include <QImage>
#include <QRegularExpression>
#include <QString>
#include <QTest>

#include <cstring>

namespace ImageCompare {

inline QString outputFolder()
{
    QString folder = qEnvironmentVariable("QUILLMARK_TEST_OUTPUT");
    if (folder.isEmpty())
        folder = QDir::currentPath() + QStringLiteral("/test-output");
    QDir().mkpath(folder);
    return folder;
}

/// Describes the first differing pixel, or returns an empty string when both images are the same pixels.
inline QString difference(const QImage &actual, const QImage &expected)
{
    if (actual.size() != expected.size())
        return QStringLiteral("size %1x%2, expected %3x%4")
            .arg(actual.width())
            .arg(actual.height())
            .arg(expected.width())
            .arg(expected.height());
    if (actual.format() != expected.format())
        return QStringLiteral("format %1, expected %2").arg(int(actual.format())).arg(int(expected.format()));
    for (int y = 0; y < actual.height(); ++y)
        for (int x = 0; x < actual.width(); ++x)
            if (actual.pixel(x, y) != expected.pixel(x, y))
                return QStringLiteral("pixel (%1, %2) is #%3, expected #%4")
                    .arg(x)
                    .arg(y)
                    .arg(actual.pixel(x, y), 8, 16, QLatin1Char('0'))
                    .arg(expected.pixel(x, y), 8, 16, QLatin1Char('0'));
    return QString();
}

/// Like difference, but compares the stored bits of every pixel: also the precision that QImage::pixel drops
/// (16-bit and 10-bit channels) and the bits of formats without alpha. Mono rows are compared bit by bit
/// up to the width, the colour tables of mono and indexed images as well.
inline QString bitsDifference(const QImage &actual, const QImage &expected)
{
    const QString pixels = difference(actual, expected);
    if (!pixels.isEmpty())
        return pixels;
    if (actual.colorTable() != expected.colorTable())
        return QStringLiteral("colour tables differ");
    const int depth = actual.depth();
    for (int y = 0; y < actual.height(); ++y) {
        const uchar *a = actual.constScanLine(y);
        const uchar *e = expected.constScanLine(y);
        for (int x = 0; x < actual.width(); ++x) {
            bool equal = true;
            if (depth == 1) {
                const int shift = actual.format() == QImage::Format_MonoLSB ? (x & 7) : (7 - (x & 7));
                equal = ((a[x >> 3] >> shift) & 1) == ((e[x >> 3] >> shift) & 1);
            } else {
                const int bytes = depth / 8;
                equal = memcmp(a + x * bytes, e + x * bytes, size_t(bytes)) == 0;
            }
            if (!equal)
                return QStringLiteral("pixel (%1, %2) has other stored bits").arg(x).arg(y);
        }
    }
    return QString();
}

/// Compares pixel for pixel; saves both images under `name` when they differ.
inline bool same(
    const QImage &actual, const QImage &expected, const QString &name, QString *why, bool storedBits = false)
{
    *why = storedBits ? bitsDifference(actual, expected) : difference(actual, expected);
    if (why->isEmpty())
        return true;
    QString safe = name;
    safe.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_.-]")), QStringLiteral("_"));
    const QString base = outputFolder() + QLatin1Char('/') + safe;
    actual.save(base + QStringLiteral("-actual.png"));
    expected.save(base + QStringLiteral("-expected.png"));
    *why += QStringLiteral(" (images saved as %1-*.png)").arg(base);
    return false;
}

}

#define QCOMPARE_IMAGES_WITH(actual, expected, storedBits)                                                             \
    do {                                                                                                               \
        QString why_;                                                                                                  \
        const QString name_ = QStringLiteral("%1-%2")                                                                  \
                                  .arg(QString::fromLatin1(QTest::currentTestFunction()))                              \
                                  .arg(QString::fromLatin1(QTest::currentDataTag() ? QTest::currentDataTag() : ""));   \
        if (!ImageCompare::same((actual), (expected), name_, &why_, (storedBits)))                                     \
            QFAIL(qPrintable(why_));                                                                                   \
    } while (false)

/// QVERIFY-style check that two images hold exactly the same stored pixel bits, 16-bit precision included.
#define QCOMPARE_IMAGE_BITS(actual, expected) QCOMPARE_IMAGES_WITH(actual, expected, true)

/// QVERIFY-style check that two images hold the same pixels; names the saved files on failure.
#define QCOMPARE_IMAGES(actual, expected)                                                                              \
    do {                                                                                                               \
        QString why_;                                                                                                  \
        const QString name_ = QStringLiteral("%1-%2")                                                                  \
                                  .arg(QString::fromLatin1(QTest::currentTestFunction()))                              \
                                  .arg(QString::fromLatin1(QTest::currentDataTag() ? QTest::currentDataTag() : ""));   \
        if (!ImageCompare::same((actual), (expected), name_, &why_))                                                   \
            QFAIL(qPrintable(why_));                                                                                   \
    } while (false)
