/*
 * Gives the shared control's process() one row band to fill; the constructor stores the arguments,
 * and run() does the work in the thread that calls it.
 */
#include "QtTransformControlRunnable.h"

#include "ColorControl.h"

QtTransformControlRunnable::QtTransformControlRunnable(const ColorControl *control, const QImage &source, int firstRow,
    int endRow, QImage *target, RowBandProgress *progress)
    : m_control(control)
    , m_firstRow(firstRow)
    , m_endRow(endRow)
    , m_target(target)
    , m_source(source)
    , m_progress(progress)
{
}

void QtTransformControlRunnable::run()
{
    m_control->process(m_source, m_target, RowBand { m_firstRow, m_endRow }, m_progress);
}
