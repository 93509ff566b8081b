#pragma once

#include "QtToolStroke.h"

class QPen;

/// Freehand eraser: the press records a new state, and the stroke makes the pixels of that state transparent
/// wherever the pen touched the overlay, even faintly. The whole stroke is one undo step.
///
/// Copying a large image into fresh memory takes long (half a second for 24 megapixels), so the state is
/// recorded in place: the history keeps its own copy of only the tiles each segment touches, and the segment
/// is erased straight into the current image, so the first erase shows at once.
class QtToolPointEraser : public QtToolStroke {
    Q_OBJECT
public:
    QtToolPointEraser(QtWidgetImage *canvas, QtPen *pen);

    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    /// One point or segment between the previous and the newest stroke point (whole pixels).
    void draw(QPainter *painter) override;

    /// Image area that a segment between two whole-pixel points drawn with `pen` may touch.
    static QRect segmentArea(const QPoint &from, const QPoint &to, const QPen &pen);
    /// The format the eraser works in: the image's own, or ARGB32 for mono and indexed images, whose pixels
    /// cannot become transparent.
    static QImage::Format erasingFormat(const QImage &image);

private:
    /// The state recorded at the press, which the stroke edits; an undo in the middle of the stroke must not
    /// let it reach into an older state.
    QtImage *m_target = nullptr;
};
