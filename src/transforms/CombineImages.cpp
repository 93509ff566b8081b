/*
 * Draws a second image over a first with QPainter, as a whole or in row bands that each paint
 * their own rows of the target. combine and preview differ only in the target they start from,
 * transparent or a copy of the first image, and both go through paintBands. The sampled overloads
 * leave the work to a CombineSampler.
 */
#include "CombineImages.h"

#include "CombineSampler.h"
#include "PixelRows.h"
#include "RowBandProgress.h"
#include "RowBandRunner.h"

#include <QPainter>

void CombineImages::paint(const QImage &first, const QImage &second, double opacity, QImage *target)
{
    QPainter painter(target);
    painter.drawImage(QPoint(0, 0), first);
    // Set after the first image is drawn, so only the second is weakened: an opacity of 0.25 draws
    // it at 0.75.
    painter.setOpacity(1.0 - opacity);
    painter.drawImage(QPoint(0, 0), second);
}

void CombineImages::paintBands(const QImage &first, const QImage &second, double opacity, QImage *target, int bandCount)
{
    paintBands(first, second, opacity, target, RowBandRunner::plain(), bandCount);
}

bool CombineImages::paintBands(
    const QImage &first, const QImage &second, double opacity, QImage *target, RowBandRunner *runner, int bandCount)
{
    // True means not cancelled, so a target that cannot be painted on also returns true.
    const QImage::Format format = target->format();
    if (target->isNull() || format == QImage::Format_Mono || format == QImage::Format_MonoLSB
        || format == QImage::Format_Indexed8)
        return true;
    // A one-pixel-wide band would be a one-pixel source, which QPainter fills as a solid colour with other
    // rounding; such narrow images are painted whole.
    if (first.width() == 1 || second.width() == 1) {
        paint(first, second, opacity, target);
        return true;
    }
    // Must come before the bands, which take raw pointers into the target's rows from several
    // threads.
    PixelRows::prepareTarget(target);
    return runner->run(
        target->height(),
        [&](const RowBand &band, RowBandProgress &progress) {
            {
                // The band's rows of the target, the same memory: every pixel sees the painter the whole
                // image would see.
                QImage rows(
                    PixelRows::line(target, band.first), target->width(), band.count(), target->bytesPerLine(), format);
                QPainter painter(&rows);
                // An image may end inside the band: with 100 rows and a band of 80 to 120, rows 80
                // to 99 are drawn and the rest stay as they were. A band starting below the image
                // skips it, so the source height is always positive.
                if (band.first < first.height())
                    painter.drawImage(QPoint(0, 0), first,
                        QRect(0, band.first, first.width(), qMin(band.end, first.height()) - band.first));
                painter.setOpacity(1.0 - opacity);
                if (band.first < second.height())
                    painter.drawImage(QPoint(0, 0), second,
                        QRect(0, band.first, second.width(), qMin(band.end, second.height()) - band.first));
            }
            // Reported after the inner scope has ended the painter, so the rows are finished. The
            // band is one drawing step, so there is nothing left to stop.
            progress.rowDone(band.count());
        },
        bandCount);
}

QImage CombineImages::combine(const QImage &first, const QImage &second, double opacity)
{
    QImage target(first.size(), QImage::Format_ARGB32);
    // A new QImage's pixels are uninitialised, and the painter blends with what is there.
    target.fill(Qt::transparent);
    paintBands(first, second, opacity, &target);
    return target;
}

QImage CombineImages::preview(const QImage &first, const QImage &second, double opacity)
{
    // Shared with first until paintBands detaches it.
    QImage target = first.convertToFormat(PixelRows::resultFormat(first));
    paintBands(first, second, opacity, &target);
    return target;
}

QImage CombineImages::sampled(
    const QImage &first, const QImage &second, double opacity, bool transparentStart, const PreviewSampling &sampling)
{
    QImage result;
    sampled(first, second, opacity, transparentStart, sampling, &result);
    return result;
}

void CombineImages::sampled(const QImage &first, const QImage &second, double opacity, bool transparentStart,
    const PreviewSampling &sampling, QImage *into)
{
    // The sampler is a temporary, so nothing is kept and each call prepares from the start.
    CombineSampler().sample(first, second, opacity, transparentStart, sampling, into);
}
