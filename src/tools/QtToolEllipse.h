#pragma once

#include "QtToolDrag.h"

class QtBrush;

/// Ellipses inside the dragged rectangle, filled with the brush and outlined with the pen.
class QtToolEllipse : public QtToolDrag {
    Q_OBJECT
public:
    QtToolEllipse(QtWidgetImage *canvas, QtBrush *brush, QtPen *pen);

    /// Fill with the brush (gradient fitted to the shape), then the outline with the pen.
    void draw(QPainter *painter) override;

private:
    QtBrush *m_brush;
};
