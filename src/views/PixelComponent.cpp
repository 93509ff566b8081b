#include "PixelComponent.h"

#include "PixelLayout.h"

#include <QImage>
#include <QRgba64>
#include <algorithm>
#include <array>
#include <climits>
#include <vector>

QStringList PixelComponent::names()
{
    return { QStringLiteral("Alpha"), QStringLiteral("Black"), QStringLiteral("Blue"), QStringLiteral("Cyan"),
        QStringLiteral("Green"), QStringLiteral("Hue"), QStringLiteral("Lightness"), QStringLiteral("Magenta"),
        QStringLiteral("Red"), QStringLiteral("Saturation"), QStringLiteral("Value"), QStringLiteral("Yellow") };
}

Qt::GlobalColor PixelComponent::barColor(int component)
{
    switch (component) {
    case Blue:
        return Qt::blue;
    case Cyan:
        return Qt::cyan;
    case Green:
        return Qt::green;
    case Magenta:
        return Qt::magenta;
    case Red:
        return Qt::red;
    case Yellow:
        return Qt::yellow;
    default:
        return Qt::darkGray;
    }
}

int PixelComponent::binCount(int component) { return component == Hue ? 360 : 256; }

int PixelComponent::binOf(const QColor &color, int component)
{
    switch (component) {
    case Alpha:
        return color.alpha();
    case Black:
        return color.black();
    case Blue:
        return color.blue();
    case Cyan:
        return color.cyan();
    case Green:
        return color.green();
    case Hue: {
        // -1 for an achromatic colour; 16-bit colours just below 360 degrees round up to 360, the same angle as 0.
        const int hue = color.hue();
        return hue < 0 || hue >= 360 ? 0 : hue;
    }
    case Magenta:
        return color.magenta();
    case Red:
        return color.red();
    case Saturation:
        return color.saturation();
    case Value:
        return color.value();
    case Yellow:
        return color.yellow();
    case Lightness:
    default:
        return color.lightness();
    }
}

double PixelComponent::valueOf(const QColor &color, int component)
{
    switch (component) {
    case Alpha:
        return color.alphaF();
    case Black:
        return color.blackF();
    case Blue:
        return color.blueF();
    case Cyan:
        return color.cyanF();
    case Green:
        return color.greenF();
    case Hue:
        return qMax(0.0, color.hueF());
    case Magenta:
        return color.magentaF();
    case Red:
        return color.redF();
    case Saturation:
        return color.saturationF();
    case Value:
        return color.valueF();
    case Yellow:
        return color.yellowF();
    case Lightness:
    default:
        return color.lightnessF();
    }
}

// ---------------------------------------------------------------- counting

namespace {

// QColor holds 16-bit components and its accessors give them as 0 to 255. The tables below are read off QColor
// itself wherever a bin depends on few enough inputs; the hue and the 16-bit colours (deep formats, and
// unpremultiplied translucent pixels) follow QColor's conversions step by step in the same double arithmetic.

using Table16 = std::array<quint8, 65536>;
using Table8x8 = std::array<quint8, 65536>;

// 16-bit component to its 0 to 255 accessor value.
const Table16 &down()
{
    static const Table16 table = [] {
        Table16 t {};
        for (int v = 0; v < 65536; ++v)
            t[size_t(v)] = quint8(QColor::fromRgba64(quint16(v), 0, 0).red());
        return t;
    }();
    return table;
}

// 8-bit colours: the bin of the colour (max, min, min) stands for every colour with that largest and smallest
// channel, since QColor's saturation and lightness depend on those two alone.
template <int Component> const Table8x8 &maxMinTable()
{
    static const Table8x8 table = [] {
        Table8x8 t {};
        for (int max = 0; max < 256; ++max)
            for (int min = 0; min <= max; ++min)
                t[size_t(max << 8 | min)] = quint8(PixelComponent::binOf(QColor(max, min, min), Component));
        return t;
    }();
    return table;
}

// 8-bit colours: cyan, magenta and yellow depend on their own channel and the largest one (black = 1 - max).
const Table8x8 &inkTable()
{
    static const Table8x8 table = [] {
        Table8x8 t {};
        for (int max = 0; max < 256; ++max)
            for (int own = 0; own <= max; ++own)
                t[size_t(max << 8 | own)] = quint8(QColor(own, max, max).cyan());
        return t;
    }();
    return table;
}

const std::array<quint8, 256> &blackTable()
{
    static const std::array<quint8, 256> table = [] {
        std::array<quint8, 256> t {};
        for (int max = 0; max < 256; ++max)
            t[size_t(max)] = quint8(QColor(max, 0, 0).black());
        return t;
    }();
    return table;
}

// The real channel value QColor's conversions start from, for an 8-bit channel.
const std::array<double, 256> &unit8()
{
    static const std::array<double, 256> table = [] {
        std::array<double, 256> t {};
        for (int v = 0; v < 256; ++v)
            t[size_t(v)] = quint16(v * 0x101) / double(USHRT_MAX);
        return t;
    }();
    return table;
}

// QColor's HSV hue in whole degrees, achromatic and 360 counted as 0. The channels are distinct multiples of
// 1 / 65535, so its fuzzy comparisons are exact ones here.
inline int hueOf(double r, double g, double b)
{
    const double max = (r > g && r > b) ? r : (g > b ? g : b);
    const double min = (r < g && r < b) ? r : (g < b ? g : b);
    const double delta = max - min;
    if (delta == 0.0)
        return 0;
    double hue;
    if (r == max)
        hue = (g - b) / delta;
    else if (g == max)
        hue = 2.0 + (b - r) / delta;
    else
        hue = 4.0 + (r - g) / delta;
    hue *= 60.0;
    if (hue < 0.0)
        hue += 360.0;
    const int degrees = qRound(hue * 100) / 100;
    return degrees >= 360 ? 0 : degrees;
}

inline double unit16(quint16 v) { return v / double(USHRT_MAX); }

// Bins of one component, for an 8-bit colour as QImage::pixel gives it (straight alpha) and for a 16-bit one.
struct AlphaBin {
    static constexpr bool readsAlpha = true;
    int of8(QRgb v) const { return int(qAlpha(v)); }
    int of16(QRgba64 c) const { return down()[c.alpha()]; }
};
struct RedBin {
    static constexpr bool readsAlpha = false;
    int of8(QRgb v) const { return qRed(v); }
    int of16(QRgba64 c) const { return down()[c.red()]; }
};
struct GreenBin {
    static constexpr bool readsAlpha = false;
    int of8(QRgb v) const { return qGreen(v); }
    int of16(QRgba64 c) const { return down()[c.green()]; }
};
struct BlueBin {
    static constexpr bool readsAlpha = false;
    int of8(QRgb v) const { return qBlue(v); }
    int of16(QRgba64 c) const { return down()[c.blue()]; }
};

inline int max3(int a, int b, int c) { return qMax(a, qMax(b, c)); }
inline int min3(int a, int b, int c) { return qMin(a, qMin(b, c)); }

struct ValueBin {
    static constexpr bool readsAlpha = false;
    const Table8x8 &table = maxMinTable<PixelComponent::Value>();
    int of8(QRgb v) const { return table[size_t(max3(qRed(v), qGreen(v), qBlue(v)) << 8)]; }
    int of16(QRgba64 c) const
    {
        const double max = unit16(quint16(max3(c.red(), c.green(), c.blue())));
        return down()[size_t(qRound(max * USHRT_MAX))];
    }
};

struct SaturationBin {
    static constexpr bool readsAlpha = false;
    const Table8x8 &table = maxMinTable<PixelComponent::Saturation>();
    int of8(QRgb v) const
    {
        const int r = qRed(v), g = qGreen(v), b = qBlue(v);
        return table[size_t(max3(r, g, b) << 8 | min3(r, g, b))];
    }
    int of16(QRgba64 c) const
    {
        const double max = unit16(quint16(max3(c.red(), c.green(), c.blue())));
        const double min = unit16(quint16(min3(c.red(), c.green(), c.blue())));
        const double delta = max - min;
        return delta == 0.0 ? 0 : down()[size_t(qRound((delta / max) * USHRT_MAX))];
    }
};

struct LightnessBin {
    static constexpr bool readsAlpha = false;
    const Table8x8 &table = maxMinTable<PixelComponent::Lightness>();
    int of8(QRgb v) const
    {
        const int r = qRed(v), g = qGreen(v), b = qBlue(v);
        return table[size_t(max3(r, g, b) << 8 | min3(r, g, b))];
    }
    int of16(QRgba64 c) const
    {
        const double max = unit16(quint16(max3(c.red(), c.green(), c.blue())));
        const double min = unit16(quint16(min3(c.red(), c.green(), c.blue())));
        const double lightness = 0.5 * (max + min);
        return down()[size_t(qRound(lightness * USHRT_MAX))];
    }
};

struct HueBin {
    static constexpr bool readsAlpha = false;
    const std::array<double, 256> &unit = unit8();
    int of8(QRgb v) const { return hueOf(unit[size_t(qRed(v))], unit[size_t(qGreen(v))], unit[size_t(qBlue(v))]); }
    int of16(QRgba64 c) const { return hueOf(unit16(c.red()), unit16(c.green()), unit16(c.blue())); }
};

// Cyan, magenta or yellow: `Shift` picks the own channel of an 8-bit colour, `Channel` the one of a 16-bit colour.
// QColor treats black on its own (the general formula would divide by zero).
template <int Shift, int Channel, int Component> struct InkBin {
    static constexpr bool readsAlpha = false;
    const Table8x8 &table = inkTable();
    int black = PixelComponent::binOf(QColor(0, 0, 0), Component);
    int of8(QRgb v) const
    {
        const int max = max3(qRed(v), qGreen(v), qBlue(v));
        return table[size_t(max << 8 | int((v >> Shift) & 0xff))];
    }
    int of16(QRgba64 c) const
    {
        if (!c.red() && !c.green() && !c.blue())
            return black;
        const quint16 channels[3] = { c.red(), c.green(), c.blue() };
        const double k = 1.0 - unit16(quint16(max3(c.red(), c.green(), c.blue())));
        const double own = 1.0 - unit16(channels[Channel]);
        return down()[size_t(qRound(((own - k) / (1.0 - k)) * USHRT_MAX))];
    }
};
using CyanBin = InkBin<16, 0, PixelComponent::Cyan>;
using MagentaBin = InkBin<8, 1, PixelComponent::Magenta>;
using YellowBin = InkBin<0, 2, PixelComponent::Yellow>;

struct BlackBin {
    static constexpr bool readsAlpha = false;
    const std::array<quint8, 256> &table = blackTable();
    int black = QColor(0, 0, 0).black();
    int of8(QRgb v) const { return table[size_t(max3(qRed(v), qGreen(v), qBlue(v)))]; }
    int of16(QRgba64 c) const
    {
        if (!c.red() && !c.green() && !c.blue())
            return black;
        const double k = 1.0 - unit16(quint16(max3(c.red(), c.green(), c.blue())));
        return down()[size_t(qRound(k * USHRT_MAX))];
    }
};

// Where QImage::pixelColor takes a format's pixels from.
enum class Source {
    Argb32, // 32-bit words as QImage::pixel returns them
    Rgb32, // the same with the alpha byte forced to 255
    Rgba8888, // bytes R, G, B, A
    Indexed, // colour table
    Converted, // what QImage::pixel returns, got by converting a band to ARGB32 premultiplied
    Rgb30, // 10-bit channels, red in the high bits
    Bgr30, // 10-bit channels, blue in the high bits
    Rgba64, // 16-bit channels
};

Source sourceOf(QImage::Format format)
{
    const PixelLayout &layout = PixelLayout::of(format);
    switch (layout.storage) {
    case PixelLayout::Word32:
        return layout.hasAlpha() ? Source::Argb32 : Source::Rgb32;
    case PixelLayout::Bytes8888:
        return Source::Rgba8888;
    case PixelLayout::MonoMsb:
    case PixelLayout::MonoLsb:
    case PixelLayout::Index8:
        return Source::Indexed;
    case PixelLayout::Word30Rgb:
        return Source::Rgb30;
    case PixelLayout::Word30Bgr:
        return Source::Bgr30;
    case PixelLayout::Words64:
        return Source::Rgba64;
    default:
        return Source::Converted;
    }
}

// Formats whose pixels QImage::pixelColor unpremultiplies.
bool isPremultiplied(QImage::Format format) { return PixelLayout::of(format).premultiplied; }

// 10-bit channels widened to 16 bits, 2-bit alpha to 16 bits, as QImage::pixelColor reads them.
inline QRgba64 widen30(quint32 v, bool redHigh)
{
    auto widen10 = [](quint32 c) { return quint16((c << 6) | (c >> 4)); };
    const quint16 high = widen10((v >> 20) & 0x3ff);
    const quint16 green = widen10((v >> 10) & 0x3ff);
    const quint16 low = widen10(v & 0x3ff);
    const quint16 alpha = quint16((v >> 30) * 0x5555);
    return redHigh ? QRgba64::fromRgba64(high, green, low, alpha) : QRgba64::fromRgba64(low, green, high, alpha);
}

// Pixels in one bin (an opaque image's alpha, flat areas) would make every increment wait for the one before:
// countArgb spreads neighbouring pixels over this many copies of the counts, added up once at the end.
constexpr int countLanes = 4;

// Counts one line of 32-bit pixels; with premultiplied pixels, the translucent ones are unpremultiplied in
// 16 bits as QImage::pixelColor does (opaque and fully transparent ones stay as they are).
template <typename Bin>
void countArgb(const QRgb *line, int width, bool premultiplied, const Bin &bin, std::vector<int> &counts)
{
    int *c = counts.data();
    if (!premultiplied) {
        const size_t lane = counts.size() / countLanes;
        int x = 0;
        for (; x + countLanes <= width; x += countLanes) {
            ++c[bin.of8(line[x])];
            ++c[lane + bin.of8(line[x + 1])];
            ++c[2 * lane + bin.of8(line[x + 2])];
            ++c[3 * lane + bin.of8(line[x + 3])];
        }
        for (; x < width; ++x)
            ++c[bin.of8(line[x])];
        return;
    }
    for (int x = 0; x < width; ++x) {
        const QRgb v = line[x];
        const uint a = qAlpha(v);
        if (a == 0 || a == 255)
            ++c[bin.of8(v)];
        else
            ++c[bin.of16(QRgba64::fromArgb32(v).unpremultiplied())];
    }
}

template <typename Bin>
void countWide(const QRgba64 *line, int width, bool premultiplied, const Bin &bin, std::vector<int> &counts)
{
    int *c = counts.data();
    for (int x = 0; x < width; ++x)
        ++c[bin.of16(premultiplied ? line[x].unpremultiplied() : line[x])];
}

// Rows per converted band: small enough to stay in cache, large enough to make the conversion call cheap.
constexpr int convertedBandRows = 16;

template <typename Bin> std::vector<int> countImage(const QImage &image, const Bin &bin, int bins)
{
    // One more bin than the component has holds nothing but keeps every table value in range; countArgb's
    // lanes follow the first.
    const size_t laneSize = size_t(qMax(bins, 256));
    std::vector<int> counts(laneSize * countLanes, 0);
    const int width = image.width();
    const int height = image.height();
    const QImage::Format format = image.format();
    const bool premultiplied = isPremultiplied(format);
    std::vector<QRgb> argb(static_cast<size_t>(width));
    std::vector<QRgba64> wide;

    switch (sourceOf(format)) {
    case Source::Argb32:
        for (int y = 0; y < height; ++y)
            countArgb(reinterpret_cast<const QRgb *>(image.constScanLine(y)), width, premultiplied, bin, counts);
        break;
    case Source::Rgb32:
        // Only the alpha reads the byte QImage::pixel forces to 255; the other bins take the words as they are.
        if (!Bin::readsAlpha) {
            for (int y = 0; y < height; ++y)
                countArgb(reinterpret_cast<const QRgb *>(image.constScanLine(y)), width, false, bin, counts);
            break;
        }
        for (int y = 0; y < height; ++y) {
            const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
            for (int x = 0; x < width; ++x)
                argb[size_t(x)] = line[x] | 0xff000000u;
            countArgb(argb.data(), width, false, bin, counts);
        }
        break;
    case Source::Rgba8888:
        for (int y = 0; y < height; ++y) {
            const uchar *line = image.constScanLine(y);
            for (int x = 0; x < width; ++x, line += 4)
                argb[size_t(x)] = qRgba(line[0], line[1], line[2], line[3]);
            countArgb(argb.data(), width, premultiplied, bin, counts);
        }
        break;
    case Source::Indexed: {
        // Indices past the colour table read as 0, as QImage::pixel gives them.
        std::array<QRgb, 256> table {};
        const QVector<QRgb> colors = image.colorTable();
        std::copy_n(colors.constBegin(), qMin(colors.size(), 256), table.begin());
        for (int y = 0; y < height; ++y) {
            const uchar *line = image.constScanLine(y);
            for (int x = 0; x < width; ++x) {
                int index;
                if (format == QImage::Format_Mono)
                    index = (line[x >> 3] >> (~x & 7)) & 1;
                else if (format == QImage::Format_MonoLSB)
                    index = (line[x >> 3] >> (x & 7)) & 1;
                else
                    index = line[x];
                argb[size_t(x)] = table[size_t(index)];
            }
            countArgb(argb.data(), width, false, bin, counts);
        }
        break;
    }
    case Source::Converted:
        for (int y = 0; y < height; y += convertedBandRows) {
            const int rows = qMin(convertedBandRows, height - y);
            const QImage band(image.constScanLine(y), width, rows, image.bytesPerLine(), format);
            const QImage converted = band.convertToFormat(QImage::Format_ARGB32_Premultiplied);
            for (int row = 0; row < rows; ++row)
                countArgb(
                    reinterpret_cast<const QRgb *>(converted.constScanLine(row)), width, premultiplied, bin, counts);
        }
        break;
    case Source::Rgb30:
    case Source::Bgr30: {
        const bool redHigh = sourceOf(format) == Source::Rgb30;
        wide.resize(size_t(width));
        for (int y = 0; y < height; ++y) {
            const auto *line = reinterpret_cast<const quint32 *>(image.constScanLine(y));
            for (int x = 0; x < width; ++x)
                wide[size_t(x)] = widen30(line[x], redHigh);
            countWide(wide.data(), width, premultiplied, bin, counts);
        }
        break;
    }
    case Source::Rgba64:
        for (int y = 0; y < height; ++y)
            countWide(reinterpret_cast<const QRgba64 *>(image.constScanLine(y)), width, premultiplied, bin, counts);
        break;
    }
    for (int lane = 1; lane < countLanes; ++lane)
        for (size_t i = 0; i < laneSize; ++i)
            counts[i] += counts[size_t(lane) * laneSize + i];
    counts.resize(size_t(bins));
    return counts;
}

}

QVector<int> PixelComponent::counts(const QImage &image, int component)
{
    const int bins = binCount(component);
    std::vector<int> counted;
    if (image.isNull()) {
        counted.assign(size_t(bins), 0);
    } else {
        switch (component) {
        case Alpha:
            counted = countImage(image, AlphaBin(), bins);
            break;
        case Black:
            counted = countImage(image, BlackBin(), bins);
            break;
        case Blue:
            counted = countImage(image, BlueBin(), bins);
            break;
        case Cyan:
            counted = countImage(image, CyanBin(), bins);
            break;
        case Green:
            counted = countImage(image, GreenBin(), bins);
            break;
        case Hue:
            counted = countImage(image, HueBin(), bins);
            break;
        case Magenta:
            counted = countImage(image, MagentaBin(), bins);
            break;
        case Red:
            counted = countImage(image, RedBin(), bins);
            break;
        case Saturation:
            counted = countImage(image, SaturationBin(), bins);
            break;
        case Value:
            counted = countImage(image, ValueBin(), bins);
            break;
        case Yellow:
            counted = countImage(image, YellowBin(), bins);
            break;
        case Lightness:
        default:
            counted = countImage(image, LightnessBin(), bins);
            break;
        }
    }
    return QVector<int>(counted.begin(), counted.end());
}
