/*
 * Holds one constant table that describes the memory layout of each QImage format, and hands out
 * its entries. The numeric value of the format is the index, so a lookup is a range check and an
 * array access, with no search. The table is never written after it is built, so threads can read
 * it without locking, and references to its entries stay valid for the life of the program.
 */
#include "PixelLayout.h"

namespace {

#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
// RGB666's three bytes read as a little-endian number; six of its bits are unused.
constexpr quint64 rgb666Mask = 0xffff03;
#else
// On big-endian machines RGB666 gets no mask, which puts it with the formats whose stored bits
// cannot be compared directly.
constexpr quint64 rgb666Mask = 0;
#endif

// Formats whose premultiplied colour can be stored in more than one way, and indexed ones, have no mask.
const PixelLayout layouts[] = {
    { QImage::Format_Invalid, PixelLayout::NoStorage, 0, 0, 0, false, 0 },
    { QImage::Format_Mono, PixelLayout::MonoMsb, 1, 8, 0, false, 0 },
    { QImage::Format_MonoLSB, PixelLayout::MonoLsb, 1, 8, 0, false, 0 },
    { QImage::Format_Indexed8, PixelLayout::Index8, 8, 8, 0, false, 0 },
    // The top byte of RGB32 is not part of the colour.
    { QImage::Format_RGB32, PixelLayout::Word32, 32, 8, 0, false, 0x00ffffff },
    { QImage::Format_ARGB32, PixelLayout::Word32, 32, 8, 8, false, 0xffffffff },
    { QImage::Format_ARGB32_Premultiplied, PixelLayout::Word32, 32, 8, 8, true, 0xffffffff },
    { QImage::Format_RGB16, PixelLayout::Packed, 16, 6, 0, false, 0xffff },
    { QImage::Format_ARGB8565_Premultiplied, PixelLayout::Packed, 24, 6, 8, true, 0 },
    { QImage::Format_RGB666, PixelLayout::Packed, 24, 6, 0, false, rgb666Mask },
    { QImage::Format_ARGB6666_Premultiplied, PixelLayout::Packed, 24, 6, 6, true, 0xffffff },
    { QImage::Format_RGB555, PixelLayout::Packed, 16, 5, 0, false, 0x7fff },
    { QImage::Format_ARGB8555_Premultiplied, PixelLayout::Packed, 24, 5, 8, true, 0 },
    { QImage::Format_RGB888, PixelLayout::Bytes888, 24, 8, 0, false, 0xffffff },
    { QImage::Format_RGB444, PixelLayout::Packed, 16, 4, 0, false, 0x0fff },
    { QImage::Format_ARGB4444_Premultiplied, PixelLayout::Packed, 16, 4, 4, true, 0xffff },
    { QImage::Format_RGBX8888, PixelLayout::Bytes8888, 32, 8, 0, false, 0xffffffff },
    { QImage::Format_RGBA8888, PixelLayout::Bytes8888, 32, 8, 8, false, 0xffffffff },
    { QImage::Format_RGBA8888_Premultiplied, PixelLayout::Bytes8888, 32, 8, 8, true, 0xffffffff },
    { QImage::Format_BGR30, PixelLayout::Word30Bgr, 32, 10, 0, false, 0xffffffff },
    { QImage::Format_A2BGR30_Premultiplied, PixelLayout::Word30Bgr, 32, 10, 2, true, 0 },
    { QImage::Format_RGB30, PixelLayout::Word30Rgb, 32, 10, 0, false, 0xffffffff },
    { QImage::Format_A2RGB30_Premultiplied, PixelLayout::Word30Rgb, 32, 10, 2, true, 0 },
    // Alpha8 is premultiplied too, but its colour is always black.
    { QImage::Format_Alpha8, PixelLayout::Alpha8, 8, 0, 8, true, 0xff },
    { QImage::Format_Grayscale8, PixelLayout::Gray8, 8, 8, 0, false, 0xff },
    { QImage::Format_RGBX64, PixelLayout::Words64, 64, 16, 0, false, ~quint64(0) },
    { QImage::Format_RGBA64, PixelLayout::Words64, 64, 16, 16, false, ~quint64(0) },
    { QImage::Format_RGBA64_Premultiplied, PixelLayout::Words64, 64, 16, 16, true, ~quint64(0) },
    { QImage::Format_Grayscale16, PixelLayout::Gray16, 16, 16, 0, false, 0xffff },
    { QImage::Format_BGR888, PixelLayout::Bytes888Bgr, 24, 8, 0, false, 0xffffff },
};

// Derived from the table, so adding an entry changes the count and the bounds check in of() with
// it.
constexpr int layoutCount = int(sizeof(layouts) / sizeof(layouts[0]));
// This compares only the number of entries. Their order matters just as much: of() indexes by enum
// value, so entry n must describe format n, and a new format must be inserted at its own position.
static_assert(layoutCount == QImage::NImageFormats, "one layout for every QImage format");

}

const PixelLayout &PixelLayout::of(QImage::Format format)
{
    // Compared as an int so that values outside the enumeration can be caught on both sides. A
    // value of -1 or of NImageFormats gets entry 0, whose isValid() is false, so callers always
    // have an entry to read.
    const int index = int(format);
    return index >= 0 && index < layoutCount ? layouts[index] : layouts[0];
}

// Walk it with count(); start at index 1 to skip the entry that stores nothing.
const PixelLayout *PixelLayout::table() { return layouts; }

// Includes the Format_Invalid entry, so there is one fewer real format than this.
int PixelLayout::count() { return layoutCount; }
