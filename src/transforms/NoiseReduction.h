#pragma once

#include "RowBands.h"

class RowBandProgress;

#include <QImage>
#include <QRgba64>

/// Noise reduction by a median of lightness: every pixel takes the whole colour of the pixel of middle
/// lightness (QColor::lightness) in the square window of side 2r + 1 around it, cut off at the image border.
///
/// Choice among equal lightness: the window's n pixels are ordered by lightness, pixels of equal lightness
/// by column (left first), then by row (top first), and the pixel at index n / 2 of that order is taken.
/// Lightness histograms per column, slid along the row, find the lightness and the rank within it; the
/// column counts then lead to the column and a scan of that column's lightness to the row, so a pixel costs
/// O(r) at worst, also on uniform images, where every pixel ties. Radius 1 and 2 instead order keys of
/// lightness, column and row directly: sorted columns, then a selection of the middle key.
class NoiseReduction {
public:
    /// A radius below 0 counts as 0 (each pixel alone); the dialog offers 1 to 100.
    explicit NoiseReduction(int radius);

    int radius() const { return m_radius; }
    /// QColor(c).lightness() of an unpremultiplied colour.
    static int lightness(QRgba64 c);

    /// Writes rows band.first to band.end - 1 of target; windows read source rows outside the band too. The
    /// target has the source's size and PixelRows::resultFormat(source) and was prepared with
    /// PixelRows::prepareTarget. Each finished row is reported to `progress`; once it is cancelled the band
    /// returns with the rest of its rows unwritten.
    void process(const QImage &source, QImage *target, const RowBand &band, RowBandProgress *progress = nullptr) const;
    /// Builds the tables the bands share; called once before bands start.
    static void prepare();
    void run(const QImage &source, QImage *target, int bandCount = RowBands::defaultBandCount()) const;
    QImage apply(const QImage &source) const;

private:
    int m_radius;
};
