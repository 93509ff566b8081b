/*
 * Cuts an image's height into contiguous row ranges and runs a function on them through the plain
 * runner.
 */
#include "RowBands.h"

#include "RowBandRunner.h"

#include <QThread>

// Neighbouring bands share a boundary, so rounding loses no row: 10 rows in 4 bands start at 0, 2,
// 5 and 7.
std::vector<RowBand> RowBands::split(int height, int bandCount)
{
    std::vector<RowBand> bands;
    if (bandCount < 1)
        bandCount = 1;
    if (height < 0)
        height = 0;
    bands.reserve(size_t(bandCount));
    // 64-bit products: i * height overflows 32 bits for tall images split many ways.
    for (int i = 0; i < bandCount; ++i)
        bands.push_back({ int((qint64(i) * height) / bandCount), int((qint64(i + 1) * height) / bandCount) });
    return bands;
}

int RowBands::defaultBandCount() { return qMax(1, QThread::idealThreadCount()); }

void RowBands::run(int height, const std::function<void(const RowBand &)> &work, int bandCount)
{
    RowBandRunner::plain()->run(
        height, [&work](const RowBand &band, RowBandProgress &) { work(band); }, bandCount);
}
