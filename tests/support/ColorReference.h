#pragma once

#include <QRgb>

/// Plain colour arithmetic for checking conversions between colour spaces, independent of the toolkit's.
namespace ColorReference {

/// A Display P3 colour as sRGB shows it: sRGB's curve both ways (P3 shares it) and the matrix from linear
/// Display P3 to linear sRGB (both D65), out-of-gamut values clipped.
QRgb p3ToSrgb(QRgb p3);
/// The largest difference of the three colour channels.
int farthest(QRgb a, QRgb b);

}
