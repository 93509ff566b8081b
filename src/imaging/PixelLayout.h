#pragma once

#include <QImage>

/// How QImage keeps the pixels of one format in memory: the one table that the row readers and writers, the
/// component counters and the flood fill take their per-format decisions from. One entry for every format of
/// QImage::Format (Format_Invalid stores nothing).
class PixelLayout {
public:
    /// Where a pixel's channels are.
    enum Storage {
        NoStorage, // Format_Invalid
        MonoMsb, // 1-bit index into the colour table, the first pixel in a byte's high bit
        MonoLsb, // 1-bit index, the first pixel in a byte's low bit
        Index8, // byte index into the colour table
        Word32, // 32-bit word 0xAARRGGBB in the machine's byte order (alpha byte ignored without alpha)
        Bytes8888, // bytes R, G, B, A (or X, which QImage::pixelColor reads as alpha)
        Bytes888, // bytes R, G, B
        Bytes888Bgr, // bytes B, G, R
        Gray8, // one byte of grey
        Gray16, // one 16-bit word of grey
        Alpha8, // one byte of alpha over black
        Word30Rgb, // 32-bit word: 2 bits of alpha, then red, green, blue in 10 bits each
        Word30Bgr, // the same with blue in the high bits and red in the low ones
        Words64, // 16-bit words R, G, B, A (or X)
        Packed, // channels of fewer than 8 bits, or not on byte boundaries: read through QImage only
    };

    QImage::Format format;
    Storage storage;
    int bitsPerPixel;
    /// Bits of the widest colour channel: 8 for the colour tables of the indexed formats, 0 for Alpha8.
    int colourBits;
    /// Bits of the alpha channel, 0 without one (RGB32 and RGBX8888 keep a byte there that is not alpha).
    int alphaBits;
    bool premultiplied;
    /// The bits of a stored pixel (its bytes as a little-endian number) that decide its colour one to one:
    /// pixels are the same colour exactly when these bits are equal. 0 for the formats where a colour can be
    /// stored in more than one way, or whose pixels are not colours (indexed).
    quint64 colourMask;

    /// The entry of `format`; Format_Invalid's for a value outside the enumeration.
    static const PixelLayout &of(QImage::Format format);
    /// Every entry, in the order of QImage::Format; the first is Format_Invalid's.
    static const PixelLayout *table();
    static int count();

    bool isValid() const { return storage != NoStorage; }
    /// Mono, MonoLSB and Indexed8: pixels are indices into a colour table.
    bool isIndexed() const { return storage == MonoMsb || storage == MonoLsb || storage == Index8; }
    bool isGray() const { return storage == Gray8 || storage == Gray16; }
    bool hasAlpha() const { return alphaBits > 0; }
    /// True when QImage::pixelColor of this format always has 8-bit components (each value v * 257): colour
    /// and alpha of at most 8 bits, and not premultiplied (unpremultiplying gives finer values).
    bool readsEightBit() const { return isValid() && colourBits <= 8 && alphaBits <= 8 && !premultiplied; }
};
