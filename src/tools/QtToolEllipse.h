#pragma once

#include "QtTool.h"

#include <QPointF>

class QtBrush;
class QtPen;

/// Ellipses inscribed in the dragged rectangle, filled with the brush and outlined with the pen.
/// A press fixes both corners, dragging moves the second, the release records the shape.
class QtToolEllipse : public QtTool {
    Q_OBJECT
public:
    QtToolEllipse(QtWidgetImage *canvas, QtBrush *brush, QtPen *pen);

    void mousePressEvent(QMouseEvent *event) override;
    void mouseDragEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paint(QPainter *painter) override;
    /// Fill with the brush (gradient fitted to the shape), then the outline with the pen.
    void draw(QPainter *painter) override;

protected:
    QRectF drawBounds() const override;

private:
    QtBrush *m_brush;
    QtPen *m_pen;
    bool m_drawing = false;
    QPointF m_start;
    QPointF m_end;
};
