/*
 * Collects the pixels connected to a seed whose colour is close enough to the seed's. find()
 * checks the seed, turns the tolerance into a channel limit and chooses a row reader by image
 * format; grow() then runs the same fill loop over whichever reader it gets. The readers share one
 * contract, at(x, y) giving the 8-bit premultiplied value without a bounds check, so grow() has to
 * keep coordinates inside the image. The finished runs go to SelectionMask::fromRuns, which sorts
 * out their order.
 */
#include "SimilarRegion.h"

#include <QColor>
#include <QRgba64>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

namespace SimilarRegion {

namespace {

    // Pixels of 32-bit formats read straight from the scan lines, brought to the compared value as pixelColor
    // would read them.
    enum class Direct { Opaque, Straight, Premultiplied };

    // Each branch must give what comparedValue() gives for the same pixel, otherwise one colour
    // would match differently in different formats.
    template <Direct Kind> inline QRgb compared(QRgb pixel)
    {
        // The top byte of an RGB32 pixel carries no alpha, so it is forced to 255; left as stored,
        // it would enter the alpha difference.
        if constexpr (Kind == Direct::Opaque)
            return pixel | 0xff000000u;
        else if constexpr (Kind == Direct::Straight)
            return qPremultiply(pixel);
        else
            // pixelColor unpremultiplies at 16 bits per channel before QColor rounds to 8.
            return qPremultiply(QRgba64::fromArgb32(pixel).unpremultiplied().toArgb32());
    }

    // The limit is inclusive and applies to the worst channel, not to a sum: with limit 25,
    // differences of 0, 25, 10 and 3 are similar, while 0, 26, 0 and 0 are not.
    inline bool near(QRgb a, QRgb b, int limit)
    {
        const int alpha = std::abs(int(qAlpha(a)) - int(qAlpha(b)));
        const int red = std::abs(int(qRed(a)) - int(qRed(b)));
        const int green = std::abs(int(qGreen(a)) - int(qGreen(b)));
        const int blue = std::abs(int(qBlue(a)) - int(qBlue(b)));
        return std::max(std::max(alpha, red), std::max(green, blue)) <= limit;
    }

    template <Direct Kind> class DirectRows {
    public:
        // Keeps only a pointer and the stride, so the image must outlive this object unmodified.
        explicit DirectRows(const QImage &image)
            : m_bits(image.constBits())
            , m_bytesPerLine(image.bytesPerLine())
        {
        }
        QRgb at(int x, int y) const
        {
            // The row offset is widened before multiplying, as it can exceed an int in a large
            // image.
            return compared<Kind>(reinterpret_cast<const QRgb *>(m_bits + qsizetype(y) * m_bytesPerLine)[x]);
        }

    private:
        const uchar *m_bits;
        qsizetype m_bytesPerLine;
    };

    // Every other format: each row read through pixelColor the first time the search reaches it.
    class ReadRows {
    public:
        explicit ReadRows(const QImage &image)
            : m_image(image)
            , m_rows(size_t(image.height()))
        {
        }
        QRgb at(int x, int y) const
        {
            // at() is const yet fills this cache, hence the mutable vector; one instance must not
            // be used by several threads at once.
            std::unique_ptr<QRgb[]> &row = m_rows[size_t(y)];
            if (!row) {
                row.reset(new QRgb[size_t(m_image.width())]);
                for (int i = 0; i < m_image.width(); ++i)
                    row[size_t(i)] = qPremultiply(m_image.pixelColor(i, y).rgba());
            }
            return row[size_t(x)];
        }

    private:
        const QImage &m_image;
        mutable std::vector<std::unique_ptr<QRgb[]>> m_rows;
    };

    // One bit per pixel: taken into the region already.
    class Taken {
    public:
        // The size is rounded up to whole words: 100 x 3 pixels need 300 bits and get (300 + 63) /
        // 64 = 5 words.
        Taken(int width, int height)
            : m_width(width)
            , m_bits((size_t(width) * size_t(height) + 63) / 64, 0)
        {
        }
        bool test(int x, int y) const
        {
            const size_t i = size_t(y) * size_t(m_width) + size_t(x);
            return (m_bits[i / 64] >> (i % 64)) & 1;
        }
        void set(int y, int left, int right)
        {
            // Single bits up to a word boundary, then whole words, then the remaining bits. With
            // width 100, row 1 from 0 to 99 is bits 100..199: 100..127 singly, 128..191 as one
            // word, 192..199 singly.
            size_t i = size_t(y) * size_t(m_width) + size_t(left);
            const size_t end = i + size_t(right - left + 1);
            for (; i < end && i % 64; ++i)
                m_bits[i / 64] |= quint64(1) << (i % 64);
            for (; i + 64 <= end; i += 64)
                m_bits[i / 64] = ~quint64(0);
            for (; i < end; ++i)
                m_bits[i / 64] |= quint64(1) << (i % 64);
        }

    private:
        int m_width;
        std::vector<quint64> m_bits;
    };

    // The span fill: each seed taken from the stack grows to its whole run of similar pixels, which is recorded;
    // then the rows above and below are searched along it (one pixel further each way across corners) and the
    // first pixel of each stretch of similar pixels not yet taken becomes a seed.
    template <typename Rows>
    SelectionMask grow(const Rows &rows, int width, int height, const QPoint &seed, int limit, bool eightConnected)
    {
        const QRgb reference = rows.at(seed.x(), seed.y());
        const auto similar = [&](int x, int y) { return near(rows.at(x, y), reference, limit); };
        Taken taken(width, height);
        std::vector<SelectionMask::Run> runs;
        std::vector<QPoint> pending { seed };
        const int reach = eightConnected ? 1 : 0;
        while (!pending.empty()) {
            const QPoint next = pending.back();
            pending.pop_back();
            const int y = next.y();
            // A pixel can be queued from several neighbouring runs before its own run is filled;
            // skipping it here keeps runs from being recorded twice.
            if (taken.test(next.x(), y))
                continue;
            int left = next.x();
            int right = next.x();
            // No test of taken is needed while growing: recorded runs extend as far as they can,
            // so an untaken similar pixel never touches one in its row. This keeps the runs free
            // of overlap, as fromRuns requires.
            while (left > 0 && similar(left - 1, y))
                --left;
            while (right + 1 < width && similar(right + 1, y))
                ++right;
            taken.set(y, left, right);
            runs.push_back({ y, left, right });
            const int first = std::max(0, left - reach);
            const int last = std::min(width - 1, right + reach);
            for (const int row : { y - 1, y + 1 }) {
                if (row < 0 || row >= height)
                    continue;
                for (int x = first; x <= last; ++x) {
                    if (taken.test(x, row) || !similar(x, row))
                        continue;
                    pending.push_back(QPoint(x, row));
                    // Passes over the rest of the stretch, since its one seed will grow to cover
                    // it.
                    while (x + 1 <= last && !taken.test(x + 1, row) && similar(x + 1, row))
                        ++x;
                }
            }
        }
        return SelectionMask::fromRuns(std::move(runs));
    }

}

// Integer division rounds down: 1 % gives 2, 10 % gives 25 and 100 % gives 255.
int threshold(int tolerance) { return std::clamp(tolerance, 0, 100) * 255 / 100; }

QRgb comparedValue(const QImage &image, int x, int y) { return qPremultiply(image.pixelColor(x, y).rgba()); }

SelectionMask find(const QImage &image, const QPoint &seed, int tolerance, bool eightConnected)
{
    // grow() reads the seed pixel before any other check, so a seed outside the image must stop
    // here.
    if (image.isNull() || !image.rect().contains(seed))
        return SelectionMask();
    const int limit = threshold(tolerance);
    const int width = image.width();
    const int height = image.height();
    switch (image.format()) {
    case QImage::Format_RGB32:
        return grow(DirectRows<Direct::Opaque>(image), width, height, seed, limit, eightConnected);
    case QImage::Format_ARGB32:
        return grow(DirectRows<Direct::Straight>(image), width, height, seed, limit, eightConnected);
    case QImage::Format_ARGB32_Premultiplied:
        return grow(DirectRows<Direct::Premultiplied>(image), width, height, seed, limit, eightConnected);
    default:
        return grow(ReadRows(image), width, height, seed, limit, eightConnected);
    }
}

}
