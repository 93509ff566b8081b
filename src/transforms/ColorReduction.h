#pragma once

#include "RowBands.h"

#include <QImage>

class RowBandProgress;

/// Colour reduction: each of red, green and blue (QColor's 8-bit components) becomes
/// reduce(v) = ((F * v) / 255 * 255) / F in integer arithmetic, F the factor, and every pixel becomes opaque.
class ColorReduction {
public:
    /// A factor below 1 counts as 1 (the formula divides by it); the dialog offers 2 to 255.
    explicit ColorReduction(int factor);

    int factor() const { return m_factor; }
    static int reduce(int v, int factor) { return ((factor * v) / 255 * 255) / factor; }

    /// Writes rows band.first to band.end - 1 of target from the same rows of source; the target has the
    /// source's size and PixelRows::resultFormat(source) and was prepared with PixelRows::prepareTarget.
    /// Each finished row is reported to `progress`; once it is cancelled the band returns.
    void process(const QImage &source, QImage *target, const RowBand &band, RowBandProgress *progress = nullptr) const;
    /// Builds the tables the bands share for a source of this format; called once before bands start.
    static void prepare(QImage::Format sourceFormat);
    void run(const QImage &source, QImage *target, int bandCount = RowBands::defaultBandCount()) const;
    QImage apply(const QImage &source) const;

private:
    int m_factor;
    uchar m_levels[256]; // reduce(v) for every 8-bit v
};
