#pragma once

#include "QtTool.h"

class QtBrush;

/// Replaces, with one left click, the 4-connected area of pixels that have exactly the clicked pixel's colour by the
/// brush colour (its QBrush colour; style, gradient and opacity play no part). Each click is one history state.
class QtToolFlood : public QtTool {
    Q_OBJECT
public:
    QtToolFlood(QtWidgetImage *canvas, QtBrush *brush);

    /// Fills at the pixel under the cursor as one new state, recorded also when nothing was filled.
    void mousePressEvent(QMouseEvent *event) override;
    /// No shape and no preview.
    void draw(QPainter *painter) override;

private:
    QtBrush *m_brush;
};
