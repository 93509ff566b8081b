#include "SelectionReference.h"

void SelectionReference::clear(QImage &image, const QRegion &region, bool outside)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (region.contains(QPoint(x, y)) != outside)
                image.setPixelColor(x, y, Qt::transparent);
}
