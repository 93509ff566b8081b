#include "ScreenTiles.h"

#include "ColorProfile.h"

#include <algorithm>
#include <cstring>

void ScreenTiles::clear()
{
    m_tiles.clear();
    m_order.clear();
    m_key = 0;
}

const QImage &ScreenTiles::tile(const QImage &image, int column, int row)
{
    const quint64 key = (quint64(quint32(row)) << 32) | quint32(column);
    const auto found = m_tiles.constFind(key);
    if (found != m_tiles.constEnd()) {
        m_order.remove(key);
        m_order.push_front(key);
        return found.value();
    }
    if (int(m_tiles.size()) >= kept) {
        m_tiles.remove(m_order.back());
        m_order.pop_back();
    }
    const QRect area = QRect(column * side, row * side, side, side).intersected(image.rect());
    m_order.push_front(key);
    return m_tiles.insert(key, ColorProfile::toScreen(image.copy(area), m_space)).value();
}

QImage ScreenTiles::converted(const QImage &image, const QColorSpace &space, const QRect &rect)
{
    const QRect wanted = rect.intersected(image.rect());
    if (wanted.isEmpty())
        return QImage();
    // Any change of the pixels gives the image another key.
    if (image.cacheKey() != m_key || space != m_space) {
        clear();
        m_key = image.cacheKey();
        m_space = space;
    }
    const QImage::Format format = image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    QImage result(wanted.size(), format);
    if (result.isNull())
        return result;
    for (int row = wanted.top() / side; row <= wanted.bottom() / side; ++row) {
        for (int column = wanted.left() / side; column <= wanted.right() / side; ++column) {
            const QImage &pixels = tile(image, column, row);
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
