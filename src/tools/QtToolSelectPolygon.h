#pragma once

#include "QtToolSelect.h"

#include <QPolygonF>

/// Polygonal selection: each click adds a vertex, the cursor is the rubber-band vertex, and a Ctrl + click adds
/// the last vertex and places the polygon (odd-even fill). Each vertex has a handle; a pasted or dropped
/// polygon has none.
class QtToolSelectPolygon : public QtToolSelect {
    Q_OBJECT
public:
    QtToolSelectPolygon(QtWidgetImage *canvas, QtPen *pen);

    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseDragEvent(QMouseEvent *event) override;
    /// Any button: ends a move.
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paint(QPainter *painter) override;

    QRegion region() const override;

    QPolygonF points() const;
    /// Takes the vertices of a polygon dragged from another canvas, keeping their position; no handles.
    void setPoints(const QPolygonF &points);

protected:
    void pressShape(QMouseEvent *event) override;
    void translateShape(const QPointF &offset) override;
    QRectF shapeBounds() const override;
    void drawShape(QPainter *painter, double sx, double sy) const override;
    QVector<QPointF> handlePositions(const QRectF &mapped) const override;
    void clearShape() override;

private:
    QPolygonF m_points;
};
