/*
 * Inverts images, swaps their red and blue, and converts their formats, mostly in row bands.
 * Formats with a simple layout go through mapRows, which hands each source line and target line to
 * a small bit operation; others go through byPieces, which lets QImage work on short strips, or to
 * QImage as a whole. Work that a runner cancels gives a null image, as does a failed allocation in
 * the two helpers, so callers must check for null.
 */
#include "ImageChannels.h"

#include "ImageMemory.h"
#include "RowBandProgress.h"
#include "RowBandRunner.h"

#include <QVector>
#include <cstring>
#include <functional>

namespace {

// Lets callers pass a null runner for a plain run.
RowBandRunner *orPlain(RowBandRunner *runner) { return runner ? runner : RowBandRunner::plain(); }

// A new image of the source's size and metadata, in `format` (the source's when invalid), each row written by
// `row(source line, target line)`.
QImage mapRows(const QImage &source, RowBandRunner *runner, const std::function<void(const uchar *, uchar *)> &row,
    QImage::Format format = QImage::Format_Invalid)
{
    QImage target = ImageMemory::allocate(source.size(), format == QImage::Format_Invalid ? source.format() : format);
    if (target.isNull())
        return target;
    ImageMemory::copyMetadata(target, source);
    // Taken once before the rows are shared out, since the non-const bits() may detach the image;
    // the threads then only do pointer arithmetic.
    uchar *bits = target.bits();
    // The wide type keeps y * stride from overflowing int: 40000 rows of 80000 bytes are 3.2
    // billion bytes.
    const qsizetype stride = target.bytesPerLine();
    // False means the run was cancelled, so the partly written target is dropped.
    if (!orPlain(runner)->runRows(source.height(), [&](int y) { row(source.constScanLine(y), bits + y * stride); }))
        return QImage();
    return target;
}

// Pieces of this many rows go through the toolkit at a time: small enough to stay in the cache.
constexpr int pieceRows = 64;

// A new image made by applying a toolkit operation that treats every pixel on its own to pieces of rows: the
// toolkit's exact result, in parallel and in memory allocated once. The operation leaves each piece in
// `format` (the source's when invalid).
QImage byPieces(const QImage &source, RowBandRunner *runner, const std::function<void(QImage &)> &operation,
    QImage::Format format = QImage::Format_Invalid)
{
    QImage target = ImageMemory::allocate(source.size(), format == QImage::Format_Invalid ? source.format() : format);
    if (target.isNull())
        return target;
    ImageMemory::copyMetadata(target, source);
    uchar *bits = target.bits();
    const qsizetype stride = target.bytesPerLine();
    // The bytes of a line that hold pixels, without padding, rounded up for depths below 8: 10
    // one-bit pixels take 2 bytes. It uses the target's depth because the piece has been converted
    // by the time it is copied.
    const size_t length = size_t((qint64(source.width()) * target.depth() + 7) / 8);
    const QVector<QRgb> table = source.colorTable();
    const bool done = orPlain(runner)->run(source.height(), [&](const RowBand &band, RowBandProgress &progress) {
        for (int top = band.first; top < band.end; top += pieceRows) {
            const int rows = qMin(pieceRows, band.end - top);
            // Wraps the source's rows without copying. The const pointer makes QImage treat them
            // as read-only, so an operation that changes the piece gives it memory of its own and
            // the source stays intact.
            QImage piece(source.constScanLine(top), source.width(), rows, source.bytesPerLine(), source.format());
            // A QImage made over raw memory has no colour table, so indexed pieces need the
            // source's.
            if (!table.isEmpty())
                piece.setColorTable(table);
            operation(piece);
            // Line by line, because the piece's stride may differ from the target's. The operation
            // must have left the piece in the target's format, since only bytes are copied.
            for (int y = 0; y < rows; ++y)
                std::memcpy(bits + (top + y) * stride, piece.constScanLine(y), length);
            if (!progress.rowDone(rows))
                return;
        }
    });
    return done ? target : QImage();
}

// Flips the bits set in mask and keeps the others, so applying it twice restores the image. Word
// must be exactly one pixel wide.
template <typename Word> QImage xorRows(const QImage &source, RowBandRunner *runner, Word mask)
{
    const int width = source.width();
    return mapRows(source, runner, [width, mask](const uchar *from, uchar *to) {
        const auto *in = reinterpret_cast<const Word *>(from);
        auto *out = reinterpret_cast<Word *>(to);
        for (int x = 0; x < width; ++x)
            out[x] = in[x] ^ mask;
    });
}

QRgb invertedColor(QRgb color, QImage::InvertMode mode)
{
    // For 0x80ff0010, InvertRgb gives 0x8000ffef with alpha kept, and InvertRgba gives 0x7f00ffef.
    return color ^ (mode == QImage::InvertRgba ? 0xffffffffu : 0x00ffffffu);
}

}

namespace ImageChannels {

bool isIndexed(QImage::Format format)
{
    return format == QImage::Format_Mono || format == QImage::Format_MonoLSB || format == QImage::Format_Indexed8;
}

QImage trueColor(const QImage &image)
{
    if (!isIndexed(image.format()))
        return image;
    // For an indexed image hasAlphaChannel looks at the colour table, so a table with translucent
    // entries keeps its alpha.
    return image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
}

QImage inverted(const QImage &source, QImage::InvertMode mode, RowBandRunner *runner)
{
    if (source.isNull())
        return source;
    // Without this, InvertRgba would turn the opaque entries of a colour table, alpha 0xff, fully
    // transparent.
    if (!source.hasAlphaChannel())
        mode = QImage::InvertRgb;
    const int width = source.width();
    switch (source.format()) {
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB:
    case QImage::Format_Indexed8: {
        // Pixels are indexes into the table, so inverting the table inverts the image and the
        // indexes stay. setColorTable detaches result, which leaves the source's table alone.
        QVector<QRgb> table = source.colorTable();
        for (QRgb &color : table)
            color = invertedColor(color, mode);
        QImage result = source;
        result.setColorTable(table);
        return result;
    }
    case QImage::Format_RGB16:
    case QImage::Format_RGB666:
    case QImage::Format_RGB555:
    case QImage::Format_RGB888:
    case QImage::Format_RGB444:
    case QImage::Format_Grayscale8: {
        // Without alpha every stored bit is colour, so the toolkit flips every byte of the line.
        const int bytes = int((qint64(width) * source.depth() + 7) / 8);
        // Working on bytes makes the pixel width irrelevant: the RGB16 red 0xf800 becomes 0x07ff,
        // which is cyan.
        return mapRows(source, runner, [bytes](const uchar *from, uchar *to) {
            for (int i = 0; i < bytes; ++i)
                to[i] = from[i] ^ 0xff;
        });
    }
    case QImage::Format_RGB32:
    case QImage::Format_RGBX8888:
        // The top byte is left out of the mask so that the unused alpha stays as stored.
        return xorRows<quint32>(source, runner, 0x00ffffffu);
    case QImage::Format_ARGB32:
    case QImage::Format_RGBA8888:
        // Colour is not premultiplied here, so it can be flipped without regard to alpha.
        return xorRows<quint32>(source, runner, mode == QImage::InvertRgba ? 0xffffffffu : 0x00ffffffu);
    case QImage::Format_BGR30:
    case QImage::Format_RGB30:
        // Three 10-bit components fill the low 30 bits; the top two are not colour and are kept.
        return xorRows<quint32>(source, runner, 0x3fffffffu);
    case QImage::Format_RGBX64:
    case QImage::Format_RGBA64:
        // Red, green and blue are the three low 16-bit words, alpha the high one.
        return xorRows<quint64>(
            source, runner, mode == QImage::InvertRgba ? ~quint64(0) : quint64(0x0000ffffffffffffULL));
    default:
        // Premultiplied formats: the toolkit inverts them unpremultiplied and premultiplies again.
        return byPieces(source, runner, [mode](QImage &piece) { piece.invertPixels(mode); });
    }
}

// Exchanges red and blue and keeps green and alpha. Premultiplied formats need no special care,
// because both components were scaled by the same alpha. The result does not depend on which of
// the two is stored first, so mirrored layouts share a case.
QImage rgbSwapped(const QImage &source, RowBandRunner *runner)
{
    if (source.isNull())
        return source;
    const int width = source.width();
    switch (source.format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
    case QImage::Format_RGBX8888:
    case QImage::Format_RGBA8888:
    case QImage::Format_RGBA8888_Premultiplied:
        return mapRows(source, runner, [width](const uchar *from, uchar *to) {
            const auto *in = reinterpret_cast<const quint32 *>(from);
            auto *out = reinterpret_cast<quint32 *>(to);
            for (int x = 0; x < width; ++x) {
                const quint32 c = in[x];
                // 0x80112233 becomes 0x80332211: the low byte moves up, the third byte moves down,
                // and the last mask keeps alpha and green.
                out[x] = ((c << 16) & 0xff0000u) | ((c >> 16) & 0xffu) | (c & 0xff00ff00u);
            }
        });
    case QImage::Format_RGB16:
        return mapRows(source, runner, [width](const uchar *from, uchar *to) {
            const auto *in = reinterpret_cast<const quint16 *>(from);
            auto *out = reinterpret_cast<quint16 *>(to);
            for (int x = 0; x < width; ++x) {
                const quint16 c = in[x];
                // Red and blue both have 5 bits, so the swap loses nothing: 0xf800 becomes 0x001f.
                // The 6 green bits stay in the middle.
                out[x] = quint16(((c << 11) & 0xf800) | ((c >> 11) & 0x1f) | (c & 0x07e0));
            }
        });
    case QImage::Format_RGB888:
        return mapRows(source, runner, [width](const uchar *from, uchar *to) {
            // Pixels of three bytes do not line up with a machine word, so they are moved byte by
            // byte.
            for (int x = 0; x < width; ++x, from += 3, to += 3) {
                to[0] = from[2];
                to[1] = from[1];
                to[2] = from[0];
            }
        });
    case QImage::Format_BGR30:
    case QImage::Format_A2BGR30_Premultiplied:
    case QImage::Format_RGB30:
    case QImage::Format_A2RGB30_Premultiplied:
        return mapRows(source, runner, [width](const uchar *from, uchar *to) {
            const auto *in = reinterpret_cast<const quint32 *>(from);
            auto *out = reinterpret_cast<quint32 *>(to);
            for (int x = 0; x < width; ++x) {
                const quint32 c = in[x];
                // Swaps the 10-bit fields at bits 0 and 20, while the last mask keeps green and
                // the top two bits: 0xc00003ff becomes 0xfff00000.
                out[x] = ((c & 0x3ffu) << 20) | ((c >> 20) & 0x3ffu) | (c & 0xc00ffc00u);
            }
        });
    case QImage::Format_RGBX64:
    case QImage::Format_RGBA64:
    case QImage::Format_RGBA64_Premultiplied:
        return mapRows(source, runner, [width](const uchar *from, uchar *to) {
            const auto *in = reinterpret_cast<const quint64 *>(from);
            auto *out = reinterpret_cast<quint64 *>(to);
            for (int x = 0; x < width; ++x) {
                const quint64 c = in[x];
                // Swaps the lowest and third 16-bit words; the second, green, and the highest,
                // alpha, stay.
                out[x] = ((c & 0xffffu) << 32) | ((c >> 32) & 0xffffu) | (c & 0xffff0000ffff0000ULL);
            }
        });
    default:
        // Done in one call without the runner, so it is neither split into bands nor cancellable.
        return source.rgbSwapped();
    }
}

QImage converted(const QImage &source, QImage::Format format, RowBandRunner *runner)
{
    // RGB32 does not promise the value of its top byte, so it is forced to 0xff: 0x00123456
    // becomes 0xff123456. A null image has an invalid format and goes on to the next test.
    if (source.format() == QImage::Format_RGB32 && format == QImage::Format_ARGB32) {
        const int width = source.width();
        return mapRows(
            source, runner,
            [width](const uchar *from, uchar *to) {
                const auto *in = reinterpret_cast<const quint32 *>(from);
                auto *out = reinterpret_cast<quint32 *>(to);
                for (int x = 0; x < width; ++x)
                    out[x] = in[x] | 0xff000000u;
            },
            QImage::Format_ARGB32);
    }
    // QImage returns a shared copy when the format is already right, so no pixel work needs a
    // runner.
    if (source.isNull() || source.format() == format)
        return source.convertToFormat(format, Qt::AutoColor);
    // Mono and indexed results take their colour table from the whole image and may diffuse errors from row to
    // row: made in one piece. Every other conversion treats each pixel on its own.
    if (isIndexed(format)) {
        QImage result;
        // result is filled through the captured reference and used only if the runner reports that
        // the work was done.
        if (!orPlain(runner)->runWhole([&] { result = source.convertToFormat(format, Qt::AutoColor); }))
            return QImage();
        return result;
    }
    // Replacing the piece with its conversion leaves it in `format`, the format byPieces allocated
    // the target in.
    return byPieces(
        source, runner, [format](QImage &piece) { piece = piece.convertToFormat(format, Qt::AutoColor); }, format);
}

}
