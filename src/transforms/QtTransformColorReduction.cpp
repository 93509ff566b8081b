/*
 * Reduces the colours of an image in row bands. The compute method checks the memory and allocates
 * the target, then process has the runner call back for each band; process can also be called
 * directly with a target of the caller's own.
 */
#include "QtTransformColorReduction.h"

#include "ColorReduction.h"
#include "ImageMemory.h"
#include "PixelRows.h"
#include "QtTransformColorReductionRunnable.h"
#include "RowBandRunner.h"

QtTransformColorReduction::QtTransformColorReduction(QtWidgetImage *widgetImage)
    : QtTransform(widgetImage)
{
}

void QtTransformColorReduction::setFactor(int factor) { m_factor = factor; }

int QtTransformColorReduction::factor() const { return m_factor; }

QString QtTransformColorReduction::title() const { return tr("Color reduction"); }

bool QtTransformColorReduction::process(const QImage &source, QImage *target, RowBandRunner *runner) const
{
    ColorReduction::prepare(source.format());
    // Done once before the bands start, because they all write into this one image through the
    // same pointer.
    PixelRows::prepareTarget(target);
    return (runner ? runner : RowBandRunner::plain())
        ->run(source.height(), [&](const RowBand &band, RowBandProgress &progress) {
            // The runnable lives on the stack and is run directly, so it needs no thread pool or
            // clean-up.
            QtTransformColorReductionRunnable(source, band.first, band.end, target, m_factor, &progress).run();
        });
}

QImage QtTransformColorReduction::compute(const QImage &source, RowBandRunner *runner)
{
    const QImage::Format format = PixelRows::resultFormat(source);
    if (!fits(source.size(), format))
        return QImage();
    QImage target = ImageMemory::allocate(source.size(), format);
    // A cancelled run leaves the target partly written, so it is dropped.
    if (target.isNull() || !process(source, &target, runner))
        return QImage();
    return target;
}
