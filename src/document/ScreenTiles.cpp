/*
 * Caches colour-converted pixels in square tiles and puts requested areas together from them. Both
 * entry points first call follow, which drops the tiles if the image, colour space or view
 * differs, then look tiles up by grid position and convert those not held. One cache serves both
 * kinds of request, and since converted leaves the view fields of its source unset, switching
 * between the two starts afresh. The hash holds the tiles and the list their order of use, so the
 * two must always hold the same keys.
 */
#include "ScreenTiles.h"

#include "ColorProfile.h"
#include "RowBands.h"
#include "ScaledView.h"

#include <QColorTransform>

#include <algorithm>
#include <cstring>
#include <vector>

bool ScreenTiles::Source::operator==(const Source &other) const
{
    return key == other.key && space == other.space && imageArea == other.imageArea && imageSize == other.imageSize
        && widgetSize == other.widgetSize;
}

void ScreenTiles::clear()
{
    m_tiles.clear();
    m_order.clear();
    m_source = Source();
}

// Must run before any lookup: a tile's key is only its grid position and says nothing of the image
// it came from.
void ScreenTiles::follow(const Source &source)
{
    // Any change of the pixels gives the image another key.
    if (source == m_source)
        return;
    clear();
    m_source = source;
}

// The pointer is good only until the hash next changes, so use it before calling keep or clear.
// The search through the list is linear, over at most 256 keys.
const ScreenTiles::Tile *ScreenTiles::find(quint64 key)
{
    const auto found = m_tiles.constFind(key);
    if (found == m_tiles.constEnd())
        return nullptr;
    m_order.remove(key);
    m_order.push_front(key);
    return &found.value();
}

// The key must not be held yet, or it would stand in the list twice and a later eviction would
// leave the list and the hash apart. When full, the tile unused for longest goes first.
const ScreenTiles::Tile &ScreenTiles::keep(quint64 key, Tile tile)
{
    if (int(m_tiles.size()) >= kept) {
        m_tiles.remove(m_order.back());
        m_order.pop_back();
    }
    m_order.push_front(key);
    return m_tiles.insert(key, std::move(tile)).value();
}

QImage ScreenTiles::converted(const QImage &image, const QColorSpace &space, const QRect &rect)
{
    const QRect wanted = rect.intersected(image.rect());
    if (wanted.isEmpty())
        return QImage();
    Source source;
    source.key = image.cacheKey();
    source.space = space;
    follow(source);
    const QImage::Format format = image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    QImage result(wanted.size(), format);
    if (result.isNull())
        return result;
    // Clipping to the image keeps the coordinates from going negative, so the division rounds down
    // to the right tile. Columns 100 to 299 of the image touch tiles 0 to 2.
    for (int row = wanted.top() / side; row <= wanted.bottom() / side; ++row) {
        for (int column = wanted.left() / side; column <= wanted.right() / side; ++column) {
            const quint64 key = keyOf(column, row);
            const Tile *found = find(key);
            if (!found) {
                // Tiles at the right and bottom edges are cut short: in an image 300 pixels wide,
                // tile 2 holds the 44 columns from 256 to 299.
                const QRect area = QRect(column * side, row * side, side, side).intersected(image.rect());
                found = &keep(key, { ColorProfile::toScreen(image.copy(area), space), area });
            }
            // Copied out before the next tile is looked up, so a rectangle of more than 256 tiles
            // still comes out whole even though its first tiles are evicted on the way.
            const QImage &pixels = found->pixels;
            const QRect tileArea(column * side, row * side, pixels.width(), pixels.height());
            const QRect part = tileArea.intersected(wanted);
            for (int y = part.top(); y <= part.bottom(); ++y) {
                const uchar *from = pixels.constScanLine(y - tileArea.top()) + (part.left() - tileArea.left()) * 4;
                uchar *to = result.scanLine(y - wanted.top()) + (part.left() - wanted.left()) * 4;
                std::memcpy(to, from, size_t(part.width()) * 4);
            }
        }
    }
    return result;
}

QRect ScreenTiles::sampled(const QImage &image, const QColorSpace &space, const QRect &imageArea,
    const QSize &imageSize, const QSize &widgetSize, const QRect &exposed, QImage &buffer)
{
    // Here the grid lies over the widget's pixels, not the image's, and clipping keeps its indices
    // from going negative.
    const QRect wanted = exposed.intersected(QRect(QPoint(0, 0), widgetSize));
    if (wanted.isEmpty() || image.isNull())
        return QRect();
    follow({ image.cacheKey(), space, imageArea, imageSize, widgetSize });
    const QImage::Format format = image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;

    const int firstRow = wanted.top() / side, lastRow = wanted.bottom() / side;
    const int firstColumn = wanted.left() / side, lastColumn = wanted.right() / side;
    // Counts tiles touched, not area: 2048 by 2048 pixels aligned to the grid are 16 * 16 = 256
    // tiles and go through the cache, but shifted by 64 pixels each way they touch 17 * 17 = 289
    // and do not.
    if ((lastRow - firstRow + 1) * (lastColumn - firstColumn + 1) > kept) {
        // More than the tiles kept (a very large screen): converted as sampled, kept nowhere.
        const QRect drawn = ScaledView::sample(image, imageArea, imageSize, widgetSize, wanted, buffer);
        if (!drawn.isEmpty())
            buffer = ColorProfile::toScreen(buffer.copy(QRect(QPoint(0, 0), drawn.size())), space);
        return drawn;
    }
    // Tiles not kept are sampled here and converted together below, on every processor.
    struct Missing {
        quint64 key;
        Tile tile;
    };
    std::vector<Missing> missing;
    for (int row = firstRow; row <= lastRow; ++row) {
        for (int column = firstColumn; column <= lastColumn; ++column) {
            const quint64 key = keyOf(column, row);
            if (m_tiles.contains(key))
                continue;
            // The whole tile is sampled even if only a corner of it is exposed, so that a later
            // repaint of the rest can use it.
            Tile tile;
            tile.drawn = ScaledView::sample(
                image, imageArea, imageSize, widgetSize, QRect(column * side, row * side, side, side), tile.pixels);
            // As toScreen takes them: premultiplied where they have alpha.
            if (!tile.drawn.isEmpty())
                tile.pixels = tile.pixels.copy(QRect(QPoint(0, 0), tile.drawn.size())).convertToFormat(format);
            else
                tile.pixels = QImage();
            // A tile the image does not reach is kept as well, with null pixels, so that it is not
            // sampled again.
            missing.push_back({ key, std::move(tile) });
        }
    }
    if (!missing.empty()) {
        // Made here, so that the bands only read it.
        const QColorTransform transform = space.transformationToColorSpace(QColorSpace(QColorSpace::SRgb));
        // Each band changes only the tiles in its own range; the hash and the list are touched on
        // the calling thread alone.
        RowBands::run(int(missing.size()), [&](const RowBand &band) {
            for (int i = band.first; i < band.end; ++i) {
                if (!missing[size_t(i)].tile.pixels.isNull())
                    missing[size_t(i)].tile.pixels.applyColorTransform(transform);
            }
        });
        for (Missing &m : missing)
            keep(m.key, std::move(m.tile));
    }

    QRect drawn;
    // These pointers stay good through the copying below, since find reorders the list but leaves
    // the hash alone.
    std::vector<const Tile *> tiles;
    for (int row = firstRow; row <= lastRow; ++row) {
        for (int column = firstColumn; column <= lastColumn; ++column) {
            const Tile *tile = find(keyOf(column, row));
            if (tile && !tile->drawn.isEmpty())
                drawn |= tile->drawn.intersected(wanted);
            tiles.push_back(tile);
        }
    }
    if (drawn.isEmpty())
        return QRect();
    // The buffer only grows here, so repaints of varying size seldom allocate: 800 by 300 asked to
    // hold 600 by 400 becomes 800 by 400. Only the top left part, as large as the returned
    // rectangle, is then valid.
    if (buffer.format() != format || buffer.width() < drawn.width() || buffer.height() < drawn.height()) {
        buffer = QImage(drawn.size().expandedTo(buffer.size()), format);
        if (buffer.isNull())
            return QRect();
    }
    for (const Tile *tile : tiles) {
        if (!tile)
            continue;
        const QRect part = tile->drawn.intersected(drawn);
        for (int y = part.top(); y <= part.bottom(); ++y) {
            const uchar *from
                = tile->pixels.constScanLine(y - tile->drawn.top()) + (part.left() - tile->drawn.left()) * 4;
            uchar *to = buffer.scanLine(y - drawn.top()) + (part.left() - drawn.left()) * 4;
            std::memcpy(to, from, size_t(part.width()) * 4);
        }
    }
    return drawn;
}
