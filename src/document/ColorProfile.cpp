/*
 * Names colour profiles and converts images between colour spaces. name() tries the well-known
 * spaces first and then has description() parse the raw ICC bytes, checking each offset against
 * the profile's size before reading there. The three conversions share converted(), which works on
 * 32-bit pixels; they differ in premultiplied or straight alpha, in when they return the pixels
 * untouched, and in whether the result keeps its colour space tag.
 */
#include "ColorProfile.h"

#include <QColorSpace>
#include <QtEndian>

namespace {

// The caller must have checked that four bytes are there from `at` on.
quint32 be32(const QByteArray &bytes, int at) { return qFromBigEndian<quint32>(bytes.constData() + at); }

}

QString ColorProfile::name(const QColorSpace &space)
{
    if (!space.isValid())
        return tr("None");
    const struct {
        QColorSpace::NamedColorSpace named;
        const char *text;
    } known[] = {
        { QColorSpace::SRgb, "sRGB" },
        { QColorSpace::DisplayP3, "Display P3" },
        { QColorSpace::AdobeRgb, "Adobe RGB (1998)" },
        { QColorSpace::ProPhotoRgb, "ProPhoto RGB" },
        { QColorSpace::SRgbLinear, "sRGB (linear)" },
    };
    for (const auto &entry : known)
        if (space == QColorSpace(entry.named))
            return QString::fromLatin1(entry.text);
    const QString own = description(space.iccProfile());
    return own.isEmpty() ? tr("Embedded profile") : own;
}

QString ColorProfile::description(const QByteArray &icc)
{
    // Header of 128 bytes, then the tag count and 12-byte entries of signature, offset and size.
    constexpr int header = 128;
    if (icc.size() < header + 4)
        return QString();
    const quint32 count = be32(icc, header);
    const qint64 size = icc.size();
    // Keeps the loop inside the data: a profile of 156 bytes has room for (156 - 128 - 4) / 12 = 2
    // entries, so a count of 3 is damage.
    if (count > quint32((size - header - 4) / 12))
        return QString();
    for (quint32 i = 0; i < count; ++i) {
        const int entry = header + 4 + int(i) * 12;
        if (be32(icc, entry) != 0x64657363) // 'desc'
            continue;
        const qint64 offset = be32(icc, entry + 4);
        const qint64 length = be32(icc, entry + 8);
        // Twelve bytes cover the type, four reserved bytes and the count read below. The sums are
        // 64-bit, so large 32-bit fields cannot wrap around.
        if (offset < 0 || length < 12 || offset + length > size)
            return QString();
        const quint32 type = be32(icc, int(offset));
        if (type == 0x64657363) { // 'desc': a count then that many ASCII bytes, ending in a zero
            const qint64 chars = be32(icc, int(offset) + 8);
            // The count includes the closing zero: "sRGB" has 5, needs 12 + 5 = 17 bytes of tag
            // and yields 4 characters.
            if (chars < 1 || 12 + chars > length)
                return QString();
            return QString::fromLatin1(icc.constData() + offset + 12, int(chars - 1)).trimmed();
        }
        if (type == 0x6d6c7563) { // 'mluc': records of language, country, length and offset of UTF-16BE text
            // 28 bytes are the 16 before the records and one record of 12. Only the first record
            // is used, whatever its language.
            if (length < 28 || be32(icc, int(offset) + 8) < 1 || be32(icc, int(offset) + 12) != 12)
                return QString();
            const qint64 bytes = be32(icc, int(offset) + 20);
            const qint64 start = be32(icc, int(offset) + 24);
            // The text's offset counts from the start of the tag, not of the profile, hence the
            // comparison with the tag's length.
            if (bytes % 2 != 0 || start + bytes > length)
                return QString();
            QString text;
            for (qint64 at = offset + start; at < offset + start + bytes; at += 2)
                text.append(QChar(qFromBigEndian<quint16>(icc.constData() + at)));
            return text.trimmed();
        }
        return QString();
    }
    return QString();
}

bool ColorProfile::carriedBy(QImage::Format format)
{
    // Palette formats count as able to carry a profile; only these four are ruled out.
    return format != QImage::Format_Invalid && format != QImage::Format_Grayscale8
        && format != QImage::Format_Grayscale16 && format != QImage::Format_Alpha8;
}

bool ColorProfile::needsConversion(const QColorSpace &space)
{
    return space.isValid() && space != QColorSpace(QColorSpace::SRgb);
}

namespace {

// `pixels` in 32 bits (`premultiplied` or straight where they have alpha), taken as `from` and converted to `to`.
QImage converted(const QImage &pixels, bool premultiplied, const QColorSpace &from, const QColorSpace &to)
{
    const QImage::Format alpha = premultiplied ? QImage::Format_ARGB32_Premultiplied : QImage::Format_ARGB32;
    QImage result = pixels.convertToFormat(pixels.hasAlphaChannel() ? alpha : QImage::Format_RGB32);
    // Setting the space only labels the pixels; the next call changes their values, and it needs
    // the label to know where they start from. `pixels` itself stays as it was, since QImage
    // detaches on change.
    result.setColorSpace(from);
    result.convertToColorSpace(to);
    return result;
}

}

QImage ColorProfile::toScreen(const QImage &pixels, const QColorSpace &space)
{
    return converted(pixels, true, space, QColorSpace(QColorSpace::SRgb));
}

QImage ColorProfile::forExchange(const QImage &pixels, const QColorSpace &space)
{
    if (!needsConversion(space) || !carriedBy(pixels.format()))
        return pixels;
    // Straight alpha, unlike toScreen(), and the result stays tagged as sRGB.
    return converted(pixels, false, space, QColorSpace(QColorSpace::SRgb));
}

QImage ColorProfile::between(const QImage &pixels, const QColorSpace &from, const QColorSpace &to)
{
    const QColorSpace srgb(QColorSpace::SRgb);
    const QColorSpace source = from.isValid() ? from : srgb;
    const QColorSpace target = to.isValid() ? to : srgb;
    if (source == target || !carriedBy(pixels.format()))
        return pixels;
    QImage result = converted(pixels, false, source, target);
    // The document's pixels carry no profile of their own: the document does.
    result.setColorSpace(QColorSpace());
    return result;
}
