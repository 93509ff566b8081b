/*
 * Rounds each pixel's colour down to a few levels by looking up its 8-bit red, green and blue in a
 * table the constructor fills for one factor. apply allocates the target and calls run, which
 * builds the shared table and readies the target before any band starts, then lets each band run
 * process on its own rows.
 */
#include "ColorReduction.h"

#include "PixelRows.h"
#include "RowBandProgress.h"

#include <QColor>

#include <vector>

namespace {

// QColor::red() and its siblings of a 16-bit component, taken from QColor itself once.
const uchar *eightBitOf16()
{
    // The static is filled by the first call and then only read, so bands may share the pointer.
    static const std::vector<uchar> table = [] {
        std::vector<uchar> t(65536);
        for (int v = 0; v < 65536; ++v)
            t[size_t(v)] = uchar(QColor(QRgba64::fromRgba64(quint16(v), 0, 0, 65535)).red());
        return t;
    }();
    return table.data();
}

}

ColorReduction::ColorReduction(int factor)
    : m_factor(qMax(1, factor))
{
    // With factor 2, 127 gives 254 / 255 = 0 and so 0, 128 gives 1 * 255 / 2 = 127, and only 255
    // reaches 255.
    for (int v = 0; v < 256; ++v)
        m_levels[v] = uchar(reduce(v, m_factor));
}

void ColorReduction::process(const QImage &source, QImage *target, const RowBand &band, RowBandProgress *progress) const
{
    const int width = source.width();
    std::vector<QRgb> row(size_t(qMax(0, width)));
    // Stays empty for sources read in 8 bits, and that emptiness picks the branch for each row
    // below.
    std::vector<QRgba64> wide(PixelRows::readsEightBit(source.format()) ? 0 : size_t(qMax(0, width)));
    const uchar *eightBit = wide.empty() ? nullptr : eightBitOf16();
    for (int y = band.first; y < band.end; ++y) {
        if (wide.empty()) {
            PixelRows::readArgb32(source, y, 0, width, row.data());
            // qRgb sets alpha to 255, so the source's alpha is dropped here.
            for (QRgb &c : row)
                c = qRgb(m_levels[qRed(c)], m_levels[qGreen(c)], m_levels[qBlue(c)]);
        } else {
            PixelRows::readRgba64(source, y, 0, width, wide.data());
            for (int x = 0; x < width; ++x) {
                const QRgba64 c = wide[size_t(x)];
                row[size_t(x)]
                    = qRgb(m_levels[eightBit[c.red()]], m_levels[eightBit[c.green()]], m_levels[eightBit[c.blue()]]);
            }
        }
        PixelRows::writeArgb32(target, y, 0, width, row.data());
        if (progress && !progress->rowDone())
            return;
    }
}

void ColorReduction::prepare(QImage::Format sourceFormat)
{
    // The 16-bit table is built here, before the bands start, not by each of them.
    if (!PixelRows::readsEightBit(sourceFormat))
        eightBitOf16();
}

void ColorReduction::run(const QImage &source, QImage *target, int bandCount) const
{
    Q_ASSERT(target->size() == source.size());
    prepare(source.format());
    PixelRows::prepareTarget(target);
    RowBands::run(
        source.height(), [&](const RowBand &band) { process(source, target, band); }, bandCount);
}

QImage ColorReduction::apply(const QImage &source) const
{
    QImage target(source.size(), PixelRows::resultFormat(source));
    run(source, &target);
    return target;
}
