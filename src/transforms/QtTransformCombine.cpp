/*
 * Blends a second image over the current one in a new ARGB32 image. The compute method checks the
 * size, allocates and clears the target and paints it in bands, while paint makes the same blend
 * in one call on a target the caller brings.
 */
#include "QtTransformCombine.h"

#include "CombineImages.h"
#include "ImageMemory.h"
#include "RowBands.h"

QtTransformCombine::QtTransformCombine(QtWidgetImage *widgetImage)
    : QtTransform(widgetImage)
{
}

void QtTransformCombine::setSecondImage(const QImage *image) { m_secondImage = image; }

const QImage *QtTransformCombine::secondImage() const { return m_secondImage; }

void QtTransformCombine::setOpacity(double opacity) { m_opacity = opacity; }

double QtTransformCombine::opacity() const { return m_opacity; }

QString QtTransformCombine::title() const { return tr("Combine"); }

void QtTransformCombine::paint(const QImage &first, const QImage &second, QImage *target) const
{
    CombineImages::paint(first, second, m_opacity, target);
}

QImage QtTransformCombine::compute(const QImage &source, RowBandRunner *runner)
{
    if (!withinBudget(source.size(), QImage::Format_ARGB32) || !fits(source.size(), QImage::Format_ARGB32))
        return QImage();
    QImage target = ImageMemory::allocate(source.size(), QImage::Format_ARGB32);
    if (target.isNull())
        return QImage();
    // Painting blends with what the target already holds, so it must be cleared before the first
    // band.
    target.fill(Qt::transparent);
    // This shallow copy keeps the pixels unchanged for the whole run, even if the caller's image
    // is altered meanwhile; no pointer gives a null image.
    const QImage second = m_secondImage ? *m_secondImage : QImage();
    // Bands of a few hundred rows, so that a cancel is seen soon on large images.
    const int bandCount = qMax(RowBands::defaultBandCount(), source.height() / 256);
    if (!CombineImages::paintBands(source, second, m_opacity, &target, runner, bandCount))
        return QImage();
    return target;
}
