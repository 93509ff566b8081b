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
    const double h = quotients.hslHue[H];
    const double s = quotients.unit[S];
    const double l = quotients.unit[L];
    const double temp2 = l < 0.5 ? l * (1.0 + s) : l + s - (l * s);
    const double temp1 = (2.0 * l) - temp2;
    const double temp3[3] = { h + (1.0 / 3.0), h, h - (1.0 / 3.0) };
    for (int i = 0; i != 3; ++i) {
        // QColor's branches, written as selections between values computed alike.
        double t = temp3[i];
        t = t < 0.0 ? t + 1.0 : (t > 1.0 ? t - 1.0 : t);
        const double sixtemp3 = t * 6.0;
        const double rising = temp1 + (temp2 - temp1) * sixtemp3;
        const double falling = temp1 + (temp2 - temp1) * (2.0 / 3.0 - t) * 6.0;
        const double x = sixtemp3 < 1.0 ? rising : ((t * 2.0) < 1.0 ? temp2 : ((t * 3.0) < 2.0 ? falling : temp1));
        const int v = store16(x);
        out[i] = v == 1 ? 0 : v;
    }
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
    if (!R && !G && !B)
        return { { 0, 0, 0, quint16(USHRT_MAX) } };
    double cy = 1.0 - units[R];
    double ma = 1.0 - units[G];
    double ye = 1.0 - units[B];
    const double k = qMin(cy, qMin(ma, ye));
    cy = (cy - k) / (1.0 - k);
    ma = (ma - k) / (1.0 - k);
    ye = (ye - k) / (1.0 - k);
    return { { quint16(store16(cy)), quint16(store16(ma)), quint16(store16(ye)), quint16(store16(k)) } };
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
        const double *units = q.unit;
        const double cn = units[t.first[m.c[0]]];
        const double mn = units[t.second[m.c[1]]];
        const double yn = units[t.third[m.c[2]]];
        const double kn = units[t.fourth[m.c[3]]];
        rgb[0] = store16(1.0 - (cn * (1.0 - kn) + kn));
        rgb[1] = store16(1.0 - (mn * (1.0 - kn) + kn));
        rgb[2] = store16(1.0 - (yn * (1.0 - kn) + kn));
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
            int C, Mg, Y, K;
            if (!R && !G && !B) {
                C = Mg = Y = 0;
                K = USHRT_MAX;
            } else {
                double cy = 1.0 - units[R];
                double ma = 1.0 - units[G];
                double ye = 1.0 - units[B];
                const double k = qMin(cy, qMin(ma, ye));
                cy = (cy - k) / (1.0 - k);
                ma = (ma - k) / (1.0 - k);
                ye = (ye - k) / (1.0 - k);
                C = store16(cy);
                Mg = store16(ma);
                Y = store16(ye);
                K = store16(k);
            }
            const double cn = units[first[C]];
            const double mn = units[second[Mg]];
            const double yn = units[third[Y]];
            const double kn = units[fourth[K]];
            rgb[0] = store16(1.0 - (cn * (1.0 - kn) + kn));
            rgb[1] = store16(1.0 - (mn * (1.0 - kn) + kn));
            rgb[2] = store16(1.0 - (yn * (1.0 - kn) + kn));
            alpha = USHRT_MAX;
        }
        row[i] = QRgba64::fromRgba64(quint16(rgb[0]), quint16(rgb[1]), quint16(rgb[2]), quint16(alpha));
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
