/*
 * Allocates a target image and lets the runner fill it band by band with noise reduction; a
 * missing target or an unfinished run gives a null image.
 */
#include "QtTransformNoise.h"

#include "ImageMemory.h"
#include "NoiseReduction.h"
#include "PixelRows.h"
#include "QtTransformNoiseRunnable.h"
#include "RowBandRunner.h"

QtTransformNoise::QtTransformNoise(QtWidgetImage *widgetImage)
    : QtTransform(widgetImage)
{
}

void QtTransformNoise::setRadius(int radius) { m_radius = radius; }

int QtTransformNoise::radius() const { return m_radius; }

QString QtTransformNoise::title() const { return tr("Noise reduction"); }

QImage QtTransformNoise::compute(const QImage &source, RowBandRunner *runner)
{
    const QImage::Format format = PixelRows::resultFormat(source);
    if (!fits(source.size(), format))
        return QImage();
    QImage target = ImageMemory::allocate(source.size(), format);
    if (target.isNull())
        return QImage();
    // Both preparations come before the run, since its bands share the one target.
    NoiseReduction::prepare();
    PixelRows::prepareTarget(&target);
    const bool done = runner->run(source.height(), [&](const RowBand &band, RowBandProgress &progress) {
        // The runnable is called directly, not queued, so its band is finished when the lambda
        // returns.
        QtTransformNoiseRunnable(source, band.first, band.end, m_radius, &target, &progress).run();
    });
    // An unfinished run can leave rows unfilled, so the target is dropped.
    return done ? target : QImage();
}
