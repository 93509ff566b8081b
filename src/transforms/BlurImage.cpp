#include "BlurImage.h"

#include "ImageMemory.h"
#include "PixelRows.h"
#include "RowBandProgress.h"
#include "RowBandRunner.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

/// The effect's radius scale, which is also the reach it pads its copy by (in radii, plus one pixel).
constexpr double effectScale = 2.5;
/// Fixed-point precisions of the effect's filter: the weight and the channel values.
constexpr int weightBits = 12;
constexpr int valueBits = 10;
/// Columns filtered together, so that one pass down the image reads whole cache lines.
constexpr int columnStrip = 16;

/// Where the effect's padded copy lies and how it is filtered. Coordinates of the copy: x = 0 is the
/// repeated-edge image's left column (the source's is `margin`), and the copy starts at `origin`.
struct Layout {
    int margin = 0;
    int origin = 0;
    QSize copy;
    int scale = 1;
    int weight = 0;

    Layout(const QSize &size, double radius)
        : margin(BlurImage::margin(radius))
    {
        const double reach = effectScale * radius + 1;
        origin = int(std::floor(-reach));
        copy = QSize(int(std::ceil(size.width() + 2 * margin + reach)) - origin,
            int(std::ceil(size.height() + 2 * margin + reach)) - origin);
        double effective = effectScale * radius;
        if (effective >= 4) {
            scale = 2;
            effective *= 0.5;
        }
        weight = qRound((1 << weightBits) * (1 - std::pow(2.0 / 255, 1 / effective)));
    }

    QSize working() const { return QSize(copy.width() / scale, copy.height() / scale); }
};

#if defined(__SSE2__)

/// The filter's state for one pixel's four channels, one 32-bit lane each.
using Sums = __m128i;

inline Sums noSums() { return _mm_setzero_si128(); }

/// The low 32 bits of each lane's product with `weight` (whose odd lanes are zero), from the two 64-bit products
/// SSE2 has.
inline __m128i multiply(__m128i a, __m128i weight)
{
    const __m128i even = _mm_mul_epu32(a, weight);
    const __m128i odd = _mm_mul_epu32(_mm_srli_epi64(a, 32), weight);
    return _mm_unpacklo_epi32(
        _mm_shuffle_epi32(even, _MM_SHUFFLE(0, 0, 2, 0)), _mm_shuffle_epi32(odd, _MM_SHUFFLE(0, 0, 2, 0)));
}

/// One step of the filter: the running sums `z` of the four channels follow `pixel`, which becomes their value.
inline void filterPixel(quint32 &pixel, Sums &z, __m128i weight)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i channels = _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(int(pixel)), zero), zero);
    const __m128i step = _mm_sub_epi32(_mm_slli_epi32(channels, valueBits), _mm_srai_epi32(z, weightBits));
    z = _mm_add_epi32(z, multiply(step, weight));
    const __m128i out = _mm_and_si128(_mm_srli_epi32(z, valueBits + weightBits), _mm_set1_epi32(0xff));
    const __m128i words = _mm_packs_epi32(out, zero);
    pixel = quint32(_mm_cvtsi128_si32(_mm_packus_epi16(words, zero)));
}

inline __m128i weightOf(int weight) { return _mm_set_epi32(0, weight, 0, weight); }

#else

struct Sums {
    int z[4];
};

inline Sums noSums() { return Sums { { 0, 0, 0, 0 } }; }

inline void filterPixel(quint32 &pixel, Sums &sums, int weight)
{
    const quint32 value = pixel;
    quint32 out = 0;
    for (int c = 0; c < 4; ++c) {
        int &z = sums.z[c];
        const int channel = int((value >> (8 * c)) & 0xff) << valueBits;
        z += weight * (channel - (z >> weightBits));
        out |= quint32((z >> (valueBits + weightBits)) & 0xff) << (8 * c);
    }
    pixel = out;
}

inline int weightOf(int weight) { return weight; }

#endif

/// The filter along `rows` rows at once (their chains are independent, so the processor overlaps them):
/// forwards from the first pixel, then backwards from the last but one.
template <int rows> void filterRows(quint32 *first, qsizetype stride, int count, int weight)
{
    const auto w = weightOf(weight);
    Sums z[rows];
    for (Sums &sums : z)
        sums = noSums();
    for (int x = 0; x < count; ++x)
        for (int r = 0; r < rows; ++r)
            filterPixel(first[r * stride + x], z[r], w);
    for (int x = count - 2; x >= 0; --x)
        for (int r = 0; r < rows; ++r)
            filterPixel(first[r * stride + x], z[r], w);
}

/// The filter along columns first to end - 1: upwards from the last row, then downwards from the second.
void filterColumns(quint32 *bits, qsizetype stride, int height, int first, int end, int weight)
{
    const auto w = weightOf(weight);
    Sums z[columnStrip];
    for (Sums &sums : z)
        sums = noSums();
    const int count = end - first;
    for (int y = height - 1; y >= 0; --y) {
        quint32 *line = bits + y * stride + first;
        for (int i = 0; i < count; ++i)
            filterPixel(line[i], z[i], w);
    }
    for (int y = 1; y < height; ++y) {
        quint32 *line = bits + y * stride + first;
        for (int i = 0; i < count; ++i)
            filterPixel(line[i], z[i], w);
    }
}

inline quint32 average(quint32 a, quint32 b) { return (((a ^ b) & 0xfefefefeU) >> 1) + (a & b); }

/// Rows of the padded copy, made from the source rows as the effect's copy holds them: premultiplied and
/// opaque where the source has no alpha, the edges repeated by the margin, transparent beyond.
class CopyRows {
public:
    CopyRows(const QImage &source, const Layout &layout)
        : m_source(source)
        , m_layout(layout)
        , m_premultiply(source.format() == QImage::Format_ARGB32)
        , m_opaque(!source.hasAlphaChannel())
        , m_row(size_t(layout.copy.width()))
    {
    }

    /// Row `y` of the copy (0 is its first), valid until the next call.
    const quint32 *row(int y)
    {
        const int padded = y + m_layout.origin;
        const int w = m_source.width();
        const int h = m_source.height();
        const int m = m_layout.margin;
        if (padded < 0 || padded >= h + 2 * m) {
            std::fill(m_row.begin(), m_row.end(), 0u);
            return m_row.data();
        }
        const auto *line = reinterpret_cast<const quint32 *>(m_source.constScanLine(qBound(0, padded - m, h - 1)));
        quint32 *out = m_row.data();
        const int lead = -m_layout.origin;
        std::fill(out, out + lead, 0u);
        out += lead;
        const quint32 first = pixel(line[0]);
        const quint32 last = pixel(line[w - 1]);
        std::fill(out, out + m, first);
        out += m;
        for (int x = 0; x < w; ++x)
            out[x] = pixel(line[x]);
        out += w;
        std::fill(out, out + m, last);
        out += m;
        std::fill(out, m_row.data() + m_row.size(), 0u);
        return m_row.data();
    }

private:
    quint32 pixel(quint32 p) const
    {
        if (m_opaque)
            return p | 0xff000000u;
        return m_premultiply ? qPremultiply(p) : p;
    }

    const QImage &m_source;
    const Layout &m_layout;
    const bool m_premultiply;
    const bool m_opaque;
    std::vector<quint32> m_row;
};

/// The source in a format whose rows CopyRows reads: itself where it is one, else converted the way a painter
/// converts it (null when the memory cannot be had).
QImage readable(const QImage &source)
{
    switch (source.format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
        return source;
    default:
        break;
    }
    const QImage::Format format = source.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    QImage converted = ImageMemory::allocate(source.size(), format);
    if (converted.isNull())
        return converted;
    QPainter painter(&converted);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(0, 0, source);
    return converted;
}

}

int BlurImage::margin(double radius) { return int(std::ceil(8.0 * qMax(radius, 0.0))) + 1; }

QSize BlurImage::workingSize(const QSize &size, double radius) { return Layout(size, radius).working(); }

QImage BlurImage::blur(const QImage &source, double radius, RowBandRunner *runner)
{
    if (!runner)
        runner = RowBandRunner::plain();
    const QImage::Format format = PixelRows::resultFormat(source);
    QImage target = ImageMemory::allocate(source.size(), format);
    if (source.isNull() || target.isNull())
        return target;
    ImageMemory::copyMetadata(target, source);
    uchar *targetBits = target.bits();
    const qsizetype targetStride = target.bytesPerLine();
    const int width = target.width();

    const QImage rows = readable(source);
    if (rows.isNull())
        return QImage();
    // The effect draws the source unfiltered up to radius 1.
    if (radius <= 1) {
        const bool done = runner->run(source.height(), [&](const RowBand &band, RowBandProgress &progress) {
            QImage part(targetBits + band.first * targetStride, width, band.count(), targetStride, format);
            part.fill(Qt::transparent);
            QPainter painter(&part);
            const QRect area(0, band.first, width, band.count());
            // The effect draws premultiplied pixels, whose rounding a non-premultiplied target keeps.
            if (rows.format() == QImage::Format_ARGB32)
                painter.drawImage(QPoint(0, 0), rows.copy(area).convertToFormat(QImage::Format_ARGB32_Premultiplied));
            else
                painter.drawImage(QPoint(0, 0), rows, area);
            painter.end();
            progress.rowDone(band.count());
        });
        return done ? target : QImage();
    }

    const Layout layout(source.size(), radius);
    QImage working = ImageMemory::allocate(layout.working(), QImage::Format_ARGB32_Premultiplied);
    if (working.isNull())
        return QImage();
    auto *workingBits = reinterpret_cast<quint32 *>(working.bits());
    const qsizetype workingStride = working.bytesPerLine() / 4;
    const int workingWidth = working.width();
    const int workingHeight = working.height();

    runner->setStages(3);
    // Each working row from its rows of the copy (two averaged into one where halved), then filtered, four rows
    // at a time.
    const bool rowsDone = runner->run(workingHeight, [&](const RowBand &band, RowBandProgress &progress) {
        CopyRows copy(rows, layout);
        std::vector<quint32> upper;
        for (int top = band.first; top < band.end; top += 4) {
            const int count = qMin(4, band.end - top);
            for (int y = top; y < top + count; ++y) {
                quint32 *line = workingBits + y * workingStride;
                if (layout.scale == 1) {
                    const quint32 *row = copy.row(y);
                    std::copy(row, row + workingWidth, line);
                    continue;
                }
                const quint32 *row = copy.row(2 * y);
                upper.assign(row, row + 2 * workingWidth);
                const quint32 *lower = copy.row(2 * y + 1);
                for (int x = 0; x < workingWidth; ++x)
                    line[x] = average(average(upper[size_t(2 * x)], upper[size_t(2 * x + 1)]),
                        average(lower[2 * x], lower[2 * x + 1]));
            }
            quint32 *first = workingBits + top * workingStride;
            if (count == 4)
                filterRows<4>(first, workingStride, workingWidth, layout.weight);
            else
                for (int y = 0; y < count; ++y)
                    filterRows<1>(first + y * workingStride, workingStride, workingWidth, layout.weight);
            if (!progress.rowDone(count))
                return;
        }
    });
    const int strips = (workingWidth + columnStrip - 1) / columnStrip;
    const bool columnsDone = rowsDone && runner->run(strips, [&](const RowBand &band, RowBandProgress &progress) {
        for (int strip = band.first; strip < band.end; ++strip) {
            const int first = strip * columnStrip;
            filterColumns(workingBits, workingStride, workingHeight, first, qMin(first + columnStrip, workingWidth),
                layout.weight);
            if (!progress.rowDone())
                return;
        }
    });
    // Drawn back as the effect draws it: from the copy's origin, scaled up with smooth sampling. Each band paints
    // its own rows of the target; the sampling of a scaled image does not depend on where the painted area starts.
    const int shift = layout.origin - layout.margin;
    const bool drawn = columnsDone && runner->run(source.height(), [&](const RowBand &band, RowBandProgress &progress) {
        QImage part(targetBits + band.first * targetStride, width, band.count(), targetStride, format);
        part.fill(Qt::transparent);
        QPainter painter(&part);
        painter.translate(shift, shift - band.first);
        painter.scale(layout.scale, layout.scale);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRect(QPoint(0, 0), working.size()), working);
        painter.end();
        progress.rowDone(band.count());
    });
    return drawn ? target : QImage();
}
