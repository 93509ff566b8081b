#include "FloodFill.h"

#include "PixelLayout.h"
#include "SimilarRegion.h"

#include <QRgba64>
#include <algorithm>
#include <climits>
#include <cstring>
#include <type_traits>
#include <vector>

namespace FloodFill {

namespace {

    // How a format's stored bits map to the colour pixelColor reads: `bytes` per pixel, of which the bits in `mask`
    // decide the colour one to one. Premultiplied pixels of 16-bit channels with a colour channel above alpha break
    // that (they can read as the colour of other bits), so those few are read as colours.
    struct ScanLayout {
        int bytes = 0;
        quint64 mask = 0;
        bool premultiplied64 = false;
    };

    // The small premultiplied formats with more than one stored form of a colour have no colour mask: they are
    // read pixel by pixel, as are mono and indexed pixels, which take no colour.
    bool scanLayout(QImage::Format format, ScanLayout *layout)
    {
        const PixelLayout &pixels = PixelLayout::of(format);
        if (pixels.colourMask == 0)
            return false;
        *layout = { pixels.bitsPerPixel / 8, pixels.colourMask,
            pixels.storage == PixelLayout::Words64 && pixels.premultiplied };
        return true;
    }

    bool takesColours(QImage::Format format)
    {
        const PixelLayout &pixels = PixelLayout::of(format);
        return pixels.isValid() && !pixels.isIndexed();
    }

    template <int Bytes> quint64 load(const uchar *pixel)
    {
        if constexpr (Bytes == 1) {
            return *pixel;
        } else if constexpr (Bytes == 2) {
            quint16 value;
            std::memcpy(&value, pixel, 2);
            return value;
        } else if constexpr (Bytes == 3) {
            quint32 value = 0;
            std::memcpy(&value, pixel, 3);
            return value;
        } else if constexpr (Bytes == 4) {
            quint32 value;
            std::memcpy(&value, pixel, 4);
            return value;
        } else {
            quint64 value;
            std::memcpy(&value, pixel, 8);
            return value;
        }
    }

    bool irregular64(quint64 bits)
    {
        const QRgba64 pixel = QRgba64::fromRgba64(bits);
        return pixel.red() > pixel.alpha() || pixel.green() > pixel.alpha() || pixel.blue() > pixel.alpha();
    }

    // Pixels compared by their stored bits, written a scan line run at a time.
    template <int Bytes, bool Premultiplied64> class ScanPixels {
    public:
        ScanPixels(QImage &image, quint64 mask, quint64 oldBits, const uchar *newBytes, const QColor &oldColor,
            const QColor &newColor)
            : m_image(image)
            , m_bits(image.bits())
            , m_bytesPerLine(image.bytesPerLine())
            , m_mask(mask)
            , m_old(oldBits & mask)
            , m_new(load<Bytes>(newBytes) & mask)
            , m_oldColor(oldColor)
            , m_newColor(newColor)
        {
            std::memcpy(m_newBytes, newBytes, Bytes);
        }

        bool isOld(int x, int y) const { return is(x, y, m_old, m_oldColor); }
        bool isNew(int x, int y) const { return is(x, y, m_new, m_newColor); }

        void fill(int y, int left, int right)
        {
            uchar *pixel = m_bits + qsizetype(y) * m_bytesPerLine + qsizetype(left) * Bytes;
            const size_t count = size_t(right - left + 1);
            if constexpr (Bytes == 1) {
                std::memset(pixel, m_newBytes[0], count);
            } else if constexpr (Bytes == 2 || Bytes == 4 || Bytes == 8) {
                using Word = std::conditional_t<Bytes == 2, quint16, std::conditional_t<Bytes == 4, quint32, quint64>>;
                if (reinterpret_cast<quintptr>(pixel) % alignof(Word) == 0) {
                    Word word;
                    std::memcpy(&word, m_newBytes, Bytes);
                    std::fill_n(reinterpret_cast<Word *>(pixel), count, word);
                    return;
                }
                for (size_t i = 0; i < count; ++i, pixel += Bytes)
                    std::memcpy(pixel, m_newBytes, Bytes);
            } else {
                for (size_t i = 0; i < count; ++i, pixel += Bytes)
                    std::memcpy(pixel, m_newBytes, Bytes);
            }
        }

    private:
        bool is(int x, int y, quint64 bits, const QColor &color) const
        {
            const quint64 value = load<Bytes>(m_bits + qsizetype(y) * m_bytesPerLine + qsizetype(x) * Bytes) & m_mask;
            if (value == bits)
                return true;
            if constexpr (Premultiplied64)
                return irregular64(value) && m_image.pixelColor(x, y) == color;
            return false;
        }

        const QImage &m_image;
        uchar *m_bits;
        qsizetype m_bytesPerLine;
        quint64 m_mask;
        quint64 m_old;
        quint64 m_new;
        QColor m_oldColor;
        QColor m_newColor;
        uchar m_newBytes[8] = {};
    };

    // Pixels read and written through the colour accessors.
    class ColourPixels {
    public:
        ColourPixels(QImage &image, const QColor &oldColor, const QColor &newColor)
            : m_image(image)
            , m_oldColor(oldColor)
            , m_newColor(newColor)
        {
        }

        bool isOld(int x, int y) const { return m_image.pixelColor(x, y) == m_oldColor; }
        bool isNew(int x, int y) const { return m_image.pixelColor(x, y) == m_newColor; }

        void fill(int y, int left, int right)
        {
            for (int x = left; x <= right; ++x)
                m_image.setPixelColor(x, y, m_newColor);
        }

    private:
        QImage &m_image;
        QColor m_oldColor;
        QColor m_newColor;
    };

    // Columns left..right of row y, all of the seed's colour when found, still to be filled with their run; and
    // the columns of the row they were found from that are known to hold no pixel of the seed's colour.
    struct Pending {
        int left;
        int right;
        int y;
        int fromY;
        int fromLeft;
        int fromRight;
    };

    // Ends of stretches of the fill colour that a filled run has searched along, one bit per pixel, rows allocated
    // when first marked.
    class SearchedEnds {
    public:
        SearchedEnds(int width, int height)
            : m_words(size_t(width + 63) / 64)
            , m_height(height)
        {
        }

        bool contains(int x, int y) const
        {
            return !m_rows.empty() && !m_rows[size_t(y)].empty()
                && (m_rows[size_t(y)][size_t(x) / 64] >> (x % 64) & 1) != 0;
        }

        void insert(int x, int y)
        {
            if (m_rows.empty())
                m_rows.resize(size_t(m_height));
            std::vector<quint64> &row = m_rows[size_t(y)];
            if (row.empty())
                row.resize(m_words);
            row[size_t(x) / 64] |= quint64(1) << (x % 64);
        }

    private:
        size_t m_words;
        int m_height;
        std::vector<std::vector<quint64>> m_rows;
    };

    // Fills the runs of the seed's colour reachable from the seed and returns their bounding rectangle. From every
    // filled run the rows above and below are searched along the run and along the stretches of the fill colour
    // next to it, as the recursive run fill does. A run found this way stays whole until it is filled (filling
    // takes whole runs), so a pending run whose first pixel still has the seed's colour has all of it. A stretch
    // of the fill colour that an earlier run has searched along is not searched again: such stretches are marked
    // at their ends where a pixel of the seed's colour lies beyond.
    template <typename Pixels>
    QRect spanFill(
        Pixels &pixels, int width, int height, const QPoint &seed, bool spread, const BeforeWrite &beforeWrite)
    {
        std::vector<Pending> pending { { seed.x(), seed.x(), seed.y(), INT_MIN, 1, 0 } };
        SearchedEnds searched(width, height);
        int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;

        // Queues the runs of the seed's colour in columns first..last of row y.
        const auto search = [&](int y, int first, int last, int fromY, int fromLeft, int fromRight) {
            for (int x = first; x <= last; ++x) {
                if (!pixels.isOld(x, y))
                    continue;
                const int start = x;
                while (x + 1 <= last && pixels.isOld(x + 1, y))
                    ++x;
                pending.push_back({ start, x, y, fromY, fromLeft, fromRight });
            }
        };

        while (!pending.empty()) {
            const Pending next = pending.back();
            pending.pop_back();
            const int y = next.y;
            if (!pixels.isOld(next.left, y))
                continue;
            int runLeft = next.left;
            int runRight = next.right;
            while (runLeft > 0 && pixels.isOld(runLeft - 1, y))
                --runLeft;
            while (runRight + 1 < width && pixels.isOld(runRight + 1, y))
                ++runRight;
            if (beforeWrite)
                beforeWrite(y, runLeft, runRight);
            pixels.fill(y, runLeft, runRight);
            left = qMin(left, runLeft);
            right = qMax(right, runRight);
            top = qMin(top, y);
            bottom = qMax(bottom, y);
            if (!spread)
                break;

            int searchLeft = runLeft;
            int searchRight = runRight;
            if (runRight + 1 < width && pixels.isNew(runRight + 1, y) && !searched.contains(runRight + 1, y)) {
                while (searchRight + 1 < width && pixels.isNew(searchRight + 1, y))
                    ++searchRight;
                searched.insert(searchRight, y);
            }
            if (runLeft > 0 && pixels.isNew(runLeft - 1, y) && !searched.contains(runLeft - 1, y)) {
                while (searchLeft > 0 && pixels.isNew(searchLeft - 1, y))
                    --searchLeft;
                searched.insert(searchLeft, y);
            }

            for (const int row : { y - 1, y + 1 }) {
                if (row < 0 || row >= height)
                    continue;
                if (row == next.fromY) {
                    // The searched columns of the row this run was found from hold the fill colour.
                    search(row, searchLeft, qMin(searchRight, next.fromLeft - 1), y, searchLeft, searchRight);
                    search(row, qMax(searchLeft, next.fromRight + 1), searchRight, y, searchLeft, searchRight);
                } else {
                    search(row, searchLeft, searchRight, y, searchLeft, searchRight);
                }
            }
        }
        return left > right ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
    }

    template <int Bytes>
    QRect scanFill(QImage &image, const QPoint &seed, const ScanLayout &layout, const QColor &oldColor,
        const QColor &newColor, const uchar *newBytes, bool spread, const BeforeWrite &beforeWrite)
    {
        const quint64 oldBits = load<Bytes>(image.constScanLine(seed.y()) + qsizetype(seed.x()) * Bytes);
        if constexpr (Bytes == 8) {
            if (layout.premultiplied64) {
                // Only regular bits tell colours apart one to one.
                if (irregular64(oldBits) || irregular64(load<8>(newBytes)))
                    return fillPerPixel(image, seed, newColor, beforeWrite);
                ScanPixels<8, true> pixels(image, layout.mask, oldBits, newBytes, oldColor, newColor);
                return spanFill(pixels, image.width(), image.height(), seed, spread, beforeWrite);
            }
        }
        ScanPixels<Bytes, false> pixels(image, layout.mask, oldBits, newBytes, oldColor, newColor);
        return spanFill(pixels, image.width(), image.height(), seed, spread, beforeWrite);
    }

    // The checks before any pixel is written, so that an image with nothing to fill is not detached.
    bool fillable(const QImage &image, const QPoint &seed, const QColor &color, QColor *oldColor)
    {
        if (!takesColours(image.format()) || !color.isValid() || !image.rect().contains(seed))
            return false;
        *oldColor = image.pixelColor(seed);
        return *oldColor != color;
    }

}

QRect fill(QImage &image, const QPoint &seed, const QColor &color, const BeforeWrite &beforeWrite)
{
    ScanLayout layout;
    if (!scanLayout(image.format(), &layout))
        return fillPerPixel(image, seed, color, beforeWrite);
    QColor oldColor;
    if (!fillable(image, seed, color, &oldColor))
        return QRect();
    // What setPixelColor stores for the colour, and whether that reads back as the colour itself.
    QImage probe(1, 1, image.format());
    probe.setPixelColor(0, 0, color);
    const bool spread = probe.pixelColor(0, 0) == color;
    const uchar *newBytes = probe.constBits();
    switch (layout.bytes) {
    case 1:
        return scanFill<1>(image, seed, layout, oldColor, color, newBytes, spread, beforeWrite);
    case 2:
        return scanFill<2>(image, seed, layout, oldColor, color, newBytes, spread, beforeWrite);
    case 3:
        return scanFill<3>(image, seed, layout, oldColor, color, newBytes, spread, beforeWrite);
    case 4:
        return scanFill<4>(image, seed, layout, oldColor, color, newBytes, spread, beforeWrite);
    default:
        return scanFill<8>(image, seed, layout, oldColor, color, newBytes, spread, beforeWrite);
    }
}

QRect fillPerPixel(QImage &image, const QPoint &seed, const QColor &color, const BeforeWrite &beforeWrite)
{
    QColor oldColor;
    if (!fillable(image, seed, color, &oldColor))
        return QRect();
    QImage probe(1, 1, image.format());
    probe.setPixelColor(0, 0, color);
    const bool spread = probe.pixelColor(0, 0) == color;
    ColourPixels pixels(image, oldColor, color);
    return spanFill(pixels, image.width(), image.height(), seed, spread, beforeWrite);
}

QRect fillSimilar(QImage &image, const QPoint &seed, const QColor &color, int tolerance, bool eightConnected,
    const BeforeWrite &beforeWrite)
{
    if (!takesColours(image.format()) || !color.isValid() || image.depth() < 8)
        return QRect();
    const SelectionMask area = SimilarRegion::find(image, seed, tolerance, eightConnected);
    if (area.isEmpty())
        return QRect();
    QImage probe(1, 1, image.format());
    probe.setPixelColor(0, 0, color);
    const int bytes = image.depth() / 8;
    quint32 word = 0;
    if (bytes == 4)
        std::memcpy(&word, probe.constBits(), 4);
    for (int y = area.top(); y < area.top() + area.rowCount(); ++y) {
        for (const SelectionMask::Span *span = area.rowBegin(y); span != area.rowEnd(y); ++span) {
            if (beforeWrite)
                beforeWrite(y, span->left, span->right);
            uchar *pixel = image.scanLine(y) + qsizetype(span->left) * bytes;
            const size_t count = size_t(span->right - span->left + 1);
            if (bytes == 4) {
                // Lines start 4-byte aligned, so 32-bit pixels are aligned words.
                std::fill_n(reinterpret_cast<quint32 *>(pixel), count, word);
            } else {
                for (size_t i = 0; i < count; ++i, pixel += bytes)
                    std::memcpy(pixel, probe.constBits(), size_t(bytes));
            }
        }
    }
    return area.bounds();
}

bool readsScanLines(QImage::Format format)
{
    ScanLayout layout;
    return scanLayout(format, &layout);
}

QColor storedColor(QImage::Format format, const QColor &color)
{
    if (!takesColours(format) || !color.isValid())
        return QColor();
    QImage probe(1, 1, format);
    probe.setPixelColor(0, 0, color);
    return probe.pixelColor(0, 0);
}

}
