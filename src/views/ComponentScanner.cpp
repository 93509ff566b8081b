/*
 * Turns image rows into 16-bit integers for one colour component. quantumOf holds the arithmetic
 * for a single colour, and readRow takes one of two paths: rows from a reader that is not
 * eight-bit go through quantumOf pixel by pixel, while eight-bit rows use scaled channels, lookup
 * tables or, for the hue, the formula itself. The tables are filled by quantumOf, so a change to
 * its formulas reaches them too. They are built once and shared by all scanners.
 */
#include "ComponentScanner.h"

#include "PixelComponent.h"

#include <QtGlobal>
#include <algorithm>
#include <climits>
#include <vector>

namespace {

// The arithmetic below is QColor's own conversion from its 16-bit RGB to HSV, HSL and CMYK, step for step in
// double precision, so that every quantum is the integer QColor stores.

inline double unit(quint16 channel) { return channel / double(USHRT_MAX); }

// On a tie for the largest value the strict comparisons fall through to b or c, which then holds
// that same value.
inline double max3(double a, double b, double c) { return (a > b && a > c) ? a : (b > c ? b : c); }
inline double min3(double a, double b, double c) { return (a < b && a < c) ? a : (b < c ? b : c); }

// Gives the hue in hundredths of a degree. The largest channel picks the sector and the other two
// the offset in it: pure blue gives 4.0 + 0, hence 240 degrees and 24000. Magenta (1, 0, 1) takes
// the red branch with -1, hence -60 degrees, which wraps to 300 and gives 30000.
quint16 hueQuantum(double r, double g, double b)
{
    const double max = max3(r, g, b);
    const double min = min3(r, g, b);
    const double delta = max - min;
    // Greys have no hue, and delta is the divisor below.
    if (qFuzzyIsNull(delta))
        return 0;
    double hue = 0;
    if (qFuzzyCompare(r, max))
        hue = (g - b) / delta;
    else if (qFuzzyCompare(g, max))
        hue = 2.0 + (b - r) / delta;
    else if (qFuzzyCompare(b, max))
        hue = 4.0 + (r - g) / delta;
    hue *= 60.0;
    if (hue < 0.0)
        hue += 360.0;
    return quint16(qRound(hue * 100));
}

// Black is the smallest of the three inks, and each ink is what remains of it after black,
// rescaled by 1 - k. For red 32896 with green and blue 0, k is about 0.498: black gives 32639,
// cyan 0 and magenta 65535.
quint16 cmykQuantum(quint16 red, quint16 green, quint16 blue, int component)
{
    // For pure black k would be 1 and the divisor 1 - k zero, so its result is fixed here: full
    // black, no ink.
    if (!red && !green && !blue)
        return component == PixelComponent::Black ? quint16(USHRT_MAX) : 0;
    double c = 1.0 - unit(red);
    double m = 1.0 - unit(green);
    double y = 1.0 - unit(blue);
    const double k = qMin(c, qMin(m, y));
    switch (component) {
    case PixelComponent::Black:
        return quint16(qRound(k * USHRT_MAX));
    case PixelComponent::Cyan:
        return quint16(qRound((c - k) / (1.0 - k) * USHRT_MAX));
    case PixelComponent::Magenta:
        return quint16(qRound((m - k) / (1.0 - k) * USHRT_MAX));
    default:
        return quint16(qRound((y - k) / (1.0 - k) * USHRT_MAX));
    }
}

// Components of 8-bit colours that depend on one or two channel values are looked up; QColor's expansion
// c * 257 turns them into 16-bit colours first, so a table entry is exactly quantumOf of that colour.
struct EightBitTables {
    quint16 value[256];
    quint16 black[256];
    // In the three two-index tables only the half where the smaller or own channel does not exceed
    // max is filled. The rest stays 0 and is not read, since readRow takes both indices from the
    // same pixel.
    std::vector<quint16> lightness; // [max * 256 + min]
    std::vector<quint16> saturation; // [max * 256 + min]
    std::vector<quint16> cmy; // [channel * 256 + max], channel <= max
    double unit8[256];

    EightBitTables()
        : lightness(65536)
        , saturation(65536)
        , cmy(65536)
    {
        for (int m = 0; m < 256; ++m) {
            // Value and black depend on the largest channel alone, so a colour with only red set
            // stands for every colour whose maximum is m.
            const QRgba64 grey = QRgba64::fromArgb32(qRgb(m, 0, 0));
            value[m] = ComponentScanner::quantumOf(grey, PixelComponent::Value);
            black[m] = ComponentScanner::quantumOf(grey, PixelComponent::Black);
            unit8[m] = unit(quint16(m * 257));
            for (int n = 0; n <= m; ++n) {
                const QRgba64 pair = QRgba64::fromArgb32(qRgb(m, n, n));
                lightness[m * 256 + n] = ComponentScanner::quantumOf(pair, PixelComponent::Lightness);
                saturation[m * 256 + n] = ComponentScanner::quantumOf(pair, PixelComponent::Saturation);
                // Here n is the channel's own value and m the largest one. Cyan is computed from
                // red exactly as magenta is from green and yellow from blue, so one table serves
                // all three.
                cmy[n * 256 + m]
                    = ComponentScanner::quantumOf(QRgba64::fromArgb32(qRgb(n, m, 0)), PixelComponent::Cyan);
            }
        }
    }

    static const EightBitTables &instance()
    {
        // Built on the first call; C++ guarantees that concurrent first calls still construct it
        // once.
        static const EightBitTables tables;
        return tables;
    }
};

// Taking the functor as a template parameter lets readRow choose the component once per row
// instead of once per pixel.
template <typename Quantum> void mapRow(const QRgb *in, int width, quint16 *out, Quantum quantum)
{
    for (int x = 0; x < width; ++x)
        out[x] = quantum(in[x]);
}

}

// The image is held by reference and must outlive the scanner. m_divisor is computed from
// m_component, so m_component has to stay declared before it.
ComponentScanner::ComponentScanner(const QImage &image, int component)
    : m_image(image)
    , m_component(normalized(component))
    , m_divisor(divisor(m_component))
    , m_reader(image)
{
}

int ComponentScanner::normalized(int component)
{
    return component >= 0 && component < PixelComponent::count ? component : int(PixelComponent::Lightness);
}

// The hue counts hundredths of a degree, so 270 degrees is 27000 and reads as 27000 / 36000 =
// 0.75.
int ComponentScanner::divisor(int component) { return normalized(component) == PixelComponent::Hue ? 36000 : 65535; }

quint16 ComponentScanner::quantumOf(QRgba64 color, int component)
{
    switch (normalized(component)) {
    case PixelComponent::Alpha:
        return color.alpha();
    case PixelComponent::Red:
        return color.red();
    case PixelComponent::Green:
        return color.green();
    case PixelComponent::Blue:
        return color.blue();
    case PixelComponent::Black:
    case PixelComponent::Cyan:
    case PixelComponent::Magenta:
    case PixelComponent::Yellow:
        return cmykQuantum(color.red(), color.green(), color.blue(), normalized(component));
    case PixelComponent::Hue:
        return hueQuantum(unit(color.red()), unit(color.green()), unit(color.blue()));
    default:
        break;
    }
    const double r = unit(color.red());
    const double g = unit(color.green());
    const double b = unit(color.blue());
    const double max = max3(r, g, b);
    const double min = min3(r, g, b);
    switch (normalized(component)) {
    case PixelComponent::Value:
        return quint16(qRound(max * USHRT_MAX));
    case PixelComponent::Saturation: {
        const double delta = max - min;
        // The test also covers black, where max is 0 and could not be divided by.
        return qFuzzyIsNull(delta) ? 0 : quint16(qRound((delta / max) * USHRT_MAX));
    }
    default:
        return quint16(qRound(0.5 * (max + min) * USHRT_MAX));
    }
}

// The buffer must have room for one entry per pixel of the image's width.
void ComponentScanner::readRow(int y, quint16 *quanta)
{
    const int width = m_image.width();
    if (!m_reader.isEightBit()) {
        const QRgba64 *in = m_reader.rgba64Row(y);
        for (int x = 0; x < width; ++x)
            quanta[x] = quantumOf(in[x], m_component);
        return;
    }
    const QRgb *in = m_reader.rgbRow(y);
    const EightBitTables &t = EightBitTables::instance();
    auto maxOf = [](QRgb p) { return qMax(qRed(p), qMax(qGreen(p), qBlue(p))); };
    auto minOf = [](QRgb p) { return qMin(qRed(p), qMin(qGreen(p), qBlue(p))); };
    switch (m_component) {
    case PixelComponent::Alpha:
        return mapRow(in, width, quanta, [](QRgb p) { return quint16(qAlpha(p) * 257); });
    case PixelComponent::Red:
        return mapRow(in, width, quanta, [](QRgb p) { return quint16(qRed(p) * 257); });
    case PixelComponent::Green:
        return mapRow(in, width, quanta, [](QRgb p) { return quint16(qGreen(p) * 257); });
    case PixelComponent::Blue:
        return mapRow(in, width, quanta, [](QRgb p) { return quint16(qBlue(p) * 257); });
    case PixelComponent::Value:
        return mapRow(in, width, quanta, [&](QRgb p) { return t.value[maxOf(p)]; });
    case PixelComponent::Black:
        return mapRow(in, width, quanta, [&](QRgb p) { return t.black[maxOf(p)]; });
    case PixelComponent::Saturation:
        // A pixel (200, 50, 50) has maximum 200 and minimum 50 and reads entry 200 * 256 + 50 =
        // 51250.
        return mapRow(in, width, quanta, [&](QRgb p) { return t.saturation[maxOf(p) * 256 + minOf(p)]; });
    case PixelComponent::Cyan:
        return mapRow(in, width, quanta, [&](QRgb p) { return t.cmy[qRed(p) * 256 + maxOf(p)]; });
    case PixelComponent::Magenta:
        return mapRow(in, width, quanta, [&](QRgb p) { return t.cmy[qGreen(p) * 256 + maxOf(p)]; });
    case PixelComponent::Yellow:
        return mapRow(in, width, quanta, [&](QRgb p) { return t.cmy[qBlue(p) * 256 + maxOf(p)]; });
    case PixelComponent::Hue:
        return mapRow(in, width, quanta, [&](QRgb p) {
            // The mask drops the alpha byte, so black of any opacity gives 0 at once, the same
            // result hueQuantum returns for it.
            return (p & 0xffffff) ? hueQuantum(t.unit8[qRed(p)], t.unit8[qGreen(p)], t.unit8[qBlue(p)]) : quint16(0);
        });
    default:
        return mapRow(in, width, quanta, [&](QRgb p) { return t.lightness[maxOf(p) * 256 + minOf(p)]; });
    }
}
