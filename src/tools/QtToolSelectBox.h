#pragma once

#include "QtToolSelect.h"

/// Selections spanned by two corners (rectangle, ellipse): pressing and dragging spans the shape, the release
/// places it; then the four corner handles (top-left, top-right, bottom-left, bottom-right) stretch it and a
/// drag inside moves it. A placed selection is not restarted by pressing outside it: picking the tool again
/// starts afresh.
class QtToolSelectBox : public QtToolSelect {
    Q_OBJECT
public:
    QtToolSelectBox(QtWidgetImage *canvas, QtPen *pen);

    void mouseDragEvent(QMouseEvent *event) override;
    /// Any button: ends a move and places a shape that a press started.
    void mouseReleaseEvent(QMouseEvent *event) override;
    /// Corners from (0, 0) to the image's size.
    void paste(const QImage &image) override;
    /// Places the shape spanning `rect` in select mode, as a press, drag and release would.
    void select(const QRectF &rect);

    QPointF corner1() const;
    QPointF corner2() const;

protected:
    void pressShape(QMouseEvent *event) override;
    void translateShape(const QPointF &offset) override;
    QRectF shapeBounds() const override;
    QVector<QPointF> handlePositions(const QRectF &mapped) const override;
    void clearShape() override;

    QPointF m_corner1;
    QPointF m_corner2;
};
