#pragma once

#include "QtToolDrag.h"

class QtBrush;

/// Rectangles, filled with the brush and outlined with the pen; the brush's radius rounds the corners.
class QtToolRectangle : public QtToolDrag {
    Q_OBJECT
public:
    QtToolRectangle(QtWidgetImage *canvas, QtBrush *brush, QtPen *pen);

    /// Fill with the brush (gradient fitted to the shape), then the outline with the pen.
    void draw(QPainter *painter) override;

private:
    QtBrush *m_brush;
};
