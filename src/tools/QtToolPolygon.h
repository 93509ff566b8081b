#pragma once

#include "QtTool.h"

#include <QPointF>
#include <QPolygonF>

class QtBrush;
class QtPen;

/// Closed polygons, filled with the brush by the odd-even rule and outlined with the pen. Each click adds a
/// vertex, the cursor is the rubber-band vertex, and a Ctrl + click adds the last vertex and records the polygon.
class QtToolPolygon : public QtTool {
    Q_OBJECT
public:
    QtToolPolygon(QtWidgetImage *canvas, QtBrush *brush, QtPen *pen);

    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paint(QPainter *painter) override;
    void draw(QPainter *painter) override;

protected:
    QRectF drawBounds() const override;

private:
    /// The polygon as shown: the fixed vertices, plus the cursor vertex while collecting.
    QPolygonF shape() const;

    QtBrush *m_brush;
    QtPen *m_pen;
    bool m_drawing = false;
    QPointF m_current;
    QPolygonF m_points;
};
