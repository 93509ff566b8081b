#pragma once

#include <QImage>

class RowBandRunner;

/// The toolkit's graphics blur effect (QGraphicsBlurEffect, performance hint) reproduced exactly, in row bands
/// off the GUI thread. The effect blurs a copy padded with transparent pixels, halved in both directions from
/// an effective radius of 4 on, by a recursive integer filter run forwards and backwards along every row and
/// then every column, and draws it back scaled up with the toolkit's smooth sampling. Here the padded copy is
/// never made: each band reads its rows from the source as the copy would hold them, and only the halved
/// working image is kept.
class BlurImage {
public:
    /// The source blurred with `radius`, the edge pixels repeated beyond the border by margin(radius) (the
    /// effect alone would blur transparent black in, so a uniform image stays uniform only with them). The
    /// result keeps the source's size and format; mono and indexed sources give PixelRows::resultFormat.
    /// Radii up to 1 leave the pixels as they are, as the effect does. Null when the memory cannot be had or
    /// `runner` (plain when null) was cancelled.
    static QImage blur(const QImage &source, double radius, RowBandRunner *runner = nullptr);

    /// How far the edge pixels are repeated for `radius`: the effect declares 2.5 radii of reach, but its
    /// exponential tails still move an 8-bit level of a flat border seven radii away.
    static int margin(double radius);
    /// The largest working image blur() holds besides its result, as ARGB32_Premultiplied pixels: the padded
    /// copy, halved where the effect halves it. Sources of formats other than RGB32, ARGB32 and
    /// ARGB32_Premultiplied are also converted whole first.
    static QSize workingSize(const QSize &size, double radius);
};
