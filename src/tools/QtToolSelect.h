#pragma once

#include "QtTool.h"

#include <QBrush>
#include <QPen>
#include <QPointF>
#include <QRegion>
#include <memory>
#include <vector>

class QMimeData;
class QtPen;
class QvItemMarkSquare;

/// The selection tools' common part. The user outlines a region; once placed, Ctrl + click inside it switches
/// between select mode (outline only) and move mode (a floating copy of the pixels under it, grabbed anew at
/// every switch), Shift + drag carries the floating image to another canvas, the handles and a drag inside
/// move or stretch the shape, the arrow keys move it by a pixel, Delete clears the region (select mode) or
/// everything around it (move mode), and Enter stamps the floating image outlined with the pen (move mode).
/// Unlike the other tools, the selection draws its preview straight onto the canvas in widget coordinates, so
/// the dashed outline and the handles keep their on-screen size at every zoom. The shape stays in image
/// coordinates when the image changes size under it; nothing is read or written outside the image.
class QtToolSelect : public QtTool {
    Q_OBJECT
public:
    QtToolSelect(QtWidgetImage *canvas, QtPen *pen);
    ~QtToolSelect() override;

    /// The common press, then the tool's own part.
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paint(QPainter *painter) override;
    /// Outline, or in move mode the floating image inside the outline, then the handles; canvas coordinates.
    void draw(QPainter *painter) override;

    /// Places `image` as the floating image in move mode at the top-left corner.
    virtual void paste(const QImage &image);
    /// The floating image (cut to the shape by the ellipse and the polygon), or without one the whole image.
    virtual QtImage selectedImage() const;
    /// The selected pixels, in image coordinates.
    virtual QRegion region() const = 0;

    /// What a Shift + drag carries: the tool's class name as text and the floating image.
    QMimeData *dragMimeData() const;
    /// Delete: one history state with the region cleared (select mode) or everything else (move mode).
    void clearSelection();
    /// Enter in move mode: one history state with the floating image drawn into the shape, outlined by the pen.
    void stamp();
    /// Moves the shape by whole image pixels.
    void moveShape(const QPointF &offset);

    bool isDrawing() const;
    bool isMoving() const;
    bool isPlaced() const;
    bool isSelectMode() const;
    QtImage *floatingImage() const;
    /// The shared pen model that outlines stamps and cut-outs.
    QtPen *pen() const;
    const std::vector<std::shared_ptr<QvItemMarkSquare>> &handles() const;
    QPen selectPen() const;
    QBrush selectBrush() const;

protected:
    /// The tool's own part of a press, after the common part did not stop it.
    virtual void pressShape(QMouseEvent *event) = 0;
    /// Moves every point of the shape by `offset`.
    virtual void translateShape(const QPointF &offset) = 0;
    /// The shape's bounding rectangle in image coordinates.
    virtual QRectF shapeBounds() const = 0;
    /// Draws the shape relative to its bounding rectangle's top-left corner, scaled by (sx, sy).
    virtual void drawShape(QPainter *painter, double sx, double sy) const = 0;
    /// Where the handles go, in canvas coordinates, for the bounding rectangle `mapped` on the canvas.
    virtual QVector<QPointF> handlePositions(const QRectF &mapped) const = 0;

    /// Keeps `rect` equal to the shape's bounds; every change of the shape ends with it.
    void shapeChanged();
    /// Repaints where the preview was last drawn and where it is now.
    void updateSelection();
    /// A new handle, a child of the canvas as the chart items are, owned by the handle list.
    std::shared_ptr<QvItemMarkSquare> newHandle();
    /// The first hovered handle, or -1.
    int hoveredHandle() const;
    /// The integer rectangle of pixels the selection stands for.
    QRect pixelRect() const;
    /// Canvas pixels per image pixel, horizontally and vertically (0 without an image).
    QPointF canvasScale() const;

    QtPen *m_pen;
    bool m_drawing = false;
    bool m_moving = false;
    bool m_placed = false;
    bool m_selectMode = true;
    QBrush m_selectBrush;
    QPen m_selectPen;
    QPointF m_last;
    std::unique_ptr<QtImage> m_image;
    std::vector<std::shared_ptr<QvItemMarkSquare>> m_handles;

private:
    void setModeColors(const QColor &color);
    void toggleMode();
    void grab();
    void startDrag();
    /// Canvas area the preview covers now.
    QRect previewArea() const;
    /// The floating image scaled to `size`, rescaled only when the size differs from the last one.
    const QImage &scaledImage(const QSize &size);

    QRect m_lastPainted;
    QImage m_scaled;
    QSize m_scaledFor;
    qint64 m_scaledSource = 0;
};
