/*
 * Cuts the stored margins off an image. The kept rectangle is worked out first, but each pair of
 * margins is checked before it is used, so that the message can name the side that has no pixels
 * left.
 */
#include "QtTransformTrim.h"

#include "ImageGeometry.h"

QtTransformTrim::QtTransformTrim(QtWidgetImage *widgetImage)
    : QtTransform(widgetImage)
{
}

void QtTransformTrim::setMargins(int left, int right, int top, int bottom)
{
    m_left = left;
    m_right = right;
    m_top = top;
    m_bottom = bottom;
}

QString QtTransformTrim::title() const { return tr("Trim"); }

bool QtTransformTrim::changesSize() const { return true; }

QImage QtTransformTrim::compute(const QImage &source, RowBandRunner *runner)
{
    const QRect kept = ImageGeometry::trimRect(source.size(), m_left, m_right, m_top, m_bottom);
    // The sum is taken in 64 bits, as two large margins overflow an int. For a width of 100,
    // margins of 60 and 40 are refused, while 60 and 39 leave one column.
    if (qint64(m_left) + m_right >= source.width())
        return refuse(tr("The left and right margins, %1 and %2 pixels, take the whole width of %3 pixels.")
                          .arg(m_left)
                          .arg(m_right)
                          .arg(source.width()));
    if (qint64(m_top) + m_bottom >= source.height())
        return refuse(tr("The top and bottom margins, %1 and %2 pixels, take the whole height of %3 pixels.")
                          .arg(m_top)
                          .arg(m_bottom)
                          .arg(source.height()));
    if (kept.isEmpty() || !fits(kept.size(), source.format()))
        return QImage();
    return ImageGeometry::copied(source, kept, runner);
}
