/*
 * Maps between image and widget pixels by the pixel-centre rule of imageIndex() and fills buffers
 * with the widget pixels to draw. firstShowing() inverts that rule, and the span, rectangle and
 * grid functions build on the pair, so the rectangles agree with the pixels sampled. sample() and
 * sampleGrid() clip to the exposed area, enlarge the caller's buffer when needed and write from
 * its top-left corner. The buffer may be larger than what was written, so the returned rectangle
 * tells both where the pixels belong and how many count.
 */
#include "ScaledView.h"

#include <QVector>
#include <cmath>
#include <cstring>

namespace ScaledView {

namespace {
    // First widget index whose image index is at least `image`: (2t + 1) * L >= 2 * W * image.
    int firstShowing(qint64 image, qint64 imageLength, qint64 widgetLength)
    {
        // Solved for t, the condition is t >= (2 * W * image - L) / (2 * L). With 4 image pixels
        // on 10 widget pixels, image pixel 1 gives 16 / 8 = 2: widget pixel 2 shows it, and pixel
        // 1 still shows image pixel 0.
        const qint64 numerator = 2 * widgetLength * image - imageLength;
        const qint64 denominator = 2 * imageLength;
        // Ceiling division that also holds for a negative numerator.
        const qint64 quotient = numerator / denominator;
        // Division truncates towards zero, which is already the ceiling of a negative quotient, so
        // only a positive remainder adds one. Image pixel 0 in the example above gives -4 / 8 = 0,
        // with remainder -4, and stays 0.
        return int(quotient + ((numerator % denominator) > 0 ? 1 : 0));
    }

    // Enlarges each side on its own: a 100 x 20 buffer asked for 50 x 40 becomes 100 x 40. A new
    // buffer is uninitialised, so callers may use only the pixels they write. False when the
    // allocation failed.
    bool ensureBuffer(QImage &buffer, const QSize &size, QImage::Format format)
    {
        if (buffer.format() != format || buffer.width() < size.width() || buffer.height() < size.height()) {
            // Room to spare, so that a growing exposed area does not reallocate on every paint.
            const QSize room = size.expandedTo(QSize(buffer.width(), buffer.height()));
            buffer = QImage(room, format);
        }
        return !buffer.isNull();
    }

    // Worked out once per call, so that the division is not repeated for every pixel of every row.
    QVector<int> indexMap(int first, int count, int imageLength, int widgetLength)
    {
        QVector<int> map(count);
        for (int i = 0; i < count; ++i)
            map[i] = imageIndex(first + i, imageLength, widgetLength);
        return map;
    }

    // `columns` holds indices into the whole image; subtracting `shift`, the left edge of the held
    // part, makes them offsets into `line`. The size is a template argument so that the compiler
    // can replace each memcpy with a plain load and store.
    template <int Bytes> void copyRow(uchar *out, const uchar *line, const int *columns, int count, int shift)
    {
        for (int i = 0; i < count; ++i)
            std::memcpy(out + size_t(i) * Bytes, line + size_t(columns[i] - shift) * Bytes, Bytes);
    }

    void copyBitRow(uchar *out, const uchar *line, const int *columns, int count, int shift, bool lsb)
    {
        for (int i = 0; i < count; ++i) {
            const int x = columns[i] - shift;
            // Format_Mono keeps the leftmost pixel in the highest bit, Format_MonoLSB in the
            // lowest: x = 10 is in byte 1, at bit 5 or bit 2.
            const int bit = lsb ? (x & 7) : 7 - (x & 7);
            out[i] = (line[x >> 3] >> bit) & 1;
        }
    }
}

// The span ends just before the first widget pixel that shows the next image pixel. A shrunk image
// skips pixels: with 10 on 4, image pixels 0 and 1 both start at widget pixel 0, so the span of
// pixel 0 is 0 to -1, which is empty.
void widgetSpan(int imageFirst, int imageLast, int imageLength, int widgetLength, int *first, int *last)
{
    imageFirst = qMax(0, imageFirst);
    imageLast = qMin(imageLength - 1, imageLast);
    // Tested after the clamping, so a range wholly outside the image counts as empty too.
    if (imageLength <= 0 || widgetLength <= 0 || imageLast < imageFirst) {
        *first = 0;
        *last = -1;
        return;
    }
    *first = qMax(0, firstShowing(imageFirst, imageLength, widgetLength));
    *last = qMin(widgetLength - 1, firstShowing(qint64(imageLast) + 1, imageLength, widgetLength) - 1);
}

QRect widgetRect(const QRect &imageRect, const QSize &imageSize, const QSize &widgetSize)
{
    int left, right, top, bottom;
    widgetSpan(imageRect.left(), imageRect.right(), imageSize.width(), widgetSize.width(), &left, &right);
    widgetSpan(imageRect.top(), imageRect.bottom(), imageSize.height(), widgetSize.height(), &top, &bottom);
    if (right < left || bottom < top)
        return QRect();
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

QRect imageRect(const QRect &widgetRect, const QSize &imageSize, const QSize &widgetSize)
{
    // Clipping first keeps the indices inside the image, and a clipped rectangle that is not empty
    // proves the widget lengths used as divisors are positive. Mapping two corners is enough
    // because imageIndex() never decreases as the widget index grows.
    const QRect clipped = widgetRect.intersected(QRect(QPoint(), widgetSize));
    if (clipped.isEmpty() || imageSize.isEmpty())
        return QRect();
    return QRect(QPoint(imageIndex(clipped.left(), imageSize.width(), widgetSize.width()),
                     imageIndex(clipped.top(), imageSize.height(), widgetSize.height())),
        QPoint(imageIndex(clipped.right(), imageSize.width(), widgetSize.width()),
            imageIndex(clipped.bottom(), imageSize.height(), widgetSize.height())));
}

QRect sample(const QImage &image, const QRect &imageArea, const QSize &imageSize, const QSize &widgetSize,
    const QRect &exposed, QImage &buffer)
{
    // Only the widget pixels that show the held part of the image.
    const QRect target
        = widgetRect(imageArea, imageSize, widgetSize).intersected(exposed).intersected(QRect(QPoint(), widgetSize));
    if (image.isNull() || target.isEmpty())
        return QRect();
    const bool mono = image.format() == QImage::Format_Mono || image.format() == QImage::Format_MonoLSB;
    const QImage::Format format = mono ? QImage::Format_Indexed8 : image.format();
    if (!ensureBuffer(buffer, target.size(), format))
        return QRect();
    // Done after ensureBuffer(), because a new buffer has no colour table, and also for a reused
    // one, which may still carry another image's colours.
    if (image.colorCount() > 0)
        buffer.setColorTable(image.colorTable());
    const QVector<int> columns = indexMap(target.left(), target.width(), imageSize.width(), widgetSize.width());
    // Zero for the mono formats, whose depth is 1; their output takes one byte per pixel, hence
    // the qMax() in the row copy below.
    const int bytes = image.depth() / 8;
    int previousRow = -1;
    uchar *previousOut = nullptr;
    for (int y = target.top(); y <= target.bottom(); ++y) {
        const int row = imageIndex(y, imageSize.height(), widgetSize.height());
        uchar *out = buffer.scanLine(y - target.top());
        if (row == previousRow) {
            // Enlarged pixels repeat whole rows: one copy instead of a walk.
            std::memcpy(out, previousOut, size_t(target.width()) * size_t(qMax(1, bytes)));
            continue;
        }
        // `image` starts at the corner of `imageArea`, so row and columns are taken relative to
        // it. The clipping of `target` keeps them inside, provided `image` is as large as that
        // area.
        const uchar *line = image.constScanLine(row - imageArea.top());
        const int shift = imageArea.left();
        switch (mono ? 0 : bytes) {
        case 0:
            copyBitRow(out, line, columns.constData(), target.width(), shift, image.format() == QImage::Format_MonoLSB);
            break;
        case 1:
            copyRow<1>(out, line, columns.constData(), target.width(), shift);
            break;
        case 2:
            copyRow<2>(out, line, columns.constData(), target.width(), shift);
            break;
        case 3:
            copyRow<3>(out, line, columns.constData(), target.width(), shift);
            break;
        case 4:
            copyRow<4>(out, line, columns.constData(), target.width(), shift);
            break;
        case 8:
            copyRow<8>(out, line, columns.constData(), target.width(), shift);
            break;
        default:
            for (int i = 0; i < target.width(); ++i)
                std::memcpy(
                    out + size_t(i) * size_t(bytes), line + size_t(columns[i] - shift) * size_t(bytes), size_t(bytes));
        }
        previousRow = row;
        previousOut = out;
    }
    return target;
}

QRect sampleGrid(const QImage &colours, const QSize &cell, const QSize &imageSize, const QSize &widgetSize,
    const QRect &exposed, QImage &buffer)
{
    const QRect target = exposed.intersected(QRect(QPoint(), widgetSize));
    // Two colours are needed because pixel 1 of the first row is read below.
    if (colours.isNull() || colours.width() < 2 || target.isEmpty() || imageSize.isEmpty() || cell.isEmpty())
        return QRect();
    if (!ensureBuffer(buffer, target.size(), colours.format()))
        return QRect();
    const int bytes = colours.depth() / 8;
    const uchar *pair[] = { colours.constScanLine(0), colours.constScanLine(0) + bytes };
    // A widget row depends only on whether its image row lies in an even or an odd band of cells: the two
    // possible rows are made once and copied.
    QVector<uchar> rows[2];
    for (int parity = 0; parity < 2; ++parity) {
        rows[parity].resize(target.width() * bytes);
        uchar *out = rows[parity].data();
        int i = 0;
        while (i < target.width()) {
            const int column = imageIndex(target.left() + i, imageSize.width(), widgetSize.width()) / cell.width();
            // Odd parity swaps the two colours, so the cell below the top-left one starts with
            // pixel 1.
            const uchar *value = pair[(column & 1) ^ parity];
            // The run of widget columns in this cell column.
            const qint64 cellEnd = (qint64(column) + 1) * cell.width();
            // The last cell may be cut off by the image's edge, hence the cap. With cells 2 wide
            // and 4 image pixels on 10, the first cell ends at image column 2, first shown by
            // widget column 5, so its run is 0 to 4.
            int runEnd = qMin(target.width(),
                firstShowing(qMin<qint64>(cellEnd, imageSize.width()), imageSize.width(), widgetSize.width())
                    - target.left());
            // Guarantees that the loop advances by at least one column.
            runEnd = qMax(runEnd, i + 1);
            for (; i < runEnd; ++i)
                std::memcpy(out + size_t(i) * size_t(bytes), value, size_t(bytes));
        }
    }
    const size_t rowBytes = size_t(target.width()) * size_t(bytes);
    for (int y = target.top(); y <= target.bottom(); ++y) {
        // With cells 8 high, image rows 0 to 7 use the even row and 8 to 15 the odd one.
        const int parity = (imageIndex(y, imageSize.height(), widgetSize.height()) / cell.height()) & 1;
        std::memcpy(buffer.scanLine(y - target.top()), rows[parity].constData(), rowBytes);
    }
    return target;
}

// Rounds to nearest, whereas deviceRect() rounds outwards: a width of 101 at 1.25 is 126 here but
// 127 there. Sampling with this size as the widget size clips the extra pixel.
QSize deviceSize(const QSize &widgetSize, double ratio)
{
    return QSize(qRound(widgetSize.width() * ratio), qRound(widgetSize.height() * ratio));
}

QRect deviceRect(const QRect &widgetRect, double ratio)
{
    // Rounding outwards could turn an empty rectangle into a covered pixel: left 1, right 0 at 1.5
    // would give 1 to 1.
    if (widgetRect.isEmpty())
        return QRect();
    // Whole device pixels: a fractional ratio puts widget edges inside device pixels, which then count as covered.
    return QRect(QPoint(int(std::floor(widgetRect.left() * ratio)), int(std::floor(widgetRect.top() * ratio))),
        QPoint(int(std::ceil((widgetRect.right() + 1) * ratio)) - 1,
            int(std::ceil((widgetRect.bottom() + 1) * ratio)) - 1));
}

// Also rounds outwards, so a round trip may widen: columns 1 to 2 at 1.5 cover device columns 1 to
// 4, which need widget columns 0 to 3. The + 1 and - 1 are there because QRect's right and bottom
// are inclusive.
QRect widgetRectCovering(const QRect &deviceRect, double ratio)
{
    if (deviceRect.isEmpty())
        return QRect();
    return QRect(QPoint(int(std::floor(deviceRect.left() / ratio)), int(std::floor(deviceRect.top() / ratio))),
        QPoint(int(std::ceil((deviceRect.right() + 1) / ratio)) - 1,
            int(std::ceil((deviceRect.bottom() + 1) / ratio)) - 1));
}

}
