#pragma once

#include <QColorSpace>
#include <QHash>
#include <QImage>
#include <QRect>
#include <list>

/// The pixels of an image in another colour space than the screen's, converted for an sRGB screen tile by
/// tile, each tile once while the image and the view stay as they are: repaints of the same area (scrolling
/// back, tool previews over the image) convert nothing again. Holds at most a few megabytes, the tiles used
/// last. Tiles are either of image pixels (shown at 100 % or enlarged) or of a reduced view's device pixels.
class ScreenTiles {
public:
    /// The pixels of `image` (in `space`) within `rect`, converted as ColorProfile::toScreen converts them.
    QImage converted(const QImage &image, const QColorSpace &space, const QRect &rect);
    /// What ScaledView::sample writes into `buffer` and returns for these arguments, with the written pixels
    /// converted as ColorProfile::toScreen converts them: ARGB32 premultiplied, or RGB32 without alpha.
    /// `image` is in `space`.
    QRect sampled(const QImage &image, const QColorSpace &space, const QRect &imageArea, const QSize &imageSize,
        const QSize &widgetSize, const QRect &exposed, QImage &buffer);
    void clear();

    /// Tile side in pixels, and how many tiles are kept.
    static constexpr int side = 128;
    static constexpr int kept = 256;

private:
    struct Tile {
        QImage pixels;
        /// The part of the tile's rectangle that shows the image (reduced views only).
        QRect drawn;
    };
    /// What the kept tiles were made from; any change starts again.
    struct Source {
        qint64 key = 0;
        QColorSpace space;
        QRect imageArea;
        QSize imageSize;
        QSize widgetSize;
        bool operator==(const Source &other) const;
    };
    void follow(const Source &source);
    /// The kept tile at (column, row), or null; a found tile becomes the one used last.
    const Tile *find(quint64 key);
    const Tile &keep(quint64 key, Tile tile);
    static quint64 keyOf(int column, int row) { return (quint64(quint32(row)) << 32) | quint32(column); }

    Source m_source;
    QHash<quint64, Tile> m_tiles;
    /// Tile keys, the one used last at the front.
    std::list<quint64> m_order;
};
