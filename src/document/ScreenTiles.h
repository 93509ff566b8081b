#pragma once

#include <QColorSpace>
#include <QHash>
#include <QImage>
#include <QRect>
#include <list>

/// The pixels of an image in another colour space than the screen's, converted for an sRGB screen tile by
/// tile, each tile once while the image stays as it is: repaints of the same area (scrolling back, tool
/// previews over the image) convert nothing again. Holds at most a few megabytes, the tiles used last.
class ScreenTiles {
public:
    /// The pixels of `image` (in `space`) within `rect`, converted as ColorProfile::toScreen converts them.
    QImage converted(const QImage &image, const QColorSpace &space, const QRect &rect);
    void clear();

    /// Tile side in pixels, and how many tiles are kept.
    static constexpr int side = 128;
    static constexpr int kept = 256;

private:
    const QImage &tile(const QImage &image, int column, int row);

    qint64 m_key = 0;
    QColorSpace m_space;
    QHash<quint64, QImage> m_tiles;
    /// Tile keys, the one used last at the front.
    std::list<quint64> m_order;
};
