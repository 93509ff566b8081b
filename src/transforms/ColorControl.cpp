#include "ColorControl.h"

#include "PixelRows.h"
#include "RowBandProgress.h"

#include <climits>

namespace {

constexpr int hueSteps = 36000; // QColor keeps hue in hundredths of a degree
constexpr int achromatic = hueSteps + 1; // table index of QColor's undefined hue (-1)

// A 16-bit component v as QColor's floating-point getters read it is v / 65535.0; the quotients are looked
// up here, since a division costs more than reading its result.
struct Quotients {
    double unit[65536];
    double hsvHue[hueSteps + 1]; // sixths of the circle, 360 degrees as 0
    double hslHue[hueSteps + 1]; // fractions of the circle, 360 degrees as 0
    Quotients()
    {
        for (int v = 0; v < 65536; ++v)
            unit[v] = v / double(USHRT_MAX);
        for (int h = 0; h <= hueSteps; ++h) {
            hsvHue[h] = h == hueSteps ? 0 : h / 6000.0;
            hslHue[h] = h == hueSteps ? 0 : h / 36000.0;
        }
    }
};

const Quotients &quotients()
{
    static const Quotients table;
    return table;
}
// A fraction as QColor's floating-point setters store it, qRound(v * 65535); every value rounded here is at
// least 0, where qRound is int(d + 0.5).
inline int store16(double v) { return int(v * USHRT_MAX + 0.5); }

inline double clamp01(double v) { return v < 0.0 ? 0.0 : (v > 1.0 ? 1.0 : v); }

// Fills in place, so that a control kept by a preview reuses its memory; a table already made for this offset
// is kept, since a slider moves one offset at a time.
void fillComponentTable(std::vector<quint16> &table, double &madeFor, double offset)
{
    if (table.size() == 65536 && madeFor == offset)
        return;
    madeFor = offset;
    const double *units = quotients().unit;
    table.resize(65536);
    for (int v = 0; v < 65536; ++v)
        table[size_t(v)] = quint16(store16(clamp01(units[v] + offset)));
}

void fillHueTable(std::vector<quint16> &table, double &madeFor, double offset)
{
    if (table.size() == achromatic + 1 && madeFor == offset)
        return;
    madeFor = offset;
    table.resize(achromatic + 1);
    for (int h = 0; h <= hueSteps; ++h)
        table[size_t(h)] = quint16(qRound(clamp01(h / double(hueSteps) + offset) * hueSteps));
    table[achromatic] = quint16(qRound(clamp01(-1.0 + offset) * hueSteps));
}

// The conversions below repeat QColor's arithmetic step by step in double precision, so they round alike.
// Two of its tests are written on the integers: a difference of the doubles is at least 1/65535 when the
// components differ, so its fuzzy zero and fuzzy equality tests are exact comparisons here.

// Hue of QColor::toHsv for a chromatic colour, in hundredths of a degree. The branch taken by QColor is chosen
// by selecting operands, which the compiler turns into conditional moves; for red, adding 0.0 to the quotient
// changes no bits that matter (at most -0.0 into 0.0, which rounds alike).
inline int hueOf(int R, int G, int max, double r, double g, double b, double delta)
{
    const bool redMax = R == max;
    const bool greenMax = !redMax && G == max;
    const double x = redMax ? g : (greenMax ? b : r);
    const double y = redMax ? b : (greenMax ? r : g);
    const double base = redMax ? 0.0 : (greenMax ? 2.0 : 4.0);
    double hue = base + (x - y) / delta;
    hue *= 60.0;
    hue += hue < 0.0 ? 360.0 : 0.0;
    return int(hue * 100 + 0.5); // qRound of a value at least 0
}

struct Components {
    int hue; // index into the hue table
    int saturation;
    int third; // value or lightness
};

inline Components toHsv(const double *units, int R, int G, int B)
{
    const int maxI = qMax(R, qMax(G, B));
    const int minI = qMin(R, qMin(G, B));
    const double r = units[R], g = units[G], b = units[B];
    const double max = units[maxI], min = units[minI];
    const double delta = max - min;
    if (maxI == minI)
        return { achromatic, 0, store16(max) };
    return { hueOf(R, G, maxI, r, g, b, delta), store16(delta / max), store16(max) };
}

inline Components toHsl(const double *units, int R, int G, int B)
{
    const int maxI = qMax(R, qMax(G, B));
    const int minI = qMin(R, qMin(G, B));
    const double r = units[R], g = units[G], b = units[B];
    const double max = units[maxI], min = units[minI];
    const double delta = max - min;
    const double delta2 = max + min;
    const double lightness = 0.5 * delta2;
    if (maxI == minI)
        return { achromatic, 0, store16(lightness) };
    const int saturation = lightness < 0.5 ? store16(delta / delta2) : store16(delta / (2.0 - delta2));
    return { hueOf(R, G, maxI, r, g, b, delta), saturation, store16(lightness) };
}

// QColor::toRgb from HSV components. Both of QColor's intermediate values q and t are computed and the
// sector picks the components, instead of a jump per sector.
inline void hsvToRgb(const Quotients &quotients, int H, int S, int V, int *out)
{
    if (S == 0) {
        out[0] = out[1] = out[2] = V;
        return;
    }
    const double h = quotients.hsvHue[H];
    const double s = quotients.unit[S];
    const double v = quotients.unit[V];
    const int i = int(h);
    const double f = h - i;
    const double p = v * (1.0 - s);
    const double q = v * (1.0 - (s * f));
    const double t = v * (1.0 - (s * (1.0 - f)));
    // Per sector, the red, green and blue picks among v, p, q, t.
    static const unsigned char picks[6][3]
        = { { 0, 3, 1 }, { 2, 0, 1 }, { 1, 0, 3 }, { 1, 2, 0 }, { 3, 1, 0 }, { 0, 1, 2 } };
    const int values[4] = { store16(v), store16(p), store16(q), store16(t) };
    const unsigned char *pick = picks[i];
    out[0] = values[pick[0]];
    out[1] = values[pick[1]];
    out[2] = values[pick[2]];
}

// QColor::toRgb from HSL moves the hue by a third for red and blue, wraps it into 0 to 1 (t) and takes one of
// four pieces of t: rising, the second value, falling, the first value. Piece and factor depend on the hue
// alone, so they are looked up by hue index, computed as QColor computes them; the factor is t * 6 rising and
// 2/3 - t falling.
struct HslPieces {
    enum Piece : uchar { Rising, Second, Falling, First };
    double factor[hueSteps + 1][3];
    uchar piece[hueSteps + 1][3];
    HslPieces()
    {
        const Quotients &q = quotients();
        for (int H = 0; H <= hueSteps; ++H) {
            const double h = q.hslHue[H];
            const double temp3[3] = { h + (1.0 / 3.0), h, h - (1.0 / 3.0) };
            for (int i = 0; i != 3; ++i) {
                double t = temp3[i];
                t = t < 0.0 ? t + 1.0 : (t > 1.0 ? t - 1.0 : t);
                const double sixtemp3 = t * 6.0;
                const Piece p
                    = sixtemp3 < 1.0 ? Rising : ((t * 2.0) < 1.0 ? Second : ((t * 3.0) < 2.0 ? Falling : First));
                piece[H][i] = p;
                factor[H][i] = p == Rising ? sixtemp3 : (p == Falling ? 2.0 / 3.0 - t : 0.0);
            }
        }
    }
};

const HslPieces &hslPieces()
{
    static const HslPieces table;
    return table;
}

// QColor::toRgb from HSL components.
inline void hslToRgb(const Quotients &quotients, int H, int S, int L, int *out)
{
    if (S == 0) {
        out[0] = out[1] = out[2] = L;
        return;
    }
    if (L == 0) {
        out[0] = out[1] = out[2] = 0;
        return;
    }
    const HslPieces &pieces = hslPieces();
    const double s = quotients.unit[S];
    const double l = quotients.unit[L];
    const double temp2 = l < 0.5 ? l * (1.0 + s) : l + s - (l * s);
    const double temp1 = (2.0 * l) - temp2;
    const double spread = temp2 - temp1;
    for (int i = 0; i != 3; ++i) {
        // Rising is temp1 + spread * (t * 6), falling temp1 + spread * (2/3 - t) * 6, in QColor's order.
        const double m = spread * pieces.factor[H][i];
        const int piece = pieces.piece[H][i];
        const double x = piece == HslPieces::Rising
            ? temp1 + m
            : (piece == HslPieces::Second ? temp2 : (piece == HslPieces::Falling ? temp1 + m * 6.0 : temp1));
        const int v = store16(x);
        out[i] = v == 1 ? 0 : v;
    }
}

// What an 8-bit colour's conversion takes from its largest and smallest component alone, indexed
// [largest * 256 + smallest]; the hue still needs all three. Built with the conversions above, so the same.
struct EightBitForward {
    double unit[256]; // the quotient of the 16-bit form of each 8-bit value
    quint16 value[256]; // HSV value of the largest component
    quint16 hsvSaturation[65536];
    quint16 hslSaturation[65536];
    quint16 lightness[65536];
    // QRgba64::toArgb32's 8-bit form of each 16-bit value, as PixelRows writes RGB32 and ARGB32.
    uchar eight[65536];
    // Hue of a chromatic colour by the sector of its largest component (red, green, blue first, as hueOf
    // picks it), the spread delta = max - min and the difference d that hueOf divides by delta, at
    // [sector][delta * delta + delta + d]. Such a hue in hundredths of a degree is a fraction with denominator
    // delta, so it is at least 1 / (2 * delta) away from halfway between two integers, or exactly halfway;
    // QColor's double arithmetic, a few units in the last place off, rounds the first kind as exact arithmetic
    // does, but halfway it may go either way: those entries are `hueTie` and such a pixel takes hueOf.
    quint16 hue[3][65536];
    EightBitForward()
    {
        const double *units = quotients().unit;
        for (int v = 0; v < 256; ++v) {
            unit[v] = units[v * 257];
            value[v] = quint16(toHsv(units, v * 257, 0, 0).third);
        }
        for (int max = 0; max < 256; ++max) {
            for (int min = 0; min <= max; ++min) {
                const int i = max * 256 + min;
                hsvSaturation[i] = quint16(toHsv(units, max * 257, min * 257, min * 257).saturation);
                const Components hsl = toHsl(units, max * 257, min * 257, min * 257);
                hslSaturation[i] = quint16(hsl.saturation);
                lightness[i] = quint16(hsl.third);
            }
        }
        for (int v = 0; v < 65536; ++v)
            eight[v] = uchar(qRed(QRgba64::fromRgba64(quint16(v), 0, 0, USHRT_MAX).toArgb32()));
        for (int sector = 0; sector < 3; ++sector) {
            for (int delta = 1; delta < 256; ++delta) {
                for (int d = -delta; d <= delta; ++d) {
                    // hue * 100 = 6000 * (2 * sector + d / delta), plus 36000 when negative: n / delta.
                    qint64 n = 6000 * (qint64(2 * sector) * delta + d);
                    if (n < 0)
                        n += qint64(36000) * delta;
                    const bool halfway = (2 * n) % (2 * delta) == delta;
                    hue[sector][delta * delta + delta + d] = halfway ? hueTie : quint16((2 * n + delta) / (2 * delta));
                }
            }
        }
    }
    static constexpr quint16 hueTie = USHRT_MAX;
};

const EightBitForward &eightBitForward()
{
    static const EightBitForward table;
    return table;
}

// QColor's CMYK of one component c of a colour whose largest component is max (16-bit), before any offset.
// QColor's black is the least of 1 - r, 1 - g, 1 - b, which is 1 - max to the bit; black itself (max 0) has
// no colour and all black.
inline int cmykComponent(const double *units, int c, int max)
{
    if (max == 0)
        return 0; // QColor's black: no colour, all black
    const double k = 1.0 - units[max];
    return store16(((1.0 - units[c]) - k) / (1.0 - k));
}

inline int cmykBlack(const double *units, int max) { return max == 0 ? USHRT_MAX : store16(1.0 - units[max]); }

inline int cmykToRgb(const double *units, int c, int k)
{
    const double cn = units[c];
    const double kn = units[k];
    return store16(1.0 - (cn * (1.0 - kn) + kn));
}
}

ColorControl::ColorControl(int model, const Offsets &offsets) { reset(model, offsets); }

void ColorControl::reset(int model, const Offsets &offsets)
{
    m_model = model;
    switch (model) {
    case Cmyk:
        fillComponentTable(m_first, m_firstOffset, offsets.cyan);
        fillComponentTable(m_second, m_secondOffset, offsets.magenta);
        fillComponentTable(m_third, m_thirdOffset, offsets.yellow);
        fillComponentTable(m_fourth, m_fourthOffset, offsets.black);
        break;
    case Hsl:
        hslPieces(); // built here, not by the bands
        fillHueTable(m_hue, m_hueOffset, offsets.hue);
        fillComponentTable(m_first, m_firstOffset, offsets.saturation);
        fillComponentTable(m_second, m_secondOffset, offsets.lightness);
        fillComponentTable(m_fourth, m_fourthOffset, offsets.alpha);
        break;
    case Hsv:
        fillHueTable(m_hue, m_hueOffset, offsets.hue);
        fillComponentTable(m_first, m_firstOffset, offsets.saturation);
        fillComponentTable(m_second, m_secondOffset, offsets.value);
        fillComponentTable(m_fourth, m_fourthOffset, offsets.alpha);
        break;
    case Rgb:
        fillComponentTable(m_first, m_firstOffset, offsets.red);
        fillComponentTable(m_second, m_secondOffset, offsets.green);
        fillComponentTable(m_third, m_thirdOffset, offsets.blue);
        fillComponentTable(m_fourth, m_fourthOffset, offsets.alpha);
        break;
    default:
        break;
    }
    fillEightBitTables();
}

void ColorControl::fillEightBitTables()
{
    if (!writes())
        return;
    const EightBitForward &f = eightBitForward();
    m_eight.resize(4 * 256);
    for (int v = 0; v < 256; ++v) {
        if (m_model == Rgb) {
            m_eight[size_t(v)] = f.eight[m_first[size_t(v) * 257]];
            m_eight[size_t(256 + v)] = f.eight[m_second[size_t(v) * 257]];
            m_eight[size_t(512 + v)] = f.eight[m_third[size_t(v) * 257]];
        }
        m_eight[size_t(768 + v)] = m_model == Cmyk ? uchar(255) : f.eight[m_fourth[size_t(v) * 257]];
    }
    if (m_model != Cmyk)
        return;
    const double *units = quotients().unit;
    const quint16 *channels[3] = { m_first.data(), m_second.data(), m_third.data() };
    m_cmykEight.resize(3 * 65536);
    for (int max = 0; max < 256; ++max) {
        const int k = m_fourth[size_t(cmykBlack(units, max * 257))];
        for (int v = 0; v <= max; ++v) {
            const int c = cmykComponent(units, v * 257, max * 257);
            for (int channel = 0; channel < 3; ++channel)
                m_cmykEight[size_t(channel * 65536 + max * 256 + v)]
                    = f.eight[cmykToRgb(units, channels[channel][c], k)];
        }
    }
}

// The two halves of processRow, for colours converted once and controlled again and again; processRow keeps
// them fused, which the compiler keeps in registers.
template <int M> Q_ALWAYS_INLINE ColorControl::ModelColor ColorControl::toModelColor(QRgba64 c)
{
    const double *units = quotients().unit;
    const int R = c.red(), G = c.green(), B = c.blue();
    if (M == Rgb)
        return { { quint16(R), quint16(G), quint16(B), c.alpha() } };
    if (M == Hsv || M == Hsl) {
        const Components m = M == Hsv ? toHsv(units, R, G, B) : toHsl(units, R, G, B);
        return { { quint16(m.hue), quint16(m.saturation), quint16(m.third), c.alpha() } };
    }
    const int max = qMax(R, qMax(G, B));
    return { { quint16(cmykComponent(units, R, max)), quint16(cmykComponent(units, G, max)),
        quint16(cmykComponent(units, B, max)), quint16(cmykBlack(units, max)) } };
}

ColorControl::Tables ColorControl::tables() const
{
    return { m_first.data(), m_second.data(), m_third.data(), m_fourth.data(), m_hue.data() };
}

template <int M> Q_ALWAYS_INLINE QRgba64 ColorControl::fromModelColor(const Tables &t, const ModelColor &m)
{
    const Quotients &q = quotients();
    int rgb[3];
    int alpha;
    if (M == Rgb) {
        rgb[0] = t.first[m.c[0]];
        rgb[1] = t.second[m.c[1]];
        rgb[2] = t.third[m.c[2]];
        alpha = t.fourth[m.c[3]];
    } else if (M == Hsv) {
        hsvToRgb(q, t.hue[m.c[0]], t.first[m.c[1]], t.second[m.c[2]], rgb);
        alpha = t.fourth[m.c[3]];
    } else if (M == Hsl) {
        hslToRgb(q, t.hue[m.c[0]], t.first[m.c[1]], t.second[m.c[2]], rgb);
        alpha = t.fourth[m.c[3]];
    } else {
        const int k = t.fourth[m.c[3]];
        rgb[0] = cmykToRgb(q.unit, t.first[m.c[0]], k);
        rgb[1] = cmykToRgb(q.unit, t.second[m.c[1]], k);
        rgb[2] = cmykToRgb(q.unit, t.third[m.c[2]], k);
        alpha = USHRT_MAX;
    }
    return QRgba64::fromRgba64(quint16(rgb[0]), quint16(rgb[1]), quint16(rgb[2]), quint16(alpha));
}

template <int M> void ColorControl::processRow(QRgba64 *row, int count) const
{
    const quint16 *first = m_first.data();
    const quint16 *second = m_second.data();
    const quint16 *third = m_third.data();
    const quint16 *fourth = m_fourth.data();
    const quint16 *hue = m_hue.data();
    const Quotients &q = quotients();
    const double *units = q.unit;
    for (int i = 0; i < count; ++i) {
        const QRgba64 c = row[i];
        const int R = c.red(), G = c.green(), B = c.blue();
        int rgb[3];
        int alpha;
        if (M == Rgb) {
            rgb[0] = first[R];
            rgb[1] = second[G];
            rgb[2] = third[B];
            alpha = fourth[c.alpha()];
        } else if (M == Hsv) {
            const Components hsv = toHsv(units, R, G, B);
            hsvToRgb(q, hue[hsv.hue], first[hsv.saturation], second[hsv.third], rgb);
            alpha = fourth[c.alpha()];
        } else if (M == Hsl) {
            const Components hsl = toHsl(units, R, G, B);
            hslToRgb(q, hue[hsl.hue], first[hsl.saturation], second[hsl.third], rgb);
            alpha = fourth[c.alpha()];
        } else {
            const int max = qMax(R, qMax(G, B));
            const int k = fourth[cmykBlack(units, max)];
            rgb[0] = cmykToRgb(units, first[cmykComponent(units, R, max)], k);
            rgb[1] = cmykToRgb(units, second[cmykComponent(units, G, max)], k);
            rgb[2] = cmykToRgb(units, third[cmykComponent(units, B, max)], k);
            alpha = USHRT_MAX;
        }
        row[i] = QRgba64::fromRgba64(quint16(rgb[0]), quint16(rgb[1]), quint16(rgb[2]), quint16(alpha));
    }
}

template <int M> void ColorControl::processRow8(const QRgb *in, QRgb *out, int count, bool opaque) const
{
    const EightBitForward &f = eightBitForward();
    const uchar *eight = m_eight.data();
    const quint16 *first = m_first.data();
    const quint16 *second = m_second.data();
    const quint16 *hue = m_hue.data();
    const Quotients &q = quotients();
    const double *units = f.unit;
    const QRgb opaqueBits = opaque ? 0xff000000u : 0u;
    for (int i = 0; i < count; ++i) {
        const QRgb c = in[i];
        const int R = qRed(c), G = qGreen(c), B = qBlue(c);
        const int alpha = eight[768 + qAlpha(c)];
        if (M == Rgb) {
            out[i] = opaqueBits | qRgba(eight[R], eight[256 + G], eight[512 + B], alpha);
            continue;
        }
        const int max = qMax(R, qMax(G, B));
        if (M == Cmyk) {
            const uchar *byMax = m_cmykEight.data() + max * 256;
            out[i] = qRgb(byMax[R], byMax[65536 + G], byMax[2 * 65536 + B]);
            continue;
        }
        const int min = qMin(R, qMin(G, B));
        const int delta = max - min;
        int h = achromatic;
        if (delta) {
            const int sector = R == max ? 0 : (G == max ? 1 : 2);
            const int d = sector == 0 ? G - B : (sector == 1 ? B - R : R - G);
            h = f.hue[sector][delta * delta + delta + d];
            if (h == EightBitForward::hueTie)
                h = hueOf(R, G, max, units[R], units[G], units[B], units[max] - units[min]);
        }
        int rgb[3];
        if (M == Hsv)
            hsvToRgb(q, hue[h], first[f.hsvSaturation[max * 256 + min]], second[f.value[max]], rgb);
        else
            hslToRgb(q, hue[h], first[f.hslSaturation[max * 256 + min]], second[f.lightness[max * 256 + min]], rgb);
        out[i] = opaqueBits | qRgba(f.eight[rgb[0]], f.eight[rgb[1]], f.eight[rgb[2]], alpha);
    }
}

template <int M> void ColorControl::toModelRow(const QRgba64 *row, int count, ModelColor *out)
{
    for (int i = 0; i < count; ++i)
        out[i] = toModelColor<M>(row[i]);
}

template <int M> void ColorControl::fromModelRow(const ModelColor *colors, int count, QRgba64 *row) const
{
    const Tables t = tables();
    for (int i = 0; i < count; ++i)
        row[i] = fromModelColor<M>(t, colors[i]);
}

QRgba64 ColorControl::color(QRgba64 c) const
{
    switch (m_model) {
    case Cmyk:
        processRow<Cmyk>(&c, 1);
        break;
    case Hsl:
        processRow<Hsl>(&c, 1);
        break;
    case Hsv:
        processRow<Hsv>(&c, 1);
        break;
    case Rgb:
        processRow<Rgb>(&c, 1);
        break;
    default:
        break;
    }
    return c;
}

void ColorControl::process(const QImage &source, QImage *target, const RowBand &band, RowBandProgress *progress) const
{
    if (!writes() || band.isEmpty())
        return;
    const int width = source.width();
    const QImage::Format format = target->format();
    if (PixelRows::readsEightBit(source.format())
        && (format == QImage::Format_RGB32 || format == QImage::Format_ARGB32)) {
        std::vector<QRgb> in(size_t(qMax(0, width)));
        const bool opaque = format == QImage::Format_RGB32;
        for (int y = band.first; y < band.end; ++y) {
            PixelRows::readArgb32(source, y, 0, width, in.data());
            QRgb *out = reinterpret_cast<QRgb *>(PixelRows::line(target, y));
            switch (m_model) {
            case Cmyk:
                processRow8<Cmyk>(in.data(), out, width, opaque);
                break;
            case Hsl:
                processRow8<Hsl>(in.data(), out, width, opaque);
                break;
            case Hsv:
                processRow8<Hsv>(in.data(), out, width, opaque);
                break;
            default:
                processRow8<Rgb>(in.data(), out, width, opaque);
                break;
            }
            if (progress && !progress->rowDone())
                return;
        }
        return;
    }
    std::vector<QRgba64> row(size_t(qMax(0, width)));
    for (int y = band.first; y < band.end; ++y) {
        PixelRows::readRgba64(source, y, 0, width, row.data());
        switch (m_model) {
        case Cmyk:
            processRow<Cmyk>(row.data(), width);
            break;
        case Hsl:
            processRow<Hsl>(row.data(), width);
            break;
        case Hsv:
            processRow<Hsv>(row.data(), width);
            break;
        default:
            processRow<Rgb>(row.data(), width);
            break;
        }
        PixelRows::writeRgba64(target, y, 0, width, row.data());
        if (progress && !progress->rowDone())
            return;
    }
}

void ColorControl::toModel(int model, const QImage &source, std::vector<ModelColor> *into, int bandCount)
{
    const int width = source.width();
    into->resize(size_t(qMax(0, width)) * size_t(qMax(0, source.height())));
    if (model < Cmyk || model > Rgb || width <= 0)
        return;
    RowBands::run(
        source.height(),
        [&](const RowBand &band) {
            std::vector<QRgba64> row(static_cast<size_t>(width));
            for (int y = band.first; y < band.end; ++y) {
                PixelRows::readRgba64(source, y, 0, width, row.data());
                ModelColor *out = into->data() + size_t(y) * size_t(width);
                switch (model) {
                case Cmyk:
                    toModelRow<Cmyk>(row.data(), width, out);
                    break;
                case Hsl:
                    toModelRow<Hsl>(row.data(), width, out);
                    break;
                case Hsv:
                    toModelRow<Hsv>(row.data(), width, out);
                    break;
                default:
                    toModelRow<Rgb>(row.data(), width, out);
                    break;
                }
            }
        },
        bandCount);
}

void ColorControl::fromModel(const std::vector<ModelColor> &colors, QImage *target, int bandCount) const
{
    const int width = target->width();
    if (!writes() || width <= 0)
        return;
    Q_ASSERT(colors.size() == size_t(width) * size_t(target->height()));
    if (colors.size() != size_t(width) * size_t(target->height()))
        return;
    PixelRows::prepareTarget(target);
    RowBands::run(
        target->height(),
        [&](const RowBand &band) {
            std::vector<QRgba64> row(static_cast<size_t>(width));
            for (int y = band.first; y < band.end; ++y) {
                const ModelColor *in = colors.data() + size_t(y) * size_t(width);
                switch (m_model) {
                case Cmyk:
                    fromModelRow<Cmyk>(in, width, row.data());
                    break;
                case Hsl:
                    fromModelRow<Hsl>(in, width, row.data());
                    break;
                case Hsv:
                    fromModelRow<Hsv>(in, width, row.data());
                    break;
                default:
                    fromModelRow<Rgb>(in, width, row.data());
                    break;
                }
                PixelRows::writeRgba64(target, y, 0, width, row.data());
            }
        },
        bandCount);
}

void ColorControl::run(const QImage &source, QImage *target, int bandCount) const
{
    Q_ASSERT(target->size() == source.size());
    PixelRows::prepareTarget(target);
    RowBands::run(
        source.height(), [&](const RowBand &band) { process(source, target, band); }, bandCount);
}

QImage ColorControl::apply(const QImage &source) const
{
    QImage target(source.size(), PixelRows::resultFormat(source));
    run(source, &target);
    return target;
}
