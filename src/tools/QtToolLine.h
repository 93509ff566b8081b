#pragma once

#include "QtToolDrag.h"

/// Straight lines with the pen.
class QtToolLine : public QtToolDrag {
    Q_OBJECT
public:
    QtToolLine(QtWidgetImage *canvas, QtPen *pen);

    void draw(QPainter *painter) override;
};
