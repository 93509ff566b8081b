/*
 * Carries the user's choices for lossy and compressed formats between the settings file and an
 * image writer. Values are checked on every way in and out: read falls back to the default for
 * each bad number, while apply and write work on a copy from valid, so a field set out of range
 * reaches neither the writer nor the file. The format name alone decides which of the values apply
 * uses.
 */
#include "SaveOptions.h"

#include <QImageWriter>
#include <QSettings>

namespace {

// Shared by read and write; a changed key loses what users have stored under the old one.
const QString jpegQualityKey = QStringLiteral("SaveJpegQuality");
const QString webpQualityKey = QStringLiteral("SaveWebpQuality");
const QString webpLosslessKey = QStringLiteral("SaveWebpLossless");
const QString pngCompressionKey = QStringLiteral("SavePngCompression");

bool inRange(int value, int low, int high) { return value >= low && value <= high; }

// A missing key and text that is no number both fail the conversion and give the fallback, as does
// a number outside low to high, both ends included.
int readInt(const QSettings &settings, const QString &key, int low, int high, int fallback)
{
    bool isNumber = false;
    const int value = settings.value(key).toInt(&isNumber);
    return isNumber && inRange(value, low, high) ? value : fallback;
}

}

SaveOptions::Choice SaveOptions::choiceFor(const QByteArray &format)
{
    const QByteArray lower = format.toLower();
    if (lower == "jpg" || lower == "jpeg")
        return Quality;
    if (lower == "webp")
        return QualityOrLossless;
    if (lower == "png")
        return Compression;
    return Nothing;
}

void SaveOptions::apply(QImageWriter &writer, const QByteArray &format) const
{
    const SaveOptions values = valid();
    switch (choiceFor(format)) {
    case Quality:
        writer.setQuality(values.jpegQuality);
        break;
    // A lossy choice of 100 is written at 99, since 100 would switch the writer to lossless.
    case QualityOrLossless:
        // The WebP writer writes losslessly at quality 100 and above.
        writer.setQuality(values.webpLossless ? 100 : qMin(values.webpQuality, 99));
        break;
    // The + 8 rounds the division by 9 up, so that the writer's rounding down lands on the same
    // level. Level 6: (546 + 8) / 9 = 61, quality 39, and back 61 * 9 / 91 = 6. With 60 it would
    // come back as 5.
    case Compression:
        // The PNG writer takes its zlib level only as a quality: level = (100 - quality) * 9 / 91, rounded down.
        // The smallest quality of each level is its own; level 6 is then what the writer does unasked.
        writer.setQuality(100 - (values.pngCompression * 91 + 8) / 9);
        break;
    case Nothing:
        break;
    }
}

SaveOptions SaveOptions::read(const QSettings &settings)
{
    const SaveOptions defaults;
    SaveOptions values;
    values.jpegQuality = readInt(settings, jpegQualityKey, 1, 100, defaults.jpegQuality);
    values.webpQuality = readInt(settings, webpQualityKey, 1, 100, defaults.webpQuality);
    // Compared as text, because an INI file hands back strings; a missing key or any other text
    // reads as false.
    const QVariant lossless = settings.value(webpLosslessKey);
    const QString losslessText = lossless.toString().toLower();
    values.webpLossless = losslessText == QLatin1String("true") || losslessText == QLatin1String("1");
    values.pngCompression = readInt(settings, pngCompressionKey, 0, 9, defaults.pngCompression);
    return values;
}

void SaveOptions::write(QSettings &settings) const
{
    // An out-of-range value counts as its default here, so a JPEG quality of 150 becomes 90 and
    // its key is removed.
    const SaveOptions values = valid();
    const SaveOptions defaults;
    // A settings file keeps its usual keys until the user chooses something else than the defaults.
    const auto put = [&settings](const QString &key, const QVariant &value, bool isDefault) {
        if (isDefault)
            settings.remove(key);
        else
            settings.setValue(key, value);
    };
    put(jpegQualityKey, values.jpegQuality, values.jpegQuality == defaults.jpegQuality);
    put(webpQualityKey, values.webpQuality, values.webpQuality == defaults.webpQuality);
    put(webpLosslessKey, values.webpLossless, values.webpLossless == defaults.webpLossless);
    put(pngCompressionKey, values.pngCompression, values.pngCompression == defaults.pngCompression);
}

SaveOptions SaveOptions::valid() const
{
    const SaveOptions defaults;
    SaveOptions values = *this;
    if (!inRange(values.jpegQuality, 1, 100))
        values.jpegQuality = defaults.jpegQuality;
    if (!inRange(values.webpQuality, 1, 100))
        values.webpQuality = defaults.webpQuality;
    if (!inRange(values.pngCompression, 0, 9))
        values.pngCompression = defaults.pngCompression;
    return values;
}

// Compares the fields as they stand, without valid: qualities of 150 and 90 differ here although
// both are written alike.
bool SaveOptions::operator==(const SaveOptions &other) const
{
    return jpegQuality == other.jpegQuality && webpQuality == other.webpQuality && webpLossless == other.webpLossless
        && pngCompression == other.pngCompression;
}
