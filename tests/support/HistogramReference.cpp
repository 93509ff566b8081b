#include "HistogramReference.h"

#include "PixelComponent.h"

QVector<int> HistogramReference::counts(const QImage &image, int component)
{
    QVector<int> counts(PixelComponent::binCount(component), 0);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ++counts[PixelComponent::binOf(image.pixelColor(x, y), component)];
    return counts;
}
