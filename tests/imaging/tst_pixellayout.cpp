/*
 * Checks each entry of the PixelLayout table against QImage, which serves as the reference. One
 * test compares the described properties with QPixelFormat, one writes known colours through
 * QImage and looks for them in the raw bytes, and one flips the bits of a stored pixel singly to
 * test the colour mask. The data rows come from the QImage::Format enumeration, so a format that
 * Qt adds gets its own row and fails until the table describes it.
 */
#include "PixelLayout.h"

#include <QPixelFormat>
#include <QtTest>

#include <cstring>

namespace {

// A 1x1 image of `format` whose one pixel holds `bytes` (the first bitsPerPixel / 8 of them).
QImage pixelWithBytes(QImage::Format format, const uchar *bytes, int count)
{
    QImage image(1, 1, format);
    // Copies straight into the single row, so count must not exceed the bytes of one pixel. The
    // row is padded to 4 bytes, and for a 24-bit format the last of them stays unset.
    std::memcpy(image.bits(), bytes, size_t(count));
    return image;
}

}

// The layout table against what QImage itself says of each format: its pixel format description, and where
// QImage::setPixelColor and setPixel put a pixel's channels.
class TestPixelLayout : public QObject {
    Q_OBJECT
private slots:
    void tableFollowsTheEnumeration()
    {
        QCOMPARE(PixelLayout::count(), int(QImage::NImageFormats));
        // Entry i must describe format i, so that a format's value can serve as its position in
        // the table.
        for (int i = 0; i < PixelLayout::count(); ++i)
            QCOMPARE(int(PixelLayout::table()[i].format), i);
        QVERIFY(!PixelLayout::of(QImage::Format_Invalid).isValid());
        // The first value past the enumeration must give the invalid entry, not a read beyond the
        // table's end.
        QCOMPARE(PixelLayout::of(QImage::Format(QImage::NImageFormats)).format, QImage::Format_Invalid);
    }

    void matchesQImage_data()
    {
        QTest::addColumn<int>("format");
        for (int f = QImage::Format_Invalid + 1; f < QImage::NImageFormats; ++f)
            QTest::newRow(qPrintable(QStringLiteral("format %1").arg(f))) << f;
    }
    void matchesQImage()
    {
        QFETCH(int, format);
        const auto f = QImage::Format(format);
        const PixelLayout &layout = PixelLayout::of(f);
        const QPixelFormat described = QImage::toPixelFormat(f);
        QVERIFY(layout.isValid());
        // QPixelFormat counts the bits the channels use; a pixel of the packed formats takes whole bytes.
        QCOMPARE(layout.bitsPerPixel, QImage(1, 1, f).depth());
        QVERIFY(int(described.bitsPerPixel()) <= layout.bitsPerPixel);
        // Less than one byte may be unused: RGB666 uses 18 bits of its 24, a difference of 6.
        QVERIFY(layout.bitsPerPixel - int(described.bitsPerPixel()) < 8);
        QCOMPARE(layout.premultiplied, described.premultiplied() == QPixelFormat::Premultiplied);
        QCOMPARE(layout.isIndexed(), described.colorModel() == QPixelFormat::Indexed);
        QCOMPARE(layout.isGray(), described.colorModel() == QPixelFormat::Grayscale);
        QCOMPARE(layout.storage == PixelLayout::Alpha8, described.colorModel() == QPixelFormat::Alpha);
        QCOMPARE(layout.hasAlpha(), described.alphaUsage() == QPixelFormat::UsesAlpha);
        if (layout.hasAlpha())
            QCOMPARE(layout.alphaBits, int(described.alphaSize()));
        if (described.colorModel() == QPixelFormat::RGB || described.colorModel() == QPixelFormat::BGR) {
            // colourBits is the width of the widest channel, since channels can differ: RGB565 has
            // 5, 6 and 5 bits, which gives 6.
            const int widest
                = qMax(int(described.redSize()), qMax(int(described.greenSize()), int(described.blueSize())));
            QCOMPARE(layout.colourBits, widest);
        } else if (layout.isIndexed()) {
            // Holds for the one-bit formats too, because the colour comes from a table whose
            // entries have 8 bits per channel, whatever the size of the index.
            QCOMPARE(layout.colourBits, 8);
        } else if (layout.isGray()) {
            QCOMPARE(layout.colourBits, layout.bitsPerPixel);
        } else {
            QCOMPARE(layout.colourBits, 0);
        }
        // Eight-bit reads: the colour QImage gives is its 8-bit form widened, for every stored value tried.
        if (layout.readsEightBit() && !layout.isIndexed()) {
            const int bytes = layout.bitsPerPixel / 8;
            for (int seed = 0; seed < 64; ++seed) {
                uchar stored[8];
                // A fixed pattern that differs between bytes and between seeds, so failures
                // repeat. Seed 1 starts with 37 ^ 1 = 36 and 138 ^ 2 = 136.
                for (int i = 0; i < 8; ++i)
                    stored[i] = uchar((seed * 37 + i * 101) ^ (seed << i));
                const QImage image = pixelWithBytes(f, stored, bytes);
                const QRgba64 wide = image.pixelColor(0, 0).rgba64();
                // Survives the way to 8 bits and back only if each 16-bit channel is an 8-bit
                // value repeated, such as 0x5a5a. A channel of 0x5a00 would come back as 0x5a5a
                // and fail.
                QCOMPARE(wide, QRgba64::fromArgb32(wide.toArgb32()));
            }
        }
    }

    // Where the channels are: a colour set through QImage lands in the bytes the layout names.
    void storesChannelsWhereItSays_data() { matchesQImage_data(); }
    void storesChannelsWhereItSays()
    {
        QFETCH(int, format);
        const auto f = QImage::Format(format);
        const PixelLayout &layout = PixelLayout::of(f);
        QImage image(2, 1, f);
        image.fill(0);
        // Three different values, so that swapped channels show up. The colour is opaque, which
        // means that premultiplied formats store the same numbers as the others.
        const quint8 r = 0x5a, g = 0xa5, b = 0x3c;
        const QColor colour(r, g, b);
        // Stays valid through the writes below because nothing else shares this image, so QImage
        // has no reason to detach and move its data.
        const uchar *p = image.constBits();
        switch (layout.storage) {
        case PixelLayout::MonoMsb:
        case PixelLayout::MonoLsb:
        case PixelLayout::Index8:
            image.setColorTable({ qRgb(0, 0, 0), qRgb(r, g, b) });
            // QImage::setPixelColor() does not accept indexed formats, so the index is written
            // directly. Pixel 0 is the highest bit of the byte in MonoMsb, the lowest in MonoLsb
            // and the whole byte in Index8; the other pixels are 0 from fill().
            image.setPixel(0, 0, 1);
            QCOMPARE(int(p[0]), layout.storage == PixelLayout::MonoMsb ? 0x80 : 1);
            QCOMPARE(image.pixel(0, 0), qRgb(r, g, b));
            return;
        case PixelLayout::Word32: {
            image.setPixelColor(0, 0, colour);
            quint32 word;
            std::memcpy(&word, p, 4);
            // The top byte holds alpha or is unused, depending on the format, so it is left out of
            // the comparison.
            QCOMPARE(word & 0x00ffffffu, qRgb(r, g, b) & 0x00ffffffu);
            break;
        }
        case PixelLayout::Bytes8888:
        case PixelLayout::Bytes888:
            image.setPixelColor(0, 0, colour);
            QCOMPARE(QByteArray(reinterpret_cast<const char *>(p), 3), QByteArray("\x5a\xa5\x3c"));
            break;
        case PixelLayout::Bytes888Bgr:
            image.setPixelColor(0, 0, colour);
            QCOMPARE(QByteArray(reinterpret_cast<const char *>(p), 3), QByteArray("\x3c\xa5\x5a"));
            break;
        case PixelLayout::Gray8:
        case PixelLayout::Gray16:
            image.setPixelColor(0, 0, QColor(r, r, r));
            // Reads the last byte of the pixel: byte 0 for Gray8 and byte 1 for Gray16. Equal
            // channels make the grey value the same as r, and widened to 16 bits it is 0x5a5a.
            QCOMPARE(int(p[layout.bitsPerPixel / 8 - 1]), int(r));
            break;
        case PixelLayout::Alpha8:
            image.setPixelColor(0, 0, QColor(0, 0, 0, r));
            QCOMPARE(int(p[0]), int(r));
            break;
        case PixelLayout::Word30Rgb:
        case PixelLayout::Word30Bgr: {
            image.setPixelColor(0, 0, colour);
            quint32 word;
            std::memcpy(&word, p, 4);
            const quint32 high = layout.storage == PixelLayout::Word30Rgb ? r : b;
            const quint32 low = layout.storage == PixelLayout::Word30Rgb ? b : r;
            // Each channel has ten bits, starting at bits 20, 10 and 0. Shifting by two more drops
            // the lowest two and leaves the eight that were set: 0x5a is stored as 361, and 361 >>
            // 2 is 90, or 0x5a again.
            QCOMPARE((word >> 22) & 0xff, high);
            QCOMPARE((word >> 12) & 0xff, quint32(g));
            QCOMPARE((word >> 2) & 0xff, low);
            break;
        }
        case PixelLayout::Words64: {
            image.setPixelColor(0, 0, colour);
            quint16 words[4];
            std::memcpy(words, p, 8);
            // Multiplying by 257 repeats the byte in both halves of the word: 90 * 257 = 23130,
            // which is 0x5a5a.
            QCOMPARE(int(words[0]), r * 257);
            QCOMPARE(int(words[1]), g * 257);
            QCOMPARE(int(words[2]), b * 257);
            break;
        }
        case PixelLayout::Packed:
        case PixelLayout::NoStorage:
            break;
        }
        // An 8-bit alpha of the 32-bit layouts is their fourth byte (Word32 on a little-endian machine).
        const bool alphaByte = layout.storage == PixelLayout::Bytes8888
            || (layout.storage == PixelLayout::Word32 && Q_BYTE_ORDER == Q_LITTLE_ENDIAN);
        if (layout.alphaBits == 8 && alphaByte) {
            // Black keeps its colour channels at 0 with or without premultiplication, so only the
            // alpha byte matters here.
            image.setPixelColor(0, 0, QColor(0, 0, 0, 0x80));
            QCOMPARE(int(p[3]), 0x80);
        }
    }

    // The colour mask: every bit of a stored pixel inside it changes the colour QImage reads, none outside does.
    void colourMaskHoldsTheColourBits_data()
    {
        QTest::addColumn<int>("format");
        for (int f = QImage::Format_Invalid + 1; f < QImage::NImageFormats; ++f) {
            if (PixelLayout::of(QImage::Format(f)).colourMask != 0)
                QTest::newRow(qPrintable(QStringLiteral("format %1").arg(f))) << f;
        }
    }
    void colourMaskHoldsTheColourBits()
    {
        QFETCH(int, format);
        const auto f = QImage::Format(format);
        const PixelLayout &layout = PixelLayout::of(f);
        const int bits = layout.bitsPerPixel;
        // The mask must have no bits beyond the pixel. 64-bit pixels are let through first,
        // because shifting a 64-bit value by its full width is undefined in C++.
        QVERIFY(bits == 64 || (layout.colourMask >> bits) == 0);
        QImage base(1, 1, f);
        base.setPixelColor(0, 0, QColor(0x5a, 0xa5, 0x3c));
        uchar stored[8] = {};
        std::memcpy(stored, base.constBits(), size_t(bits / 8));
        const QColor before = base.pixelColor(0, 0);
        for (int bit = 0; bit < bits; ++bit) {
            uchar flipped[8];
            std::memcpy(flipped, stored, sizeof flipped);
            // Bit n of the mask stands for bit n % 8 of byte n / 8 in memory: bit 10 flips the
            // value 4 in byte 1. Each round starts again from the stored pixel, so exactly one bit
            // differs.
            flipped[bit / 8] ^= uchar(1 << (bit % 8));
            // Comparing QColor objects includes alpha, so a bit that changes only the alpha read
            // back also counts as a change and has to be in the mask.
            const bool changed = pixelWithBytes(f, flipped, bits / 8).pixelColor(0, 0) != before;
            const bool inMask = (layout.colourMask >> bit) & 1;
            QVERIFY2(changed == inMask, qPrintable(QStringLiteral("bit %1").arg(bit)));
        }
    }
};

QTEST_GUILESS_MAIN(TestPixelLayout)
#include "tst_pixellayout.moc"
