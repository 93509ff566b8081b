#include "ImageGeometry.h"

#include "ImageChannels.h"
#include "ImageMemory.h"
#include "RowBandProgress.h"
#include "RowBandRunner.h"

#include <QPainter>
#include <QTransform>
#include <QtMath>
#include <cstring>
#include <limits>
#include <vector>

namespace {

RowBandRunner *orPlain(RowBandRunner *runner) { return runner ? runner : RowBandRunner::plain(); }

template <typename Pixel> void reverseRow(const uchar *source, uchar *target, int width)
{
    const auto *from = reinterpret_cast<const Pixel *>(source);
    auto *to = reinterpret_cast<Pixel *>(target) + width - 1;
    for (int x = 0; x < width; ++x)
        *to-- = from[x];
}

// A result line of `width` pixels of `Bytes` bytes from a source line of `sourceWidth`: each pixel the one
// under its centre, x = (2i + 1) × sourceWidth / (2 × width), stepped without a division per pixel.
template <size_t Bytes> void pickPixels(const uchar *source, uchar *target, int sourceWidth, int width)
{
    const qint64 denominator = 2 * qint64(width);
    const qint64 step = 2 * qint64(sourceWidth) / denominator;
    const qint64 stepRest = 2 * qint64(sourceWidth) % denominator;
    qint64 x = qint64(sourceWidth) / denominator;
    qint64 rest = qint64(sourceWidth) % denominator;
    for (int i = 0; i < width; ++i, target += Bytes) {
        std::memcpy(target, source + x * qint64(Bytes), Bytes);
        x += step;
        rest += stepRest;
        if (rest >= denominator) {
            rest -= denominator;
            ++x;
        }
    }
}

void reverseRow24(const uchar *source, uchar *target, int width)
{
    uchar *to = target + 3 * (width - 1);
    for (int x = 0; x < width; ++x, source += 3, to -= 3) {
        to[0] = source[0];
        to[1] = source[1];
        to[2] = source[2];
    }
}

// Rows scanned between two reports of progress.
constexpr int scanRows = 64;
// The toolkit's painter overruns its 32-bit offsets on targets of 2 GB and more.
constexpr qint64 paintableBytes = qint64(1) << 31;

struct Extent {
    int minX = std::numeric_limits<int>::max();
    int minY = std::numeric_limits<int>::max();
    int maxX = -1;
    int maxY = -1;

    void add(const QRect &rect)
    {
        if (rect.isEmpty())
            return;
        minX = qMin(minX, rect.left());
        minY = qMin(minY, rect.top());
        maxX = qMax(maxX, rect.right());
        maxY = qMax(maxY, rect.bottom());
    }
    QRect rect() const { return maxX < 0 ? QRect() : QRect(QPoint(minX, minY), QPoint(maxX, maxY)); }
};

// Scans rows of `image` for pixels whose colour differs from the background. Equal bytes are equal
// colours, so bytes are compared first and only differing bytes are looked at as colours.
class ContentScan {
public:
    ContentScan(const QImage &image, const QColor &background)
        : m_background(background)
        , m_bytes(image.depth() / 8)
    {
        QImage probe(1, 1, image.format());
        probe.fill(background);
        m_backgroundBytes.assign(probe.constBits(), probe.constBits() + qMax(4, m_bytes));
        std::memcpy(&m_background32, m_backgroundBytes.data(), 4);
    }

    /// Content of rows top to bottom of `image` (x from 0 to width - 1), as a rectangle shifted by `offsetY`.
    QRect scan(const QImage &image, int top, int bottom, int offsetY) const
    {
        Extent extent;
        const int width = image.width();
        for (int y = top; y <= bottom; ++y) {
            const uchar *line = image.constScanLine(y);
            int left = -1;
            for (int x = nextDiffering(line, 0, width, 1); x < width; x = nextDiffering(line, x + 1, width, 1)) {
                if (image.pixelColor(x, y) != m_background) {
                    left = x;
                    break;
                }
            }
            if (left < 0)
                continue;
            int right = left;
            for (int x = nextDiffering(line, width - 1, left, -1); x > left; x = nextDiffering(line, x - 1, left, -1)) {
                if (image.pixelColor(x, y) != m_background) {
                    right = x;
                    break;
                }
            }
            extent.add(QRect(QPoint(left, y + offsetY), QPoint(right, y + offsetY)));
        }
        return extent.rect();
    }

private:
    /// The first x from `from` in steps of `step` (+1 or -1) whose bytes differ from the background's, or
    /// `end` when none does before it.
    int nextDiffering(const uchar *line, int from, int end, int step) const
    {
        if (m_bytes == 4) {
            for (int x = from; x != end; x += step) {
                quint32 word;
                std::memcpy(&word, line + qsizetype(x) * 4, 4);
                if (word != m_background32)
                    return x;
            }
            return end;
        }
        for (int x = from; x != end; x += step) {
            if (m_bytes == 0
                || std::memcmp(line + qsizetype(x) * m_bytes, m_backgroundBytes.data(), size_t(m_bytes)) != 0)
                return x;
        }
        return end;
    }

    QColor m_background;
    int m_bytes;
    std::vector<uchar> m_backgroundBytes;
    quint32 m_background32 = 0;
};

void deleteImage(void *info) { delete static_cast<QImage *>(info); }

}

namespace ImageGeometry {

QImage resized(const QImage &source, const QSize &size, RowBandRunner *runner)
{
    if (source.isNull() || size.isEmpty())
        return source.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    if (ImageChannels::isIndexed(source.format())
        || (size.width() <= scaledSideLimit && size.height() <= scaledSideLimit)) {
        QImage result;
        if (!orPlain(runner)->runWhole(
                [&] { result = source.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation); }))
            return QImage();
        return result;
    }
    QImage target = ImageMemory::allocate(size, source.format());
    if (target.isNull())
        return target;
    // What the toolkit's scaling keeps.
    ImageMemory::copyMetadata(target, source);
    target.setOffset(QPoint());
    uchar *bits = target.bits();
    const qsizetype stride = target.bytesPerLine();
    const int sourceWidth = source.width();
    const int width = size.width();
    const bool done = orPlain(runner)->runRows(size.height(), [&](int y) {
        // The source line under the centre of the result line, as for the pixels.
        const uchar *from
            = source.constScanLine(int((2 * qint64(y) + 1) * source.height() / (2 * qint64(size.height()))));
        uchar *to = bits + y * stride;
        switch (source.depth()) {
        case 8:
            pickPixels<1>(from, to, sourceWidth, width);
            break;
        case 16:
            pickPixels<2>(from, to, sourceWidth, width);
            break;
        case 24:
            pickPixels<3>(from, to, sourceWidth, width);
            break;
        case 32:
            pickPixels<4>(from, to, sourceWidth, width);
            break;
        default:
            pickPixels<8>(from, to, sourceWidth, width);
            break;
        }
    });
    return done ? target : QImage();
}

QRect trimRect(const QSize &size, int left, int right, int top, int bottom)
{
    const qint64 width = qint64(size.width()) - left - right;
    const qint64 height = qint64(size.height()) - top - bottom;
    if (left < 0 || right < 0 || top < 0 || bottom < 0 || width <= 0 || height <= 0)
        return QRect();
    return QRect(left, top, int(width), int(height));
}

QImage copied(const QImage &source, const QRect &rect, RowBandRunner *runner)
{
    if (source.isNull() || rect.isEmpty() || !source.rect().contains(rect))
        return QImage();
    if (source.depth() < 8)
        return source.copy(rect);
    QImage target = ImageMemory::allocate(rect.size(), source.format());
    if (target.isNull())
        return target;
    ImageMemory::copyMetadata(target, source);
    uchar *bits = target.bits();
    const qsizetype stride = target.bytesPerLine();
    const size_t offset = size_t(rect.x()) * size_t(source.depth() / 8);
    const size_t length = size_t(rect.width()) * size_t(source.depth() / 8);
    if (!orPlain(runner)->runRows(rect.height(),
            [&](int y) { std::memcpy(bits + y * stride, source.constScanLine(rect.y() + y) + offset, length); }))
        return QImage();
    return target;
}

QImage mirrored(const QImage &source, bool horizontal, bool vertical, RowBandRunner *runner)
{
    if (source.isNull() || source.depth() < 8 || (source.width() <= 1 && source.height() <= 1)
        || (!horizontal && !vertical))
        return source.mirrored(horizontal, vertical);
    QImage target = ImageMemory::allocate(source.size(), source.format());
    if (target.isNull())
        return target;
    ImageMemory::copyMetadata(target, source);
    uchar *bits = target.bits();
    const qsizetype stride = target.bytesPerLine();
    const int width = source.width();
    const int height = source.height();
    const int depth = source.depth();
    const size_t length = size_t(width) * size_t(depth / 8);
    const bool done = orPlain(runner)->runRows(height, [&](int y) {
        const uchar *from = source.constScanLine(vertical ? height - 1 - y : y);
        uchar *to = bits + y * stride;
        if (!horizontal) {
            std::memcpy(to, from, length);
            return;
        }
        switch (depth) {
        case 8:
            reverseRow<quint8>(from, to, width);
            break;
        case 16:
            reverseRow<quint16>(from, to, width);
            break;
        case 24:
            reverseRow24(from, to, width);
            break;
        case 32:
            reverseRow<quint32>(from, to, width);
            break;
        default:
            reverseRow<quint64>(from, to, width);
            break;
        }
    });
    return done ? target : QImage();
}

qint64 rotationSide(const QSize &size)
{
    // 64-bit squares: w * w overflows 32 bits from 46341 pixels on.
    const qint64 square = qint64(size.width()) * size.width() + qint64(size.height()) * size.height();
    qint64 side = qint64(std::sqrt(double(square)));
    while (side * side > square)
        --side;
    while ((side + 1) * (side + 1) <= square)
        ++side;
    return side;
}

QSize rotatedSize(const QSize &size, double angle)
{
    QTransform transform;
    transform.rotate(-angle);
    const QRectF outline = transform.mapRect(QRectF(QPointF(0, 0), QSizeF(size)));
    const auto side = [](double length) { return int(qBound(0.0, std::ceil(length - 1e-9), 2147483647.0)); };
    return QSize(side(outline.width()), side(outline.height()));
}

QRect rotationBounds(const QSize &size, double angle)
{
    const qint64 side = rotationSide(size);
    if (size.isEmpty() || side > std::numeric_limits<int>::max() / 2)
        return QRect();
    const qint64 c = (side - 1) / 2;
    QTransform transform;
    transform.translate(double(c), double(c));
    transform.rotate(-angle);
    transform.translate(-double(c), -double(c));
    const QPointF origin(double(c - (size.width() - 1) / 2), double(c - (size.height() - 1) / 2));
    const QRectF reach = transform.mapRect(QRectF(origin, QSizeF(size)));
    // Two pixels more on each side than the outline: the painter touches only pixels whose centres lie
    // inside it, so nothing painted can fall outside. Not cut to the square: the turn is about the corner of
    // the centre pixel, so at some angles the image reaches a pixel beyond the square of its diagonal, and
    // that pixel is kept.
    return QRect(QPoint(qFloor(reach.left()) - 2, qFloor(reach.top()) - 2),
        QPoint(qCeil(reach.right()) + 2, qCeil(reach.bottom()) + 2));
}

QColor rotationBackground(QImage::Format format)
{
    QImage probe(1, 1, format);
    probe.fill(Qt::transparent);
    return probe.pixelColor(0, 0);
}

QRect contentRect(const QImage &image, const QRect &area, const QColor &background)
{
    const QRect clipped = area.intersected(image.rect());
    if (clipped.isEmpty())
        return QRect();
    if (clipped == image.rect())
        return ContentScan(image, background).scan(image, 0, image.height() - 1, 0);
    const QImage part = image.copy(clipped);
    return ContentScan(part, background).scan(part, 0, part.height() - 1, 0).translated(clipped.topLeft());
}

QRect rotationCanvas(const QSize &size, double angle)
{
    const QRect bounds = rotationBounds(size, angle);
    if (bounds.isEmpty())
        return bounds;
    return QRect(QPoint(qMin(0, bounds.left()), qMin(0, bounds.top())), bounds.bottomRight());
}

QImage rotated(const QImage &image, double angle, RowBandRunner *runner, RotateOutcome *outcome)
{
    RotateOutcome dummy;
    RotateOutcome &result = outcome ? *outcome : dummy;
    result = OutOfMemory;
    const QImage source = ImageChannels::trueColor(image);
    const QRect bounds = rotationBounds(source.size(), angle);
    const QRect area = rotationCanvas(source.size(), angle);
    if (source.isNull() || area.isEmpty())
        return QImage();
    const QImage::Format format = source.format();
    QImage canvas = ImageMemory::allocate(area.size(), format);
    if (canvas.isNull())
        return QImage();

    const qint64 side = rotationSide(source.size());
    const double c = double((side - 1) / 2);
    const QPointF origin(c - double((source.width() - 1) / 2), c - double((source.height() - 1) / 2));
    const QColor background = rotationBackground(format);
    const ContentScan scan(canvas, background);
    uchar *bits = canvas.bits();
    const qsizetype stride = canvas.bytesPerLine();
    const int width = canvas.width();
    // Rows above the reach of the image are never touched: on memory mapped on demand they cost nothing.
    const int firstRow = bounds.top() - area.top();
    const int rows = bounds.height();
    RowBandRunner *bandRunner = orPlain(runner);
    // Filling, painting and scanning, shown as one piece of work.
    bandRunner->setStages(3);

    // One painter over the whole canvas, whose origin is the square's whenever the image stays inside it:
    // the toolkit's sampling of a turned image shifts with the painter's origin and clip, so painting in
    // pieces or on a moved canvas would pick other source pixels than painting the square does. Only a
    // canvas beyond the painter's 2 GB reach is painted in pieces.
    const qint64 bytes = qint64(stride) * canvas.height();
    const int pieceRows = bytes < paintableBytes ? rows : int(qMax<qint64>(1, paintableBytes / 2 / stride));
    const bool filled = bandRunner->run(rows, [&](const RowBand &band, RowBandProgress &progress) {
        QImage(bits + (firstRow + band.first) * stride, width, band.count(), stride, format).fill(Qt::transparent);
        progress.rowDone(0);
    });
    const bool painted = filled
        && bandRunner->run(
            rows,
            [&](const RowBand &band, RowBandProgress &progress) {
                for (int top = band.first; top < band.end; top += pieceRows) {
                    const int count = qMin(pieceRows, band.end - top);
                    const bool whole = count == rows;
                    QImage piece = whole ? QImage(bits, width, canvas.height(), stride, format)
                                         : QImage(bits + (firstRow + top) * stride, width, count, stride, format);
                    QPainter painter(&piece);
                    painter.translate(-area.left(), -area.top() - (whole ? 0 : firstRow + top));
                    painter.translate(c, c);
                    painter.rotate(-angle);
                    painter.translate(-c, -c);
                    painter.drawImage(origin, source);
                    painter.end();
                    if (!progress.rowDone(count))
                        return;
                }
            },
            1);

    const int bandCount = RowBands::defaultBandCount();
    std::vector<QRect> found(static_cast<size_t>(bandCount));
    const std::vector<RowBand> bands = RowBands::split(rows, bandCount);
    const bool done = painted
        && bandRunner->run(
            rows,
            [&](const RowBand &band, RowBandProgress &progress) {
                size_t index = 0;
                while (index < bands.size() && (bands[index].first != band.first || bands[index].end != band.end))
                    ++index;
                Extent extent;
                for (int top = band.first; top < band.end; top += scanRows) {
                    const int count = qMin(scanRows, band.end - top);
                    const QImage piece(bits + (firstRow + top) * stride, width, count, stride, format);
                    extent.add(scan.scan(piece, 0, count - 1, firstRow + top));
                    if (!progress.rowDone(count))
                        return;
                }
                found[index] = extent.rect();
            },
            bandCount);
    if (!done) {
        result = Cancelled;
        return QImage();
    }

    Extent extent;
    for (const QRect &rect : found)
        extent.add(rect);
    const QRect content = extent.rect();
    if (content.isEmpty()) {
        result = NothingLeft;
        return QImage();
    }

    QImage turned;
    const qint64 contentBytes = qint64(content.width()) * content.height() * canvas.depth() / 8;
    const qint64 offset = qint64(content.x()) * canvas.depth() / 8;
    if (offset % 4 == 0 && contentBytes * 4 >= qint64(stride) * rows * 3) {
        // Nearly all of the painted area is kept: the result is that area itself, without a copy.
        turned = QImage(bits + content.y() * stride + offset, content.width(), content.height(), stride, format,
            deleteImage, new QImage(canvas));
    } else {
        if (!ImageMemory::refusal(content.size(), format).isEmpty())
            return QImage();
        turned = copied(canvas, content);
        if (turned.isNull())
            return QImage();
    }
    ImageMemory::copyMetadata(turned, source);
    result = Rotated;
    return turned;
}

}
