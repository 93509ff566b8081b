/*
 * Converts Display P3 colours to 8-bit sRGB in doubles: decode each channel, apply the matrix,
 * encode, round; alpha passes through unchanged.
 */
#include "ColorReference.h"

#include <QtGlobal>
#include <cmath>

namespace {

double decoded(double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); }

double encoded(double v)
{
    // Pure P3 green gives linear red -0.2247; unclamped, it would end as a negative channel, of
    // which qRgba keeps just the low 8 bits.
    v = qBound(0.0, v, 1.0);
    return v <= 0.0031308 ? v * 12.92 : 1.055 * std::pow(v, 1 / 2.4) - 0.055;
}

}

QRgb ColorReference::p3ToSrgb(QRgb p3)
{
    const double r = decoded(qRed(p3) / 255.0);
    const double g = decoded(qGreen(p3) / 255.0);
    const double b = decoded(qBlue(p3) / 255.0);
    const double m[3][3] = { { 1.2249, -0.2247, 0.0 }, { -0.0420, 1.0419, 0.0 }, { -0.0197, -0.0786, 1.0979 } };
    const auto channel
        = [&](int i) { return int(std::lround(encoded(m[i][0] * r + m[i][1] * g + m[i][2] * b) * 255)); };
    return qRgba(channel(0), channel(1), channel(2), qAlpha(p3));
}

int ColorReference::farthest(QRgb a, QRgb b)
{
    return qMax(qAbs(qRed(a) - qRed(b)), qMax(qAbs(qGreen(a) - qGreen(b)), qAbs(qBlue(a) - qBlue(b))));
}
