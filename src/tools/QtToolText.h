#pragma once

#include "QtTool.h"

#include <QPointF>
#include <QTransform>

class QtBrush;
class QtFont;
class QtPen;

/// Stamps the font model's text into the image. The text follows the cursor as a live preview with the font's
/// colour, opacity, alignment and rotation, over an optional rounded box filled with the brush and outlined with
/// the pen; each left click records it as one history state and the tool stays for the next stamp.
class QtToolText : public QtTool {
    Q_OBJECT
public:
    QtToolText(QtWidgetImage *canvas, QtBrush *brush, QtPen *pen, QtFont *font);

    /// The anchor follows the cursor, pressed or not.
    void mouseMoveEvent(QMouseEvent *event) override;
    /// Records the text as previewed at the last cursor position.
    void mousePressEvent(QMouseEvent *event) override;
    /// Always previews, from the tool's creation on (at the top-left corner until the mouse moves).
    void paint(QPainter *painter) override;
    /// The box, then the text, aligned around the anchor and turned counter-clockwise by the font's rotation.
    void draw(QPainter *painter) override;

    /// The anchor point of the text, in image coordinates.
    QPointF position() const;

protected:
    QRectF drawBounds() const override;

private:
    /// The text's extent grown by the margin on each side, placed around the anchor as the text is, in the
    /// text's own coordinates (before rotation).
    QRectF box(const QPaintDevice *device) const;
    /// From the text's own coordinates to image coordinates.
    QTransform placement() const;

    QtBrush *m_brush;
    QtFont *m_font;
    QtPen *m_pen;
    QPointF m_position;
};
