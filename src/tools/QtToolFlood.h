#pragma once

#include "QtTool.h"

class QtBrush;

/// Replaces, with one left click, the area around the clicked pixel by the brush colour (its QBrush colour; style,
/// gradient and opacity play no part): at the brush's 0 % tolerance and 4-connected, the pixels of exactly the
/// clicked colour (FloodFill::fill); otherwise the similar area of SimilarRegion. Each click is one history state.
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
