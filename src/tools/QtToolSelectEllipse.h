#pragma once

#include "QtToolSelectBox.h"

/// Elliptic selection: the ellipse inscribed in the spanned rectangle.
class QtToolSelectEllipse : public QtToolSelectBox {
    Q_OBJECT
public:
    QtToolSelectEllipse(QtWidgetImage *canvas, QtPen *pen);

    QRegion region() const override;

protected:
    void drawShape(QPainter *painter, double sx, double sy) const override;
};
