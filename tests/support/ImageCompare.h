#pragma once

// Exact image comparison for tests; on a mismatch the actual and expected images are saved beside the
// test log (the test-output folder of the build) so the difference can be looked at.

#include <QDir>
#include <QImage>
#include <QRegularExpression>
#include <QString>
#include <QTest>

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

/// Compares pixel for pixel; saves both images under `name` when they differ.
inline bool same(const QImage &actual, const QImage &expected, const QString &name, QString *why)
{
    *why = difference(actual, expected);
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
