#include "NoiseReduction.h"

#include "PixelRows.h"
#include "RowBandProgress.h"

#include <QColor>

#include <algorithm>
#include <climits>
#include <cstring>
#include <utility>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

// QColor::toHsl's 16-bit lightness of a colour with largest component max and smallest min.
inline int lightness16(int max, int min)
{
    const double delta2 = max / double(USHRT_MAX) + min / double(USHRT_MAX);
    return qRound((0.5 * delta2) * USHRT_MAX);
}

struct LightnessTables {
    // QColor::lightness() of a 16-bit lightness: that of the grey of that value, whose lightness it is.
    uchar fromSixteen[65536];
    // Of 8-bit colours, indexed by largest component * 256 + smallest.
    uchar fromEightBit[256 * 256];

    LightnessTables()
    {
        for (int v = 0; v < 65536; ++v)
            fromSixteen[v] = uchar(QColor(QRgba64::fromRgba64(quint16(v), quint16(v), quint16(v), 65535)).lightness());
        for (int max = 0; max < 256; ++max)
            for (int min = 0; min <= max; ++min)
                fromEightBit[max * 256 + min] = fromSixteen[lightness16(max * 257, min * 257)];
    }
};

const LightnessTables &lightnessTables()
{
    static const LightnessTables tables;
    return tables;
}

// Reads rows of the source as lightness values.
class LightnessReader {
public:
    explicit LightnessReader(const QImage &source)
        : m_source(source)
        , m_eightBit(PixelRows::readsEightBit(source.format()))
        , m_tables(lightnessTables())
    {
        if (m_eightBit)
            m_row8.resize(size_t(source.width()));
        else
            m_row16.resize(size_t(source.width()));
    }

    void read(int y, uchar *out)
    {
        const int width = m_source.width();
        if (m_eightBit) {
            PixelRows::readArgb32(m_source, y, 0, width, m_row8.data());
            for (int x = 0; x < width; ++x) {
                const QRgb c = m_row8[size_t(x)];
                const int r = qRed(c), g = qGreen(c), b = qBlue(c);
                out[x] = m_tables.fromEightBit[qMax(r, qMax(g, b)) * 256 + qMin(r, qMin(g, b))];
            }
        } else {
            PixelRows::readRgba64(m_source, y, 0, width, m_row16.data());
            for (int x = 0; x < width; ++x) {
                const QRgba64 c = m_row16[size_t(x)];
                const int r = c.red(), g = c.green(), b = c.blue();
                out[x] = m_tables.fromSixteen[lightness16(qMax(r, qMax(g, b)), qMin(r, qMin(g, b)))];
            }
        }
    }

private:
    const QImage &m_source;
    const bool m_eightBit;
    const LightnessTables &m_tables;
    std::vector<QRgb> m_row8;
    std::vector<QRgba64> m_row16;
};

// Writes the chosen source pixels into a target row, each as setPixelColor(pixelColor) would.
class ChosenPixelWriter {
public:
    ChosenPixelWriter(const QImage &source, QImage *target)
        : m_source(source)
        , m_target(target)
        , m_bits(source.constBits())
        , m_bytesPerLine(source.bytesPerLine())
    {
        const bool sameFormat = source.format() == target->format();
        if (sameFormat && (source.format() == QImage::Format_ARGB32 || source.format() == QImage::Format_RGBA8888))
            m_mode = Raw32;
        else if (sameFormat && source.format() == QImage::Format_RGB32)
            m_mode = Opaque32;
        else if (sameFormat && source.format() == QImage::Format_ARGB32_Premultiplied)
            m_mode = Premultiplied32;
        else
            m_mode = Generic;
        if (m_mode == Generic)
            m_row.resize(size_t(source.width()));
    }

    void write(int y, const int *columns, const int *rows, int count)
    {
        if (m_mode == Generic) {
            for (int x = 0; x < count; ++x)
                m_row[size_t(x)] = PixelRows::pixelRgba64(m_source, columns[x], rows[x]);
            PixelRows::writeRgba64(m_target, y, 0, count, m_row.data());
            return;
        }
        quint32 *out = reinterpret_cast<quint32 *>(PixelRows::line(m_target, y));
        for (int x = 0; x < count; ++x) {
            const quint32 v = reinterpret_cast<const quint32 *>(m_bits + rows[x] * m_bytesPerLine)[columns[x]];
            if (m_mode == Raw32) {
                out[x] = v;
            } else if (m_mode == Opaque32) {
                out[x] = v | 0xff000000u;
            } else {
                // Valid premultiplied colours come back unchanged through QColor; others take its rounding.
                const quint32 a = v >> 24;
                if (qRed(v) <= int(a) && qGreen(v) <= int(a) && qBlue(v) <= int(a))
                    out[x] = v;
                else
                    out[x] = QRgba64::fromArgb32(v).unpremultiplied().premultiplied().toArgb32();
            }
        }
    }

private:
    enum Mode { Raw32, Opaque32, Premultiplied32, Generic };
    const QImage &m_source;
    QImage *m_target;
    const uchar *m_bits;
    qsizetype m_bytesPerLine;
    Mode m_mode;
    std::vector<QRgba64> m_row;
};

constexpr int bins = 256;
constexpr int segments = 16;
constexpr int segmentBins = bins / segments;
// Up to this radius a plain sliding window histogram costs less than column histograms.
constexpr int smallRadius = 6;
constexpr int blockColumns = 16;
static_assert(segments == 16 && segmentBins == 16, "sums are updated sixteen at a time");

// Set bits of each byte value, by table: no population count instruction is assumed, and two look-ups cost
// less than counting by shifts.
struct ByteBitCounts {
    uchar of[256];
    constexpr ByteBitCounts()
        : of {}
    {
        for (int v = 1; v < 256; ++v)
            of[v] = uchar(of[v >> 1] + (v & 1));
    }
};
constexpr ByteBitCounts byteBitCounts;

// Set bits of a 16-bit mask.
inline int bitCount16(unsigned mask) { return byteBitCounts.of[mask & 0xffu] + byteBitCounts.of[(mask >> 8) & 0xffu]; }

// Index of the (rank + 1)-th byte equal to value among p[0] to p[count - 1], or -1 after lowering rank by the
// number of such bytes. Reads up to 15 bytes past the end, which the callers' buffers hold.
inline int findNth(const uchar *p, int count, uchar value, int &rank)
{
    int i = 0;
#ifdef __SSE2__
    const __m128i wanted = _mm_set1_epi8(char(value));
    for (; i < count; i += 16) {
        unsigned mask = unsigned(
            _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i)), wanted)));
        if (count - i < 16)
            mask &= (1u << (count - i)) - 1;
        const int found = bitCount16(mask);
        if (rank < found) {
            for (int k = 0; k < rank; ++k)
                mask &= mask - 1;
            return i + __builtin_ctz(mask);
        }
        rank -= found;
    }
    return -1;
#else
    for (; i < count; ++i) {
        if (p[i] == value && rank-- == 0)
            return i;
    }
    return -1;
#endif
}

// As findNth, counting from the end: index of the (rank + 1)-th byte equal to value from p[count - 1]
// downwards. Reads up to 15 bytes before p, which the callers' buffers hold.
inline int findNthFromEnd(const uchar *p, int count, uchar value, int &rank)
{
#ifdef __SSE2__
    const __m128i wanted = _mm_set1_epi8(char(value));
    for (int end = count; end > 0; end -= 16) {
        const int start = end - 16;
        unsigned mask = unsigned(
            _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p + start)), wanted)));
        if (start < 0)
            mask &= ~((1u << -start) - 1);
        const int found = bitCount16(mask);
        if (rank < found) {
            for (int k = 0; k < rank; ++k)
                mask &= ~(0x80000000u >> __builtin_clz(mask));
            return start + 31 - __builtin_clz(mask);
        }
        rank -= found;
    }
    return -1;
#else
    for (int i = count - 1; i >= 0; --i) {
        if (p[i] == value && rank-- == 0)
            return i;
    }
    return -1;
#endif
}

// Reports a finished row; false once the run is cancelled.
inline bool goOn(RowBandProgress *progress) { return !progress || progress->rowDone(); }

// Adds sixteen counts to sixteen 32-bit sums, or subtracts them.
template <bool subtract, typename T> inline void accumulateSixteen(quint32 *sums, const T *counts)
{
#ifdef __SSE2__
    __m128i wide[4];
    const __m128i zero = _mm_setzero_si128();
    if constexpr (sizeof(T) == 1) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(counts));
        const __m128i low = _mm_unpacklo_epi8(bytes, zero), high = _mm_unpackhi_epi8(bytes, zero);
        wide[0] = _mm_unpacklo_epi16(low, zero);
        wide[1] = _mm_unpackhi_epi16(low, zero);
        wide[2] = _mm_unpacklo_epi16(high, zero);
        wide[3] = _mm_unpackhi_epi16(high, zero);
    } else if constexpr (sizeof(T) == 2) {
        const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i *>(counts));
        const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i *>(counts + 8));
        wide[0] = _mm_unpacklo_epi16(low, zero);
        wide[1] = _mm_unpackhi_epi16(low, zero);
        wide[2] = _mm_unpacklo_epi16(high, zero);
        wide[3] = _mm_unpackhi_epi16(high, zero);
    } else {
        for (int i = 0; i < 4; ++i)
            wide[i] = _mm_loadu_si128(reinterpret_cast<const __m128i *>(counts + 4 * i));
    }
    for (int i = 0; i < 4; ++i) {
        __m128i *at = reinterpret_cast<__m128i *>(sums + 4 * i);
        const __m128i sum = _mm_loadu_si128(at);
        _mm_storeu_si128(at, subtract ? _mm_sub_epi32(sum, wide[i]) : _mm_add_epi32(sum, wide[i]));
    }
#else
    for (int i = 0; i < 16; ++i)
        sums[i] = subtract ? sums[i] - counts[i] : sums[i] + counts[i];
#endif
}

// One band with column histograms of type T (wide enough for the rows of a window). Per output row the
// kernel's coarse histogram (16 segments of 16 lightness values) slides along the row; the fine counts of a
// segment are brought up to date only when the median falls into it.
template <typename T>
void medianBand(const QImage &source, QImage *target, const RowBand &band, int r, RowBandProgress *progress)
{
    const int w = source.width();
    const int h = source.height();
    // Column-major ring of lightness rows: the window's rows plus the one leaving it.
    const int liveRows = qMin(2 * r + 2, h);
    int ringRows = 1;
    while (ringRows < liveRows)
        ringRows <<= 1;
    const int mask = ringRows - 1;
    // 16 spare bytes on both sides for the vector reads of findNth.
    std::vector<uchar> ring(size_t(w) * size_t(ringRows) + 32);
    uchar *const ringBase = ring.data() + 16;
    std::vector<T> fine(size_t(w) * bins);
    std::vector<quint32> coarse(size_t(w) * segments);
    // Wide windows also count each lightness per block of blockColumns columns, so that finding the column of
    // the chosen tie steps over whole blocks.
    const bool useBlocks = 2 * r + 1 >= 4 * blockColumns;
    std::vector<quint32> blockCounts(useBlocks ? size_t((w + blockColumns - 1) / blockColumns) * bins : 0);
    std::vector<uchar> lightnessRow(static_cast<size_t>(w));
    std::vector<int> columns(static_cast<size_t>(w));
    std::vector<int> rows(static_cast<size_t>(w));
    LightnessReader reader(source);
    ChosenPixelWriter writer(source, target);

    auto addRow = [&](int y) {
        reader.read(y, lightnessRow.data());
        for (int x = 0; x < w; ++x) {
            const int l = lightnessRow[size_t(x)];
            ringBase[size_t(x) * size_t(ringRows) + size_t(y & mask)] = uchar(l);
            ++fine[size_t(x) * bins + size_t(l)];
            ++coarse[size_t(x) * segments + size_t(l / segmentBins)];
            if (useBlocks)
                ++blockCounts[size_t(x / blockColumns) * bins + size_t(l)];
        }
    };
    auto removeRow = [&](int y) {
        for (int x = 0; x < w; ++x) {
            const int l = ringBase[size_t(x) * size_t(ringRows) + size_t(y & mask)];
            --fine[size_t(x) * bins + size_t(l)];
            --coarse[size_t(x) * segments + size_t(l / segmentBins)];
            if (useBlocks)
                --blockCounts[size_t(x / blockColumns) * bins + size_t(l)];
        }
    };
    auto addSegment = [&](quint32 *kernel, int column, int segment) {
        accumulateSixteen<false>(kernel, fine.data() + size_t(column) * bins + size_t(segment) * segmentBins);
    };
    auto subtractSegment = [&](quint32 *kernel, int column, int segment) {
        accumulateSixteen<true>(kernel, fine.data() + size_t(column) * bins + size_t(segment) * segmentBins);
    };

    for (int y = qMax(0, band.first - r); y <= qMin(h - 1, band.first + r); ++y)
        addRow(y);

    quint32 kernelCoarse[segments];
    quint32 kernelFine[bins];
    int validAt[segments];
    for (int y = band.first; y < band.end; ++y) {
        if (y > band.first) {
            if (y - r - 1 >= 0)
                removeRow(y - r - 1);
            if (y + r < h)
                addRow(y + r);
        }
        const int y0 = qMax(0, y - r);
        const int windowRows = qMin(h - 1, y + r) - y0 + 1;
        std::memset(kernelCoarse, 0, sizeof(kernelCoarse));
        for (int c = 0; c <= qMin(r, w - 1); ++c)
            accumulateSixteen<false>(kernelCoarse, coarse.data() + size_t(c) * segments);
        for (int &at : validAt)
            at = INT_MIN;

        for (int x = 0; x < w; ++x) {
            if (x > 0) {
                if (x + r < w)
                    accumulateSixteen<false>(kernelCoarse, coarse.data() + size_t(x + r) * segments);
                if (x - r - 1 >= 0)
                    accumulateSixteen<true>(kernelCoarse, coarse.data() + size_t(x - r - 1) * segments);
            }
            const int x0 = qMax(0, x - r);
            const int windowColumns = qMin(w - 1, x + r) - x0 + 1;
            const quint32 wanted = quint32((qint64(windowRows) * windowColumns) / 2);

            quint32 below = 0;
            int s = 0;
            while (below + kernelCoarse[s] <= wanted)
                below += kernelCoarse[s++];

            quint32 *segmentCounts = kernelFine + s * segmentBins;
            if (validAt[s] == INT_MIN || qint64(x - validAt[s]) * 2 > windowColumns) {
                std::memset(segmentCounts, 0, sizeof(quint32) * segmentBins);
                for (int c = x0; c < x0 + windowColumns; ++c)
                    addSegment(segmentCounts, c, s);
            } else {
                for (int step = validAt[s] + 1; step <= x; ++step) {
                    if (step + r < w)
                        addSegment(segmentCounts, step + r, s);
                    if (step - r - 1 >= 0)
                        subtractSegment(segmentCounts, step - r - 1, s);
                }
            }
            validAt[s] = x;

            int j = 0;
            while (below + segmentCounts[j] <= wanted)
                below += segmentCounts[j++];
            const int l = s * segmentBins + j;

            // Rank among the pixels of this lightness, counted column by column, then down the column; each
            // count starts from the nearer end.
            const quint32 total = segmentCounts[j];
            quint32 rank = wanted - below;
            int c;
            quint32 inColumn;
            const int x1 = x0 + windowColumns; // past the window's last column
            if (rank * 2 < total) {
                for (c = x0;; ++c) {
                    while (useBlocks && c % blockColumns == 0 && c + blockColumns <= x1) {
                        const quint32 inBlock = blockCounts[size_t(c / blockColumns) * bins + size_t(l)];
                        if (rank < inBlock)
                            break;
                        rank -= inBlock;
                        c += blockColumns;
                    }
                    inColumn = fine[size_t(c) * bins + size_t(l)];
                    if (rank < inColumn)
                        break;
                    rank -= inColumn;
                }
            } else {
                rank = total - 1 - rank;
                for (c = x1 - 1;; --c) {
                    while (useBlocks && c % blockColumns == blockColumns - 1 && c - blockColumns + 1 >= x0) {
                        const quint32 inBlock = blockCounts[size_t(c / blockColumns) * bins + size_t(l)];
                        if (rank < inBlock)
                            break;
                        rank -= inBlock;
                        c -= blockColumns;
                    }
                    inColumn = fine[size_t(c) * bins + size_t(l)];
                    if (rank < inColumn)
                        break;
                    rank -= inColumn;
                }
                rank = inColumn - 1 - rank;
            }
            // The window's rows of the column lie in the ring from slot y0 & mask, wrapping once at most.
            const uchar *column = ringBase + size_t(c) * size_t(ringRows);
            const int start = y0 & mask;
            const int firstPart = qMin(windowRows, ringRows - start);
            const int secondPart = windowRows - firstPart;
            int row;
            if (rank * 2 < inColumn) {
                int left = int(rank);
                int at = findNth(column + start, firstPart, uchar(l), left);
                row = at >= 0 ? y0 + at : y0 + firstPart + findNth(column, secondPart, uchar(l), left);
            } else {
                int left = int(inColumn - 1 - rank);
                int at = findNthFromEnd(column, secondPart, uchar(l), left);
                row = at >= 0 ? y0 + firstPart + at : y0 + findNthFromEnd(column + start, firstPart, uchar(l), left);
            }
            columns[size_t(x)] = c;
            rows[size_t(x)] = row;
        }
        writer.write(y, columns.data(), rows.data(), w);
        if (!goOn(progress))
            return;
    }
}

// Counts the bytes equal to value among p[0] to p[count - 1]; reads up to 15 bytes past the end.
inline int countEqual(const uchar *p, int count, uchar value)
{
    int found = 0;
#ifdef __SSE2__
    const __m128i wanted = _mm_set1_epi8(char(value));
    for (int i = 0; i < count; i += 16) {
        unsigned mask = unsigned(
            _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i)), wanted)));
        if (count - i < 16)
            mask &= (1u << (count - i)) - 1;
        found += bitCount16(mask);
    }
#else
    for (int i = 0; i < count; ++i)
        found += p[i] == value;
#endif
    return found;
}

// Small radii: one 256-bin histogram of the window, updated by the pixels of the column entering and the
// column leaving it, with the median bin and the count below it followed as they move. Column counts for
// equal lightness come from the ring itself, a few vector compares per column at these sizes.
void smallWindowBand(const QImage &source, QImage *target, const RowBand &band, int r, RowBandProgress *progress)
{
    const int w = source.width();
    const int h = source.height();
    const int liveRows = qMin(2 * r + 2, h);
    int ringRows = 1;
    while (ringRows < liveRows)
        ringRows <<= 1;
    const int mask = ringRows - 1;
    std::vector<uchar> ring(size_t(w) * size_t(ringRows) + 32);
    uchar *const ringBase = ring.data() + 16;
    std::vector<uchar> lightnessRow(static_cast<size_t>(w));
    std::vector<int> columns(static_cast<size_t>(w));
    std::vector<int> rows(static_cast<size_t>(w));
    LightnessReader reader(source);
    ChosenPixelWriter writer(source, target);

    auto addRow = [&](int y) {
        reader.read(y, lightnessRow.data());
        for (int x = 0; x < w; ++x)
            ringBase[size_t(x) * size_t(ringRows) + size_t(y & mask)] = lightnessRow[size_t(x)];
    };
    for (int y = qMax(0, band.first - r); y <= qMin(h - 1, band.first + r); ++y)
        addRow(y);

    quint32 histogram[bins];
    for (int y = band.first; y < band.end; ++y) {
        if (y > band.first && y + r < h)
            addRow(y + r);
        const int y0 = qMax(0, y - r);
        const int windowRows = qMin(h - 1, y + r) - y0 + 1;
        const int start = y0 & mask;
        const int firstPart = qMin(windowRows, ringRows - start);
        const int secondPart = windowRows - firstPart;
        // The ring slots of the window's rows, for rings of at most 16 rows.
        [[maybe_unused]] unsigned windowSlots = 0;
        for (int row = y0; row < y0 + windowRows; ++row)
            windowSlots |= 1u << (row & mask & 15);

        int median = 0;
        quint32 below = 0; // pixels of the window darker than median
        auto update = [&](int c, int delta) {
            const uchar *column = ringBase + size_t(c) * size_t(ringRows);
            for (int i = 0; i < firstPart; ++i) {
                const int l = column[start + i];
                histogram[l] += quint32(delta);
                below += l < median ? quint32(delta) : 0u;
            }
            for (int i = 0; i < secondPart; ++i) {
                const int l = column[i];
                histogram[l] += quint32(delta);
                below += l < median ? quint32(delta) : 0u;
            }
        };
        std::memset(histogram, 0, sizeof(histogram));
        for (int c = 0; c <= qMin(r, w - 1); ++c)
            update(c, 1);

        for (int x = 0; x < w; ++x) {
            if (x > 0) {
                if (x + r < w)
                    update(x + r, 1);
                if (x - r - 1 >= 0)
                    update(x - r - 1, -1);
            }
            const int x0 = qMax(0, x - r);
            const int windowColumns = qMin(w - 1, x + r) - x0 + 1;
            const quint32 wanted = quint32((qint64(windowRows) * windowColumns) / 2);
            while (below > wanted)
                below -= histogram[--median];
            while (below + histogram[median] <= wanted)
                below += histogram[median++];

            const uchar l = uchar(median);
            const quint32 total = histogram[median];
            quint32 rank = wanted - below;
            int c;
            quint32 inColumn;
            auto countIn = [&](int column) {
                const uchar *p = ringBase + size_t(column) * size_t(ringRows);
#ifdef __SSE2__
                if (ringRows <= 16) {
                    const unsigned mask = unsigned(_mm_movemask_epi8(
                        _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p)), _mm_set1_epi8(char(l)))));
                    return quint32(bitCount16(mask & windowSlots));
                }
#endif
                return quint32(countEqual(p + start, firstPart, l) + countEqual(p, secondPart, l));
            };
            if (rank * 2 < total) {
                for (c = x0;; ++c) {
                    inColumn = countIn(c);
                    if (rank < inColumn)
                        break;
                    rank -= inColumn;
                }
            } else {
                rank = total - 1 - rank;
                for (c = x0 + windowColumns - 1;; --c) {
                    inColumn = countIn(c);
                    if (rank < inColumn)
                        break;
                    rank -= inColumn;
                }
                rank = inColumn - 1 - rank;
            }
            const uchar *column = ringBase + size_t(c) * size_t(ringRows);
            int left = int(rank);
            const int at = findNth(column + start, firstPart, l, left);
            columns[size_t(x)] = c;
            rows[size_t(x)] = at >= 0 ? y0 + at : y0 + firstPart + findNth(column, secondPart, l, left);
        }
        writer.write(y, columns.data(), rows.data(), w);
        if (!goOn(progress))
            return;
    }
}

#ifdef __SSE2__
// An exchange of a selection network on eight keys at a time.
struct Exchange {
    enum Keep { Both, Low, High };
    int low; // gets the smaller key
    int high; // gets the larger key
    Keep keep; // which of the two later steps read
};

// Wire column * 5 + rank. Odd-even merges of columns 0, 1 and then 2, of columns 3 and 4, and of the two
// results, keeping only the exchanges that index 12 of the merged order (wire 14) depends on.
constexpr Exchange medianOfFiveColumns[] = { { 0, 5, Exchange::Both }, { 4, 9, Exchange::Both },
    { 4, 5, Exchange::Both }, { 2, 7, Exchange::Both }, { 2, 4, Exchange::Both }, { 7, 5, Exchange::Both },
    { 1, 6, Exchange::Both }, { 3, 8, Exchange::Both }, { 3, 6, Exchange::Both }, { 1, 2, Exchange::Both },
    { 3, 4, Exchange::Both }, { 6, 7, Exchange::Both }, { 8, 5, Exchange::Both }, { 0, 10, Exchange::Both },
    { 5, 10, Exchange::Both }, { 4, 14, Exchange::Both }, { 4, 5, Exchange::Both }, { 14, 10, Exchange::Both },
    { 2, 12, Exchange::Both }, { 7, 12, Exchange::Both }, { 2, 4, Exchange::Both }, { 7, 5, Exchange::Both },
    { 12, 14, Exchange::Both }, { 1, 11, Exchange::Both }, { 9, 11, Exchange::Both }, { 6, 9, Exchange::Both },
    { 3, 13, Exchange::Both }, { 8, 13, Exchange::Both }, { 3, 6, Exchange::Both }, { 8, 9, Exchange::Both },
    { 13, 11, Exchange::Both }, { 1, 2, Exchange::Both }, { 3, 4, Exchange::Both }, { 6, 7, Exchange::Both },
    { 8, 5, Exchange::Both }, { 9, 12, Exchange::Both }, { 13, 14, Exchange::Both }, { 11, 10, Exchange::Low },
    { 15, 20, Exchange::Both }, { 19, 24, Exchange::Both }, { 19, 20, Exchange::Both }, { 17, 22, Exchange::Both },
    { 17, 19, Exchange::Both }, { 22, 20, Exchange::Both }, { 16, 21, Exchange::Both }, { 18, 23, Exchange::Both },
    { 18, 21, Exchange::Both }, { 16, 17, Exchange::Both }, { 18, 19, Exchange::Both }, { 21, 22, Exchange::Both },
    { 23, 20, Exchange::Both }, { 0, 15, Exchange::High }, { 5, 20, Exchange::Low }, { 5, 15, Exchange::High },
    { 4, 19, Exchange::High }, { 14, 19, Exchange::Low }, { 14, 15, Exchange::Low }, { 2, 17, Exchange::High },
    { 12, 17, Exchange::Low }, { 7, 22, Exchange::Low }, { 7, 12, Exchange::High }, { 12, 14, Exchange::High },
    { 1, 16, Exchange::High }, { 9, 24, Exchange::Low }, { 9, 16, Exchange::High }, { 6, 21, Exchange::High },
    { 11, 21, Exchange::Low }, { 11, 16, Exchange::Low }, { 3, 18, Exchange::High }, { 13, 18, Exchange::Low },
    { 8, 23, Exchange::Low }, { 8, 13, Exchange::High }, { 13, 11, Exchange::Low }, { 13, 14, Exchange::High } };
constexpr int medianWireOfFive = 14;

// Wire column * 3 + rank: the middle of the largest of the smallest keys, the middle of the middle keys and
// the smallest of the largest.
constexpr Exchange medianOfThreeColumns[] = { { 0, 3, Exchange::High }, { 3, 6, Exchange::High },
    { 2, 5, Exchange::Low }, { 2, 8, Exchange::Low }, { 1, 4, Exchange::Both }, { 4, 7, Exchange::Low },
    { 1, 4, Exchange::High }, { 6, 4, Exchange::Both }, { 4, 2, Exchange::Low }, { 6, 4, Exchange::High } };
constexpr int medianWireOfThree = 4;

template <const Exchange *network, size_t... I> inline void exchangeAll(__m128i *v, std::index_sequence<I...>)
{
    auto exchange = [v](const Exchange &e) {
        const __m128i a = v[e.low], b = v[e.high];
        if (e.keep != Exchange::High)
            v[e.low] = _mm_min_epi16(a, b);
        if (e.keep != Exchange::Low)
            v[e.high] = _mm_max_epi16(a, b);
    };
    (exchange(network[I]), ...);
}

inline void sortExchange(__m128i &a, __m128i &b)
{
    const __m128i low = _mm_min_epi16(a, b);
    b = _mm_max_epi16(a, b);
    a = low;
}

// Radius 1 and 2 inside the image, eight pixels at a time in 16-bit keys ordered as the choice orders pixels:
// lightness in bits 6 to 13, column within the window in bits 3 to 5, row within it in bits 0 to 2. Each
// column's keys are sorted once per row; a selection network then takes the middle key of the window's sorted
// columns. Border rows and columns go through smallWindowBand and a plain selection.
template <int R>
void sortedColumnsBand(const QImage &source, QImage *target, const RowBand &band, RowBandProgress *progress)
{
    static_assert(R == 1 || R == 2, "keys hold columns and rows of windows up to 8 wide");
    constexpr int side = 2 * R + 1;
    const int w = source.width();
    const int h = source.height();
    // Eight windows side by side; the last group of eight overlaps the one before.
    if (w < 8 + 2 * R || h < side) {
        smallWindowBand(source, target, band, R, progress);
        return;
    }
    const size_t stride = size_t((w + 7) & ~7);
    std::vector<uchar> lightness(side * stride);
    std::vector<qint16> sorted(side * stride);
    std::vector<qint16> medianKeys(stride);
    std::vector<int> columns(static_cast<size_t>(w));
    std::vector<int> rows(static_cast<size_t>(w));
    LightnessReader reader(source);
    ChosenPixelWriter writer(source, target);
    int readUpTo = -1; // rows read so far, each into lightness row row % side

    // A border column: its window cut off at the image's side, by a plain selection.
    auto border = [&](int x, int y) {
        const int x0 = qMax(0, x - R), x1 = qMin(w - 1, x + R);
        int keys[side * side];
        int n = 0;
        for (int c = x0; c <= x1; ++c)
            for (int dy = 0; dy < side; ++dy)
                keys[n++] = (lightness[size_t((y - R + dy) % side) * stride + size_t(c)] << 6) | ((c - x0) << 3) | dy;
        std::nth_element(keys, keys + n / 2, keys + n);
        columns[size_t(x)] = x0 + ((keys[n / 2] >> 3) & 7);
        rows[size_t(x)] = y - R + (keys[n / 2] & 7);
    };

    for (int y = band.first; y < band.end; ++y) {
        if (y < R || y >= h - R) {
            smallWindowBand(source, target, RowBand { y, y + 1 }, R, nullptr);
            if (!goOn(progress))
                return;
            continue;
        }
        for (int row = qMax(y - R, readUpTo + 1); row <= y + R; ++row)
            reader.read(row, lightness.data() + size_t(row % side) * stride);
        readUpTo = y + R;

        const uchar *lines[side];
        for (int dy = 0; dy < side; ++dy)
            lines[dy] = lightness.data() + size_t((y - R + dy) % side) * stride;
        const __m128i zero = _mm_setzero_si128();
        for (size_t x = 0; x < stride; x += 8) {
            __m128i k[side];
            for (int dy = 0; dy < side; ++dy)
                k[dy] = _mm_or_si128(
                    _mm_slli_epi16(
                        _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(lines[dy] + x)), zero), 6),
                    _mm_set1_epi16(short(dy)));
            if constexpr (R == 1) {
                sortExchange(k[0], k[1]);
                sortExchange(k[1], k[2]);
                sortExchange(k[0], k[1]);
            } else {
                sortExchange(k[0], k[1]);
                sortExchange(k[3], k[4]);
                sortExchange(k[2], k[4]);
                sortExchange(k[2], k[3]);
                sortExchange(k[0], k[3]);
                sortExchange(k[0], k[2]);
                sortExchange(k[1], k[4]);
                sortExchange(k[1], k[3]);
                sortExchange(k[1], k[2]);
            }
            for (int rank = 0; rank < side; ++rank)
                _mm_storeu_si128(reinterpret_cast<__m128i *>(sorted.data() + size_t(rank) * stride + x), k[rank]);
        }

        for (int x = R; x < w - R; x += 8) {
            const int at = qMin(x, w - R - 8);
            __m128i v[side * side];
            for (int column = 0; column < side; ++column) {
                const __m128i position = _mm_set1_epi16(short(column << 3));
                for (int rank = 0; rank < side; ++rank)
                    v[column * side + rank] = _mm_or_si128(position,
                        _mm_loadu_si128(reinterpret_cast<const __m128i *>(
                            sorted.data() + size_t(rank) * stride + size_t(at - R + column))));
            }
            if constexpr (R == 1) {
                exchangeAll<medianOfThreeColumns>(
                    v, std::make_index_sequence<sizeof(medianOfThreeColumns) / sizeof(Exchange)>());
                _mm_storeu_si128(reinterpret_cast<__m128i *>(medianKeys.data() + at), v[medianWireOfThree]);
            } else {
                exchangeAll<medianOfFiveColumns>(
                    v, std::make_index_sequence<sizeof(medianOfFiveColumns) / sizeof(Exchange)>());
                _mm_storeu_si128(reinterpret_cast<__m128i *>(medianKeys.data() + at), v[medianWireOfFive]);
            }
        }
        for (int x = R; x < w - R; ++x) {
            const int key = medianKeys[size_t(x)];
            columns[size_t(x)] = x - R + ((key >> 3) & 7);
            rows[size_t(x)] = y - R + (key & 7);
        }
        for (int x = 0; x < R; ++x) {
            border(x, y);
            border(w - 1 - x, y);
        }
        writer.write(y, columns.data(), rows.data(), w);
        if (!goOn(progress))
            return;
    }
}
#endif
}

NoiseReduction::NoiseReduction(int radius)
    : m_radius(qMax(0, radius))
{
}

int NoiseReduction::lightness(QRgba64 c)
{
    const int r = c.red(), g = c.green(), b = c.blue();
    return lightnessTables().fromSixteen[lightness16(qMax(r, qMax(g, b)), qMin(r, qMin(g, b)))];
}

void NoiseReduction::process(const QImage &source, QImage *target, const RowBand &band, RowBandProgress *progress) const
{
    if (band.isEmpty() || source.width() <= 0)
        return;
    // Windows never reach past the image, so a larger radius chooses as this one does.
    const int r = qMin(m_radius, qMax(source.width(), source.height()));
    const int columnCount = qMin(2 * r + 1, source.height());
#ifdef __SSE2__
    if (r == 1) {
        sortedColumnsBand<1>(source, target, band, progress);
        return;
    }
    if (r == 2) {
        sortedColumnsBand<2>(source, target, band, progress);
        return;
    }
#endif
    if (r <= smallRadius)
        smallWindowBand(source, target, band, r, progress);
    else if (columnCount <= 255)
        medianBand<quint8>(source, target, band, r, progress);
    else if (columnCount <= 65535)
        medianBand<quint16>(source, target, band, r, progress);
    else
        medianBand<quint32>(source, target, band, r, progress);
}

void NoiseReduction::prepare() { lightnessTables(); }

void NoiseReduction::run(const QImage &source, QImage *target, int bandCount) const
{
    Q_ASSERT(target->size() == source.size());
    prepare();
    PixelRows::prepareTarget(target);
    RowBands::run(
        source.height(), [&](const RowBand &band) { process(source, target, band); }, bandCount);
}

QImage NoiseReduction::apply(const QImage &source) const
{
    QImage target(source.size(), PixelRows::resultFormat(source));
    run(source, &target);
    return target;
}
