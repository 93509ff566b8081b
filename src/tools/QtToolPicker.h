#pragma once

#include "QtTool.h"

class QtBrush;
class QtFont;
class QtPen;

/// Reads the colour of the clicked pixel, alpha included, into the brush, the font and the pen, each only when
/// its pick flag is set. Draws nothing and records nothing.
class QtToolPicker : public QtTool {
    Q_OBJECT
public:
    QtToolPicker(QtWidgetImage *canvas, QtBrush *brush, QtPen *pen, QtFont *font);

    void mousePressEvent(QMouseEvent *event) override;
    void draw(QPainter *painter) override;

private:
    QtBrush *m_brush;
    QtFont *m_font;
    QtPen *m_pen;
};
