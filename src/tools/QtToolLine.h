#pragma once

#include "QtTool.h"

#include <QPointF>

class QtPen;

/// Straight lines with the pen: a press fixes both ends, dragging moves the end, the release records the line.
class QtToolLine : public QtTool {
    Q_OBJECT
public:
    QtToolLine(QtWidgetImage *canvas, QtPen *pen);

    void mousePressEvent(QMouseEvent *event) override;
    void mouseDragEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paint(QPainter *painter) override;
    void draw(QPainter *painter) override;

protected:
    QRectF drawBounds() const override;

private:
    QtPen *m_pen;
    bool m_drawing = false;
    QPointF m_start;
    QPointF m_end;
};
