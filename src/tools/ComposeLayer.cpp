#include "ComposeLayer.h"

#include <QPainter>
#include <QRegion>
#include <QVector>

namespace ComposeLayer {

namespace {
    // Row runs of pixels with some alpha, within `area` (which lies inside the layer).
    QVector<QRect> coveredRuns(const QImage &layer, const QRect &area)
    {
        QVector<QRect> runs;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            const auto *line = reinterpret_cast<const QRgb *>(layer.constScanLine(y));
            int x = area.left();
            while (x <= area.right()) {
                while (x <= area.right() && qAlpha(line[x]) == 0)
                    ++x;
                const int first = x;
                while (x <= area.right() && qAlpha(line[x]) != 0)
                    ++x;
                if (x > first)
                    runs.append(QRect(first, y, x - first, 1));
            }
        }
        return runs;
    }
}

void over(QImage &image, const QImage &layer, const QRect &area)
{
    const QRect bounds = area.intersected(layer.rect()).intersected(image.rect());
    if (bounds.isEmpty())
        return;
    // Alpha is read from 32-bit pixels; a layer in another format is read through a converted copy of the area.
    const bool direct
        = layer.format() == QImage::Format_ARGB32 || layer.format() == QImage::Format_ARGB32_Premultiplied;
    // Read in place: a copy of a layer that a tool's painter is still open on would be a full deep copy.
    const QImage converted = direct ? QImage() : layer.copy(bounds).convertToFormat(QImage::Format_ARGB32);
    if (!direct && converted.isNull())
        return;
    const QImage &source = direct ? layer : converted;
    const QPoint offset = direct ? QPoint(0, 0) : bounds.topLeft();
    const QVector<QRect> runs = coveredRuns(source, bounds.translated(-offset));
    if (runs.isEmpty())
        return;
    // Painting needs the image's own pixels; without memory for them it turns null, which a caller refuses.
    if (!image.bits())
        return;
    QRegion covered;
    covered.setRects(runs.constData(), runs.size());
    QPainter painter(&image);
    painter.setClipRegion(covered.translated(offset));
    painter.drawImage(bounds.topLeft(), source, bounds.translated(-offset));
}

QImage::Format paintableFormat(const QImage &image)
{
    switch (image.format()) {
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB:
    case QImage::Format_Indexed8:
        return image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32;
    default:
        return image.format();
    }
}

}
