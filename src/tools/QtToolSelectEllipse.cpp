/*
 * Gives the box selection its elliptic form: the region and the drawn outline both come from the
 * ellipse that fits the selection rectangle.
 */
#include "QtToolSelectEllipse.h"

#include <QPainter>

QtToolSelectEllipse::QtToolSelectEllipse(QtWidgetImage *canvas, QtPen *pen)
    : QtToolSelectBox(canvas, pen)
{
    setObjectName(QStringLiteral("QtToolSelectEllipse"));
}

QRegion QtToolSelectEllipse::region() const { return QRegion(pixelRect(), QRegion::Ellipse); }

void QtToolSelectEllipse::drawShape(QPainter *painter, double sx, double sy) const
{
    painter->drawEllipse(QRectF(0, 0, m_rect.width() * sx, m_rect.height() * sy));
}
