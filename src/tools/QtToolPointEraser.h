#pragma once

#include "QtToolStroke.h"

class QPen;

/// Freehand eraser: the press records a copy of the current image as a new state, then every segment of the
/// stroke makes the pixels of that state transparent wherever the pen touched the overlay, even faintly.
class QtToolPointEraser : public QtToolStroke {
    Q_OBJECT
public:
    QtToolPointEraser(QtWidgetImage *canvas, QtPen *pen);

    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    /// One point or segment between the previous and the newest stroke point (whole pixels), then the erase.
    void draw(QPainter *painter) override;

    /// Image area that a segment between two whole-pixel points drawn with `pen` may touch.
    static QRect segmentArea(const QPoint &from, const QPoint &to, const QPen &pen);

private:
    /// The state recorded at the press, which the stroke edits.
    QtImage *m_target = nullptr;
};
