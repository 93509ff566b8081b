/*
 * Gives QImage a translated display name for each pixel format in a fixed table; the constructors
 * hand their arguments straight to QImage, and both name lookups end in the same bounds-checked
 * table access.
 */
#include "QtImage.h"

#include <QCoreApplication>

// The pixels start uninitialised, so fill or overwrite them all before reading; a size or format
// QImage cannot allocate gives a null image.
QtImage::QtImage(int width, int height, QImage::Format format)
    : QImage(width, height, format)
{
}

QtImage::QtImage(const QSize &size, QImage::Format format)
    : QImage(size, format)
{
}

// A file that cannot be loaded leaves a null image instead of raising an error, so check isNull()
// afterwards.
QtImage::QtImage(const QString &fileName)
    : QImage(fileName)
{
}

// Shares the pixels of `image` until either side is written to, so converting from a plain QImage
// costs no pixel copy.
QtImage::QtImage(const QImage &image)
    : QImage(image)
{
}

QtImage::~QtImage() = default;

namespace {
// Indexed by the QImage::Format value; row 11 keeps its historical "Format_" prefix.
const char *const formatNames[] = {
    QT_TRANSLATE_NOOP("QtImage", "Invalid"),
    QT_TRANSLATE_NOOP("QtImage", "Mono"),
    QT_TRANSLATE_NOOP("QtImage", "MonoLSB"),
    QT_TRANSLATE_NOOP("QtImage", "Indexed8"),
    QT_TRANSLATE_NOOP("QtImage", "RGB32"),
    QT_TRANSLATE_NOOP("QtImage", "ARGB32"),
    QT_TRANSLATE_NOOP("QtImage", "ARGB32_Premultiplied"),
    QT_TRANSLATE_NOOP("QtImage", "RGB16"),
    QT_TRANSLATE_NOOP("QtImage", "ARGB8565_Premultiplied"),
    QT_TRANSLATE_NOOP("QtImage", "RGB666"),
    QT_TRANSLATE_NOOP("QtImage", "ARGB6666_Premultiplied"),
    QT_TRANSLATE_NOOP("QtImage", "Format_RGB555"),
    QT_TRANSLATE_NOOP("QtImage", "ARGB8555_Premultiplied"),
    QT_TRANSLATE_NOOP("QtImage", "RGB888"),
    QT_TRANSLATE_NOOP("QtImage", "RGB444"),
    QT_TRANSLATE_NOOP("QtImage", "ARGB4444_Premultiplied"),
    QT_TRANSLATE_NOOP("QtImage", "RGBX8888"),
    QT_TRANSLATE_NOOP("QtImage", "RGBA8888"),
    QT_TRANSLATE_NOOP("QtImage", "RGBA8888_Premultiplied"),
    QT_TRANSLATE_NOOP("QtImage", "BGR30"),
    QT_TRANSLATE_NOOP("QtImage", "A2BGR30_Premultiplied"),
    QT_TRANSLATE_NOOP("QtImage", "RGB30"),
    QT_TRANSLATE_NOOP("QtImage", "A2RGB30_Premultiplied"),
    QT_TRANSLATE_NOOP("QtImage", "Alpha8"),
    QT_TRANSLATE_NOOP("QtImage", "Grayscale8"),
    QT_TRANSLATE_NOOP("QtImage", "RGBX64"),
    QT_TRANSLATE_NOOP("QtImage", "RGBA64"),
    QT_TRANSLATE_NOOP("QtImage", "RGBA64_Premultiplied"),
};
// Taken from the table itself, so the bounds check follows when rows are added; currently 28, for
// indices 0 to 27.
constexpr int formatNameCount = int(sizeof(formatNames) / sizeof(formatNames[0]));
}

QString QtImage::formatName(QImage::Format format)
{
    const int index = int(format);
    // Format_RGB32 has the value 4 and picks "RGB32"; Format_Grayscale16, 28, lies past the last
    // row and falls back to row 0.
    const char *name = (index >= 0 && index < formatNameCount) ? formatNames[index] : formatNames[0];
    // The table holds untranslated source text, so the lookup happens on each call, and its
    // context must match the one in the QT_TRANSLATE_NOOP entries.
    return QCoreApplication::translate("QtImage", name);
}

// Counts row 0, "Invalid", too.
int QtImage::formatCount() { return formatNameCount; }

QString QtImage::formatName() const { return formatName(format()); }
