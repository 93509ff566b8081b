#pragma once

#include "QtTool.h"

#include <QPointF>
#include <QRect>
#include <memory>

class QtPen;

/// Freehand strokes with the pen. The stroke accumulates in the overlay through one painter kept open for the
/// tool's life; the release records the whole stroke as one state.
class QtToolPoint : public QtTool {
    Q_OBJECT
public:
    QtToolPoint(QtWidgetImage *canvas, QtPen *pen);
    ~QtToolPoint() override;

    void mousePressEvent(QMouseEvent *event) override;
    void mouseDragEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paint(QPainter *painter) override;
    /// One segment from the previous to the newest stroke point, both truncated to whole pixels.
    void draw(QPainter *painter) override;

protected:
    void overlayAboutToBeRecreated() override;
    void overlayRecreated() override;

private:
    QtPen *m_pen;
    bool m_drawing = false;
    QPointF m_last;
    QPointF m_current;
    std::unique_ptr<QPainter> m_painter;
    /// Overlay area the stroke so far may have touched.
    QRect m_stroke;
};
