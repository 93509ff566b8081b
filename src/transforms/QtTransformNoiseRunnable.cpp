/*
 * Makes a NoiseReduction of the stored radius for each run and has it fill one row band of the
 * target, so bands share no filter object.
 */
#include "QtTransformNoiseRunnable.h"

#include "NoiseReduction.h"

QtTransformNoiseRunnable::QtTransformNoiseRunnable(
    const QImage &source, int firstRow, int endRow, int radius, QImage *target, RowBandProgress *progress)
    : m_firstRow(firstRow)
    , m_endRow(endRow)
    , m_radius(radius)
    , m_target(target)
    , m_source(source)
    , m_progress(progress)
{
}

void QtTransformNoiseRunnable::run()
{
    NoiseReduction(m_radius).process(m_source, m_target, RowBand { m_firstRow, m_endRow }, m_progress);
}
