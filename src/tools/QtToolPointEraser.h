#pragma once

#include "QtToolStroke.h"

#include <thread>

class QPen;

/// Freehand eraser: the press records a copy of the current image as a new state, and the stroke makes the
/// pixels of that state transparent wherever the pen touched the overlay, even faintly. The whole stroke is
/// one undo step.
///
/// Copying a large image into fresh memory takes long (half a second for 24 megapixels), so the press
/// records the state sharing the pixels of the one before and a worker thread makes the copy meanwhile. Until
/// the release the stroke lives in the overlay and the canvas shows the erased pixels from it; the release
/// erases the copy and makes it the state. The recorded result is the same as erasing segment by segment.
class QtToolPointEraser : public QtToolStroke {
    Q_OBJECT
public:
    QtToolPointEraser(QtWidgetImage *canvas, QtPen *pen);
    ~QtToolPointEraser() override;

    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    /// Shows the stroke so far as the erased pixels it will leave.
    void paint(QPainter *painter) override;
    /// One point or segment between the previous and the newest stroke point (whole pixels).
    void draw(QPainter *painter) override;

    /// Image area that a segment between two whole-pixel points drawn with `pen` may touch.
    static QRect segmentArea(const QPoint &from, const QPoint &to, const QPen &pen);
    /// The format the eraser works in: the image's own, or ARGB32 for mono and indexed images, whose pixels
    /// cannot become transparent.
    static QImage::Format erasingFormat(const QImage &image);

private:
    /// Erases the stroke into the prepared copy and makes it the state recorded at the press. Without memory
    /// for the copy that state is taken back (and the user told, unless the canvas is going away).
    void finishState(bool tellUser);
    /// Whether `target` is still one of the history's states (an undo may have dropped it since).
    bool targetInHistory(const QtImage *target) const;

    /// The state recorded at the press, which the stroke edits.
    QtImage *m_target = nullptr;
    /// Made by the worker from the state's pixels; read only after the worker has been joined.
    QImage m_prepared;
    std::thread m_worker;
};
