/*
 * Scales an image to a size that setSize stores beforehand. The path through compute runs from a
 * check for empty sides, through withinBudget and fits, to the scaling in ImageGeometry, so that
 * nothing is scaled before every check has passed.
 */
#include "QtTransformResize.h"

#include "ImageGeometry.h"

QtTransformResize::QtTransformResize(QtWidgetImage *widgetImage)
    : QtTransform(widgetImage)
{
}

void QtTransformResize::setSize(const QSize &size) { m_size = size; }

QSize QtTransformResize::size() const { return m_size; }

QString QtTransformResize::historyLabel(const QImage &source) const
{
    // A proportional resize by a whole percentage reads best as that percentage; anything else as the size.
    if (!source.isNull()) {
        // The percentage comes from the width alone and counts only if it gives back both sides.
        // From 200 × 101 to 100 × 51 it is 50, as 50.5 rounds to 51; to 100 × 50 the height
        // differs and the size is shown.
        const int percent = qRound(100.0 * m_size.width() / source.width());
        if (percent > 0 && qRound(source.width() * percent / 100.0) == m_size.width()
            && qRound(source.height() * percent / 100.0) == m_size.height())
            return tr("Resize %1 %").arg(percent);
    }
    return tr("Resize %1 × %2").arg(m_size.width()).arg(m_size.height());
}

QString QtTransformResize::title() const { return tr("Resize"); }

bool QtTransformResize::changesSize() const { return true; }

QImage QtTransformResize::compute(const QImage &source, RowBandRunner *runner)
{
    // Also catches a size that was never set, -1 × -1, which the message shows as 0 × 0.
    if (m_size.width() < 1 || m_size.height() < 1)
        return refuse(tr("The new size, %1 × %2 pixels, leaves no image: each side needs at least one pixel.")
                          .arg(qMax(0, m_size.width()))
                          .arg(qMax(0, m_size.height())));
    if (!withinBudget(m_size, source.format()) || !fits(m_size, source.format()))
        return QImage();
    return ImageGeometry::resized(source, m_size, runner);
}
