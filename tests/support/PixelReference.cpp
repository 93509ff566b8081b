/*
 * Computes inversion, channel swap, mirroring and rotation one pixel at a time. Colour changes go
 * through pixelColor() and setPixelColor(), except that images with a colour table get a changed
 * table and keep their indices. Mirroring and quarter turns move stored bits and never interpret a
 * colour. Free rotation lets QPainter draw into an oversized transparent image, then crops the
 * result with contentRect().
 */
#include "PixelReference.h"

#include <QPainter>
#include <QPixelFormat>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

bool isIndexed(QImage::Format format)
{
    return format == QImage::Format_Mono || format == QImage::Format_MonoLSB || format == QImage::Format_Indexed8;
}

bool premultipliedAlpha(QImage::Format format)
{
    const QPixelFormat pixel = QImage::toPixelFormat(format);
    return pixel.alphaUsage() == QPixelFormat::UsesAlpha && pixel.premultiplied() == QPixelFormat::Premultiplied;
}

// Works for the formats isIndexed() accepts, since pixelIndex() needs stored indices; `change` is
// applied once to each table entry, not once per pixel.
QImage indexedWithTable(const QImage &source, QRgb (*change)(QRgb))
{
    QImage target(source.size(), source.format());
    QVector<QRgb> table = source.colorTable();
    for (QRgb &color : table)
        color = change(color);
    // The table has to be in place before the loop, because setPixel() refuses an index beyond the
    // table of an 8-bit image.
    target.setColorTable(table);
    for (int y = 0; y < source.height(); ++y)
        for (int x = 0; x < source.width(); ++x)
            target.setPixel(x, y, uint(source.pixelIndex(x, y)));
    return target;
}

// Subtracts each 16-bit channel from 65535, so 0x1234 becomes 0xedcb. The caller must not pass a
// premultiplied format: inverted() converts those first.
QImage invertedColors(const QImage &source, bool alphaToo)
{
    QImage target(source.size(), source.format());
    for (int y = 0; y < source.height(); ++y) {
        for (int x = 0; x < source.width(); ++x) {
            const QRgba64 c = source.pixelColor(x, y).rgba64();
            target.setPixelColor(x, y,
                QColor(QRgba64::fromRgba64(quint16(65535 - c.red()), quint16(65535 - c.green()),
                    quint16(65535 - c.blue()), alphaToo ? quint16(65535 - c.alpha()) : c.alpha())));
        }
    }
    return target;
}

}

namespace PixelReference {

QImage inverted(const QImage &source, QImage::InvertMode mode)
{
    // Without an alpha channel InvertRgba gives the same result as InvertRgb.
    const bool alphaToo = mode == QImage::InvertRgba && source.hasAlphaChannel();
    // The exclusive or flips the bits of the chosen channels: 0xff102030 becomes 0xffefdfcf with
    // the colour mask, which leaves the alpha byte alone.
    if (isIndexed(source.format()))
        return indexedWithTable(
            source, alphaToo ? [](QRgb c) { return c ^ 0xffffffffu; } : [](QRgb c) { return c ^ 0x00ffffffu; });
    if (premultipliedAlpha(source.format())) {
        // Deeper formats need the 64-bit working format, or the detour would cut their channels to
        // 8 bits.
        const QImage::Format working = source.depth() > 32 ? QImage::Format_RGBA64 : QImage::Format_ARGB32;
        return invertedColors(source.convertToFormat(working), alphaToo).convertToFormat(source.format());
    }
    return invertedColors(source, alphaToo);
}

QImage rgbSwapped(const QImage &source)
{
    if (isIndexed(source.format()))
        return indexedWithTable(source, [](QRgb c) { return qRgba(qBlue(c), qGreen(c), qRed(c), qAlpha(c)); });
    QImage target(source.size(), source.format());
    for (int y = 0; y < source.height(); ++y) {
        for (int x = 0; x < source.width(); ++x) {
            const QRgba64 c = source.pixelColor(x, y).rgba64();
            target.setPixelColor(x, y, QColor(QRgba64::fromRgba64(c.blue(), c.green(), c.red(), c.alpha())));
        }
    }
    return target;
}

QImage mirrored(const QImage &source, bool horizontal, bool vertical)
{
    QImage target(source.size(), source.format());
    target.setColorTable(source.colorTable());
    const int w = source.width();
    const int h = source.height();
    // Zero for 1-bit images, whose pixels share bytes and so are moved by index instead of with
    // memcpy().
    const int bytes = source.depth() / 8;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // With w = 5, column 0 goes to column 4 and column 2 stays where it is.
            const int tx = horizontal ? w - 1 - x : x;
            const int ty = vertical ? h - 1 - y : y;
            if (bytes == 0)
                target.setPixel(tx, ty, uint(source.pixelIndex(x, y)));
            else
                std::memcpy(target.scanLine(ty) + tx * bytes, source.constScanLine(y) + x * bytes, size_t(bytes));
        }
    }
    return target;
}

// In a 3 x 2 image the top right pixel (2, 0) goes to (0, 0) of the 2 x 3 result. With `quarters`
// zero or negative the loop does not run and the source comes back unchanged.
QImage quarterTurned(const QImage &source, int quarters)
{
    QImage turned = source;
    for (int q = 0; q < quarters; ++q) {
        const QImage from = turned;
        QImage to(from.height(), from.width(), from.format());
        to.setColorTable(from.colorTable());
        to.fill(0);
        const int w = from.width();
        const int bytes = from.depth() / 8;
        for (int y = 0; y < from.height(); ++y) {
            for (int x = 0; x < w; ++x) {
                if (bytes == 0)
                    to.setPixel(y, w - 1 - x, uint(from.pixelIndex(x, y)));
                else
                    std::memcpy(to.scanLine(w - 1 - x) + y * bytes, from.constScanLine(y) + x * bytes, size_t(bytes));
            }
        }
        turned = to;
    }
    return turned;
}

QImage rotated(const QImage &image, double angle)
{
    QImage source = image;
    if (isIndexed(source.format()))
        source = source.convertToFormat(source.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    // 64 bits keep w * w + h * h from overflowing: a side of 50000 alone squares to 2500000000,
    // more than an int holds.
    const qint64 w = source.width();
    const qint64 h = source.height();
    // The square's side is the diagonal rounded down and c is its centre pixel. A 4 x 3 image
    // gives d = 5, c = 2 and, as the halves are integer divisions, left = 1 and top = 1.
    const int d = int(std::floor(std::sqrt(double(w * w + h * h))));
    const int c = (d - 1) / 2;
    const double left = c - int(w - 1) / 2;
    const double top = c - int(h - 1) / 2;
    // The painter turns clockwise on the screen by its angle, -angle here, about (c, c); quarter turns exactly.
    const double turn = std::fmod(-angle, 360.0);
    double sine = std::sin(turn * (M_PI / 180.0));
    double cosine = std::cos(turn * (M_PI / 180.0));
    if (turn == 0.0 || turn == 90.0 || turn == 180.0 || turn == 270.0 || turn == -90.0 || turn == -180.0
        || turn == -270.0) {
        // The cosine of 90 degrees comes out as a tiny number instead of 0, which could push
        // floor() or ceil() below to the next pixel.
        sine = std::round(sine);
        cosine = std::round(cosine);
    }
    // The outline of the turned image: where its four corners go.
    double minX = HUGE_VAL, minY = HUGE_VAL, maxX = -HUGE_VAL, maxY = -HUGE_VAL;
    // The far corners are the outer edges, left + w and top + h, not the last pixels.
    for (const double x : { left, left + double(w) }) {
        for (const double y : { top, top + double(h) }) {
            const double tx = c + cosine * (x - c) - sine * (y - c);
            const double ty = c + sine * (x - c) + cosine * (y - c);
            minX = std::min(minX, tx);
            minY = std::min(minY, ty);
            maxX = std::max(maxX, tx);
            maxY = std::max(maxY, ty);
        }
    }
    // The square, grown where the outline with two pixels round it pokes out: on the right and at the bottom
    // that only adds room, on the left or at the top it moves the painter's origin, which moves the toolkit's
    // sampling of the turned image.
    const QRect grown(QPoint(qMin(0, int(std::floor(minX)) - 2), qMin(0, int(std::floor(minY)) - 2)),
        QPoint(qMax(d - 1, int(std::ceil(maxX)) + 4), qMax(d - 1, int(std::ceil(maxY)) + 4)));
    // Only the size counts here, as the fill overwrites the scaled pixels. For the 4 x 3 example
    // at angle 0, `grown` runs from (-1, -1) to (9, 8), which makes 11 x 10 pixels.
    QImage square = source.scaled(grown.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    square.fill(Qt::transparent);
    // Read back instead of assumed: a format without alpha stores the transparent fill as opaque
    // black. Outer rows and columns of the source that are wholly in this colour are therefore
    // cropped too.
    const QColor background = square.pixelColor(0, 0);
    QPainter painter(&square);
    // The painter applies the last transformation first: the centre moves to the origin, the image
    // turns, the centre moves back, and finally the shift brings the corner of `grown` to pixel
    // (0, 0).
    painter.translate(-grown.left(), -grown.top());
    painter.translate(c, c);
    painter.rotate(-angle);
    painter.translate(-c, -c);
    painter.drawImage(QPointF(left, top), source);
    painter.end();
    const QRect content = contentRect(square, background);
    return content.isEmpty() ? QImage() : square.copy(content);
}

QRect contentRect(const QImage &image, const QColor &background)
{
    int minX = image.width(), minY = image.height(), maxX = -1, maxY = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y) != background) {
                minX = qMin(minX, x);
                minY = qMin(minY, y);
                maxX = qMax(maxX, x);
                maxY = qMax(maxY, y);
            }
        }
    }
    // maxX is still -1 when no pixel differed. The corners are inclusive, so differing pixels at
    // (2, 1) and (5, 3) give a rectangle of 4 x 3.
    return maxX < 0 ? QRect() : QRect(QPoint(minX, minY), QPoint(maxX, maxY));
}

}
