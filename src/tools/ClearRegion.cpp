/*
 * Overwrites the pixels of an image inside or outside a region with one colour. The colour is
 * first turned into the raw bytes of a single pixel in the image's format, and those bytes are
 * then copied over runs of columns, so no colour conversion happens per pixel. Inside, the
 * region's rectangles are clipped to the image and filled row by row. Outside, the rows above and
 * below the bounding box are filled whole, and the rows it spans are filled beside it and in the
 * gaps the region leaves.
 */
#include "ClearRegion.h"

#include <QVector>
#include <algorithm>
#include <cstring>

namespace ClearRegion {

namespace {
    // The bytes QImage::setPixelColor writes for `color` in one pixel of `format`.
    QByteArray pixelBytes(QImage::Format format, const QColor &color)
    {
        QImage pixel(1, 1, format);
        pixel.fill(0);
        pixel.setPixelColor(0, 0, color);
        // The byte array copies the data, since the one-pixel image dies on return. Dividing by 8
        // needs a depth of at least 8 bits, which fill() checks before calling.
        return QByteArray(reinterpret_cast<const char *>(pixel.constScanLine(0)), pixel.depth() / 8);
    }

    // Fills runs of whole pixels with one pixel's bytes.
    class Filler {
    public:
        explicit Filler(const QByteArray &pixel)
            : m_pixel(pixel)
            , m_size(pixel.size())
            , m_uniform(std::all_of(pixel.begin(), pixel.end(), [&pixel](char c) { return c == pixel.at(0); }))
        {
        }

        void fill(uchar *line, int first, int end) const
        {
            // The range is half open, and callers rely on empty ones being ignored, such as the
            // margin left of a box that starts at column 0.
            if (end <= first)
                return;
            uchar *start = line + size_t(first) * size_t(m_size);
            const size_t count = size_t(end - first);
            // Transparent in ARGB32 is four zero bytes and takes this path; opaque black in RGB32
            // is 0xff000000, whose bytes differ, so it is written as words.
            if (m_uniform) {
                std::memset(start, m_pixel.at(0), count * size_t(m_size));
                return;
            }
            switch (m_size) {
            case 2:
                fillWords<quint16>(start, count);
                break;
            case 4:
                fillWords<quint32>(start, count);
                break;
            case 8:
                fillWords<quint64>(start, count);
                break;
            default:
                for (size_t i = 0; i < count; ++i)
                    std::memcpy(start + i * size_t(m_size), m_pixel.constData(), size_t(m_size));
                break;
            }
        }

    private:
        template <typename Word> void fillWords(uchar *start, size_t count) const
        {
            Word word;
            std::memcpy(&word, m_pixel.constData(), sizeof(Word));
            // Lines are 4-byte aligned, 8-byte pixels 8-byte aligned: the words are aligned.
            std::fill_n(reinterpret_cast<Word *>(start), count, word);
        }

        QByteArray m_pixel;
        int m_size;
        bool m_uniform;
    };
}

void clear(QImage &image, const QRegion &region, bool outside) { fill(image, region, outside, Qt::transparent); }

void fill(QImage &image, const QRegion &region, bool outside, const QColor &color)
{
    if (image.isNull() || image.depth() < 8 || image.format() == QImage::Format_Indexed8)
        return;
    const Filler filler(pixelBytes(image.format(), color));
    const QRect bounds = region.boundingRect().intersected(image.rect());

    if (!outside) {
        for (const QRect &rect : region) {
            const QRect clipped = rect.intersected(image.rect());
            for (int y = clipped.top(); y <= clipped.bottom(); ++y)
                filler.fill(image.scanLine(y), clipped.left(), clipped.right() + 1);
        }
        return;
    }

    const int width = image.width();
    // Nothing of the region lies on the image, so every pixel counts as outside.
    if (bounds.isEmpty()) {
        for (int y = 0; y < image.height(); ++y)
            filler.fill(image.scanLine(y), 0, width);
        return;
    }
    for (int y = 0; y < bounds.top(); ++y)
        filler.fill(image.scanLine(y), 0, width);
    for (int y = bounds.bottom() + 1; y < image.height(); ++y)
        filler.fill(image.scanLine(y), 0, width);

    // Inside the bounding box: which columns the region covers on each row, then the gaps between.
    QVector<char> covered(bounds.width());
    const QRegion clipped = region.intersected(bounds);
    auto rect = clipped.begin();
    for (int y = bounds.top(); y <= bounds.bottom(); ++y) {
        std::fill(covered.begin(), covered.end(), 0);
        // The region's rectangles come in bands sorted by top: skip those above, mark those on this row.
        while (rect != clipped.end() && rect->bottom() < y)
            ++rect;
        for (auto r = rect; r != clipped.end() && r->top() <= y; ++r) {
            if (r->bottom() >= y)
                std::fill(covered.begin() + (r->left() - bounds.left()),
                    covered.begin() + (r->right() + 1 - bounds.left()), 1);
        }
        uchar *line = image.scanLine(y);
        filler.fill(line, 0, bounds.left());
        filler.fill(line, bounds.right() + 1, width);
        int x = 0;
        while (x < bounds.width()) {
            while (x < bounds.width() && covered.at(x))
                ++x;
            // With the box starting at column 10 and covered holding 1 1 0 0 1 1, first is 2 and x
            // stops at 4, so columns 12 and 13 are filled. The next pass ends with first equal to
            // x, an empty run.
            const int first = x;
            while (x < bounds.width() && !covered.at(x))
                ++x;
            filler.fill(line, bounds.left() + first, bounds.left() + x);
        }
    }
}

}
