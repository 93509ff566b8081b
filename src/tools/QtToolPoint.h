#pragma once

#include "QtToolStroke.h"

/// Freehand strokes with the pen. The stroke accumulates in the overlay; the release records it as one state.
class QtToolPoint : public QtToolStroke {
    Q_OBJECT
public:
    QtToolPoint(QtWidgetImage *canvas, QtPen *pen);

    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paint(QPainter *painter) override;
    /// One segment from the previous to the newest stroke point, both truncated to whole pixels.
    void draw(QPainter *painter) override;
};
