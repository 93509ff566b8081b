#pragma once

#include "QtTool.h"

#include <QPointF>
#include <QRect>
#include <memory>

class QtPen;

/// A freehand stroke of the pen, segment by segment, through one painter kept open on the overlay for the
/// tool's life. Subclasses decide what a segment does (draw() with `m_last` and `m_current`) and what the
/// press and the release record.
class QtToolStroke : public QtTool {
    Q_OBJECT
public:
    QtToolStroke(QtWidgetImage *canvas, QtPen *pen);
    ~QtToolStroke() override;

    void mouseDragEvent(QMouseEvent *event) override;

protected:
    void beginStroke(QMouseEvent *event);
    /// Draws the last segment up to the release position; false when no stroke was under way.
    bool finishStroke(QMouseEvent *event);
    /// Clears the overlay area the stroke touched.
    void clearStroke();
    /// Notes the overlay area a segment between two whole-pixel points may touch and returns it.
    QRect addSegment(const QPoint &from, const QPoint &to);
    static QPoint truncated(const QPointF &point);

    void overlayAboutToBeRecreated() override;
    void overlayRecreated() override;

    QtPen *m_pen;
    bool m_drawing = false;
    QPointF m_last;
    QPointF m_current;
    std::unique_ptr<QPainter> m_painter;
    /// Overlay area the stroke so far may have touched.
    QRect m_stroke;
};
