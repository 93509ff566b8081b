/*
 * Hands one row band to ColorReduction, with the factor, images and progress it was built with.
 */
#include "QtTransformColorReductionRunnable.h"

#include "ColorReduction.h"

QtTransformColorReductionRunnable::QtTransformColorReductionRunnable(
    const QImage &source, int firstRow, int endRow, QImage *target, int factor, RowBandProgress *progress)
    : m_firstRow(firstRow)
    , m_endRow(endRow)
    , m_target(target)
    , m_factor(factor)
    , m_source(source)
    , m_progress(progress)
{
}

void QtTransformColorReductionRunnable::run()
{
    ColorReduction(m_factor).process(m_source, m_target, RowBand { m_firstRow, m_endRow }, m_progress);
}

// A factor below 1 counts as 1, which keeps the formula from dividing by zero. Factor 3 turns 200
// into 2 × 255 / 3 = 170.
int QtTransformColorReductionRunnable::reduce(int v) const { return ColorReduction::reduce(v, qMax(1, m_factor)); }
