/*
 * Gives the box selection its rectangular form, in both region and outline. A floating image is
 * handed out as a plain copy, since a rectangle needs no cutting to a shape.
 */
#include "QtToolSelectRectangle.h"

#include <QPainter>

QtToolSelectRectangle::QtToolSelectRectangle(QtWidgetImage *canvas, QtPen *pen)
    : QtToolSelectBox(canvas, pen)
{
    setObjectName(QStringLiteral("QtToolSelectRectangle"));
}

QtImage QtToolSelectRectangle::selectedImage() const
{
    return m_image ? QtImage(m_image->copy()) : QtToolSelectBox::selectedImage();
}

QRegion QtToolSelectRectangle::region() const { return QRegion(pixelRect(), QRegion::Rectangle); }

void QtToolSelectRectangle::drawShape(QPainter *painter, double sx, double sy) const
{
    painter->drawRect(QRectF(0, 0, m_rect.width() * sx, m_rect.height() * sy));
}
