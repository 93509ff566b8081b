#pragma once

#include "RowBands.h"

#include <QImage>

class PreviewSampling;
class RowBandRunner;

/// Combine: the current image with a second image painted over it, unscaled at (0, 0), with the painter's
/// opacity 1 - opacity (opacity is the current image's share). The pixels are QPainter's; the row bands paint
/// with one painter per band into their own rows, which gives the same pixels as one painter over the whole
/// image.
class CombineImages {
public:
    /// One QPainter on target: first at (0, 0), then second at (0, 0) with opacity 1 - opacity.
    static void paint(const QImage &first, const QImage &second, double opacity, QImage *target);
    /// As paint, in row bands on both processors. Mono and indexed targets cannot be painted on and stay as
    /// they are, as with paint.
    static void paintBands(const QImage &first, const QImage &second, double opacity, QImage *target,
        int bandCount = RowBands::defaultBandCount());
    /// As paintBands, the bands run by `runner`, each reporting its rows when painted. False when the run was
    /// cancelled, leaving the target partly painted.
    static bool paintBands(const QImage &first, const QImage &second, double opacity, QImage *target,
        RowBandRunner *runner, int bandCount);

    /// The applied result: 32-bit ARGB from a transparent start.
    static QImage combine(const QImage &first, const QImage &second, double opacity);
    /// What the preview shows: a copy of the current image (in PixelRows::resultFormat, since mono and indexed
    /// images cannot be painted on) with the second image painted over it.
    static QImage preview(const QImage &first, const QImage &second, double opacity);

    /// The pixels a viewer shows of combine (applied: transparentStart, else the preview), for a sampling of
    /// first's size made for the result's format. QPainter composes a pixel together with its neighbours in
    /// the row (an all-opaque run of them takes another rounding), so the sampled rows are combined at full
    /// width and their sampled columns taken: the same pixels as sampling the full result.
    static QImage sampled(const QImage &first, const QImage &second, double opacity, bool transparentStart,
        const PreviewSampling &sampling);
    /// As sampled, into an image kept between refreshes (its memory reused when size and format fit). A preview
    /// that refreshes for one opacity after another keeps a CombineSampler instead.
    static void sampled(const QImage &first, const QImage &second, double opacity, bool transparentStart,
        const PreviewSampling &sampling, QImage *into);
};
