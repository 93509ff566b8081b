#pragma once

#include "QtTool.h"

#include <QPointF>

class QtPen;

/// A shape spanned by a drag: the press fixes both ends, dragging moves the second, the release records the
/// shape as one state. Subclasses draw the shape between `m_start` and `m_end`.
class QtToolDrag : public QtTool {
    Q_OBJECT
public:
    QtToolDrag(QtWidgetImage *canvas, QtPen *pen);

    void mousePressEvent(QMouseEvent *event) override;
    void mouseDragEvent(QMouseEvent *event) override;
    /// Any button; a release with no drag under way records nothing.
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paint(QPainter *painter) override;

protected:
    QRectF drawBounds() const override;
    /// The rectangle spanned by the two ends, the same whichever way the user dragged
    /// (QRectF::normalized() could differ in the last bit).
    QRectF spannedRect() const;

    QtPen *m_pen;
    bool m_drawing = false;
    QPointF m_start;
    QPointF m_end;
};
