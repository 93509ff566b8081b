#pragma once

#include "QtToolSelectBox.h"

/// Rectangular selection.
class QtToolSelectRectangle : public QtToolSelectBox {
    Q_OBJECT
public:
    QtToolSelectRectangle(QtWidgetImage *canvas, QtPen *pen);

    /// The floating image as it is, or without one the whole image.
    QtImage selectedImage() const override;
    QRegion region() const override;

protected:
    void drawShape(QPainter *painter, double sx, double sy) const override;
};
