#include "HistogramReference.h"

namespace {

struct Component {
    const char *name;
    int (QColor::*bin)() const;
};

// The component table in its alphabetical order, each with the QColor accessor of its name.
const Component components[] = { { "Alpha", &QColor::alpha }, { "Black", &QColor::black }, { "Blue", &QColor::blue },
    { "Cyan", &QColor::cyan }, { "Green", &QColor::green }, { "Hue", &QColor::hue },
    { "Lightness", &QColor::lightness }, { "Magenta", &QColor::magenta }, { "Red", &QColor::red },
    { "Saturation", &QColor::saturation }, { "Value", &QColor::value }, { "Yellow", &QColor::yellow } };
constexpr int lightness = 6;
constexpr int componentCount = int(sizeof(components) / sizeof(components[0]));

}

QVector<int> HistogramReference::counts(const QImage &image, int component)
{
    const Component &chosen = components[component >= 0 && component < componentCount ? component : lightness];
    const bool hue = qstrcmp(chosen.name, "Hue") == 0;
    QVector<int> counts(hue ? 360 : 256, 0);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            int bin = (image.pixelColor(x, y).*chosen.bin)();
            // No hue (-1, a grey) and a hue rounded up to 360 degrees both count as 0 degrees.
            if (hue && (bin < 0 || bin == 360))
                bin = 0;
            ++counts[bin];
        }
    }
    return counts;
}
