/*
 * Stores a gradient's position and colour pairs as little-endian binary, a count followed by
 * fixed-size records, and reads them back with checks. Saving runs from save() through write() and
 * encode(), which turns each colour into a record; load() and decode() both end in read(), which
 * turns records back into colours. Failures return false with a message in errorString. read()
 * collects into a local container and assigns the caller's pairs only at the end, so a rejected
 * file leaves them as they were.
 */
#include "GradientFile.h"

#include "RegularFile.h"

#include <QBuffer>
#include <QFile>
#include <QFloat16>
#include <QSaveFile>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// These numbers are written to the file as the colour model, so renumbering them would change how
// existing files are read.
enum Model { Invalid = 0, Rgb = 1, Hsv = 2, Cmyk = 3, Hsl = 4, ExtendedRgb = 5 };

// A hue is stored in hundredths of a degree; 65535 marks an achromatic colour.
constexpr quint16 achromaticHue = 65535;
constexpr quint16 fullHue = 36000;

// One colour as the file holds it. The defaults describe an invalid colour. For ExtendedRgb the
// alpha and components are half-float bit patterns; for the other valid models they are scaled
// integers.
struct ColorRecord {
    qint32 model = Invalid;
    quint16 alpha = 65535;
    quint16 component[4] = { 0, 0, 0, 0 };
};

// Maps 0 to 1 onto 0 to 65535, so 0.5 gives 32768. The value must already lie in that range to fit
// 16 bits.
quint16 unit16(qreal value) { return quint16(qRound(value * 65535.0)); }

// A negative hue means achromatic and gets the marker; otherwise 0.5 gives 18000, that is 180
// degrees.
quint16 hue16(qreal hueF) { return hueF < 0.0 ? achromaticHue : quint16(qRound(hueF * 36000.0)); }

// Copies the half-float's bits instead of converting its value: 1.0 becomes 0x3C00, not 1.
quint16 halfBits(qreal value)
{
    const qfloat16 half = qfloat16(float(value));
    quint16 bits;
    std::memcpy(&bits, &half, sizeof bits);
    return bits;
}

float fromHalfBits(quint16 bits)
{
    qfloat16 half;
    std::memcpy(static_cast<void *>(&half), &bits, sizeof bits);
    return float(half);
}

ColorRecord recordOf(const QColor &color)
{
    ColorRecord record;
    switch (color.spec()) {
    case QColor::Invalid:
        break;
    case QColor::Rgb: {
        // The 16-bit channels are taken as they are, with no detour through floating point.
        const QRgba64 rgba = color.rgba64();
        record = { Rgb, rgba.alpha(), { rgba.red(), rgba.green(), rgba.blue(), 0 } };
        break;
    }
    case QColor::Hsv:
        record = { Hsv, unit16(color.alphaF()),
            { hue16(color.hsvHueF()), unit16(color.hsvSaturationF()), unit16(color.valueF()), 0 } };
        break;
    case QColor::Cmyk:
        record = { Cmyk, unit16(color.alphaF()),
            { unit16(color.cyanF()), unit16(color.magentaF()), unit16(color.yellowF()), unit16(color.blackF()) } };
        break;
    case QColor::Hsl:
        record = { Hsl, unit16(color.alphaF()),
            { hue16(color.hslHueF()), unit16(color.hslSaturationF()), unit16(color.lightnessF()), 0 } };
        break;
    case QColor::ExtendedRgb:
        // Half floats let components outside 0 to 1 reach the file; colorOf() clamps them when
        // reading.
        record = { ExtendedRgb, halfBits(color.alphaF()),
            { halfBits(color.redF()), halfBits(color.greenF()), halfBits(color.blueF()), 0 } };
        break;
    }
    return record;
}

qreal unitF(quint16 value) { return value / 65535.0; }

// Accepts 0 to 36000 and the marker 65535; the values between them describe no hue.
bool validHue(quint16 hue) { return hue <= fullHue || hue == achromaticHue; }

// QColor uses -1 for an achromatic hue, so the marker must not go through the division.
qreal hueF(quint16 hue) { return hue == achromaticHue ? -1.0 : hue / 36000.0; }

// Needs a finite value: std::clamp() would let a NaN through to the integer conversion. colorOf()
// checks this first.
quint16 clampedUnit16(float value) { return unit16(std::clamp(qreal(value), 0.0, 1.0)); }

// The colour a record describes, or an invalid QColor with *ok false when the toolkit could not hold it.
QColor colorOf(const ColorRecord &record, bool *ok)
{
    *ok = true;
    const quint16 *c = record.component;
    switch (record.model) {
    case Invalid:
        // An invalid colour is a legal record, so *ok stays true and it survives a save and load.
        return QColor();
    case Rgb:
        return QColor::fromRgba64(c[0], c[1], c[2], record.alpha);
    case Hsv:
        if (!validHue(c[0]))
            break;
        return QColor::fromHsvF(hueF(c[0]), unitF(c[1]), unitF(c[2]), unitF(record.alpha));
    case Cmyk:
        return QColor::fromCmykF(unitF(c[0]), unitF(c[1]), unitF(c[2]), unitF(c[3]), unitF(record.alpha));
    case Hsl:
        if (!validHue(c[0]))
            break;
        return QColor::fromHslF(hueF(c[0]), unitF(c[1]), unitF(c[2]), unitF(record.alpha));
    case ExtendedRgb: {
        // Alpha comes first in this array, so the red, green and blue components sit at 1 to 3.
        const float values[4]
            = { fromHalfBits(record.alpha), fromHalfBits(c[0]), fromHalfBits(c[1]), fromHalfBits(c[2]) };
        if (!std::all_of(std::begin(values), std::end(values), [](float v) { return std::isfinite(v); }))
            break;
        // The result is an ordinary Rgb colour, with a component of 1.5 cut to 1.0; saving it
        // again writes an Rgb record.
        return QColor::fromRgba64(
            clampedUnit16(values[1]), clampedUnit16(values[2]), clampedUnit16(values[3]), clampedUnit16(values[0]));
    }
    default:
        break;
    }
    *ok = false;
    return QColor();
}

// Writes 24 bytes at out: position at 0, model at 8, alpha at 12, the four components at 14, 16,
// 18 and 20, and two zero bytes at 22. read() uses the same offsets, so both must change together.
void putRecord(char *out, qreal position, const ColorRecord &record)
{
    // The double's bits are moved into an integer because the byte order conversion works on that,
    // and the exact position is kept.
    quint64 positionBits;
    std::memcpy(&positionBits, &position, sizeof positionBits);
    qToLittleEndian<quint64>(positionBits, out);
    qToLittleEndian<qint32>(record.model, out + 8);
    qToLittleEndian<quint16>(record.alpha, out + 12);
    for (int i = 0; i < 4; ++i)
        qToLittleEndian<quint16>(record.component[i], out + 14 + 2 * i);
    qToLittleEndian<quint16>(0, out + 22);
}

} // namespace

QByteArray GradientFile::encode(const Pairs &pairs)
{
    QByteArray bytes(countSize + recordSize * pairs.size(), '\0');
    char *out = bytes.data();
    qToLittleEndian<qint32>(pairs.size(), out);
    out += countSize;
    for (auto it = pairs.cbegin(); it != pairs.cend(); ++it, out += recordSize)
        putRecord(out, it.key(), recordOf(it.value()));
    return bytes;
}

bool GradientFile::write(QIODevice *device, const Pairs &pairs, QString *errorString)
{
    const QByteArray bytes = encode(pairs);
    // A short write (file size limit, full disk) is retried for the rest, so that the device reports the reason.
    qint64 written = 0;
    while (written < bytes.size()) {
        // Resumes behind the bytes already accepted: if 30 of 52 were taken, the next call offers
        // the 22 from offset 30. A result of 0 also ends the loop, which could otherwise spin
        // forever.
        const qint64 n = device->write(bytes.constData() + written, bytes.size() - written);
        if (n <= 0)
            break;
        written += n;
    }
    if (written == bytes.size())
        return true;
    *errorString = device->errorString();
    // A device may fail without giving a reason, so an empty or generic text is replaced by a more
    // useful one.
    if (errorString->isEmpty() || *errorString == QLatin1String("Unknown error"))
        *errorString = tr("Not every byte could be written.");
    return false;
}

bool GradientFile::save(const QString &fileName, const Pairs &pairs, QString *errorString)
{
    QSaveFile file(fileName);
    // Unbuffered: a buffered save file only writes at commit, where the toolkit loses a failed flush and renames
    // the truncated file over the target.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        *errorString = file.errorString();
        return false;
    }
    if (!write(&file, pairs, errorString)) {
        // Abandons the temporary file, so the existing target keeps its contents.
        file.cancelWriting();
        return false;
    }
    // commit flushes, closes and renames; any of them failing leaves the target untouched.
    if (!file.commit()) {
        *errorString = file.errorString();
        return false;
    }
    return true;
}

// Puts the bytes behind a read-only buffer so that they pass the same checks as a file does.
bool GradientFile::decode(const QByteArray &bytes, Pairs *pairs, QString *errorString)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return read(&buffer, pairs, errorString);
}

bool GradientFile::read(QIODevice *device, Pairs *pairs, QString *errorString)
{
    char header[countSize];
    if (device->read(header, countSize) != countSize) {
        *errorString = tr("The file is too short to be a gradient file.");
        return false;
    }
    const qint32 count = qFromLittleEndian<qint32>(header);
    // A count of 0 is accepted: the loop is skipped and the result is an empty set of pairs.
    if (count < 0) {
        *errorString = tr("The file announces a negative number of pairs (%1).").arg(count);
        return false;
    }
    // Grows only with records actually read, so a huge count in a small file costs nothing.
    Pairs read;
    for (qint32 i = 0; i < count; ++i) {
        char record[recordSize];
        if (device->read(record, recordSize) != recordSize) {
            *errorString = tr("The file is cut short: %1 of the %2 pairs it announces are whole.").arg(i).arg(count);
            return false;
        }
        quint64 positionBits = qFromLittleEndian<quint64>(record);
        qreal position;
        std::memcpy(&position, &positionBits, sizeof position);
        // Written as a negated range test so that a NaN, for which both comparisons are false, is
        // rejected too.
        if (!(position >= 0.0 && position <= 1.0)) {
            *errorString = tr("Pair %1 has the position %2, outside 0 to 1.").arg(i + 1).arg(position);
            return false;
        }
        // The two bytes at offset 22 are read with the record but not examined.
        ColorRecord colorRecord;
        colorRecord.model = qFromLittleEndian<qint32>(record + 8);
        colorRecord.alpha = qFromLittleEndian<quint16>(record + 12);
        for (int c = 0; c < 4; ++c)
            colorRecord.component[c] = qFromLittleEndian<quint16>(record + 14 + 2 * c);
        bool ok;
        const QColor color = colorOf(colorRecord, &ok);
        if (!ok) {
            *errorString = colorRecord.model >= Invalid && colorRecord.model <= ExtendedRgb
                ? tr("Pair %1 holds a colour outside the range of its colour model.").arg(i + 1)
                : tr("Pair %1 has the unknown colour model %2.").arg(i + 1).arg(colorRecord.model);
            return false;
        }
        // -0.0 and 0.0 are one key; the file is written with 0.0.
        read.insert(position + 0.0, color);
    }
    char extra;
    // Reading one more byte must fail; if it succeeds, the count and the file's length disagree.
    if (device->getChar(&extra)) {
        *errorString = tr("The file goes on after its last pair.");
        return false;
    }
    *pairs = read;
    return true;
}

bool GradientFile::load(const QString &fileName, Pairs *pairs, QString *errorString)
{
    QFile file(fileName);
    if (!RegularFile::open(file, errorString))
        return false;
    return read(&file, pairs, errorString);
}
