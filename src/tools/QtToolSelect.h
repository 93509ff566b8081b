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

    /// Drops the selection, leaving the pixels as they are; a floating image is stamped first, as Enter stamps it,
    /// so nothing of it is lost. The tool then starts afresh, as if just picked.
    void deselect();
    /// The selected pixels put on the clipboard as Copy puts a lifted selection (cut to the shape), then the
    /// selected area cleared as Delete clears it in select mode: one history state. In move mode the floating
    /// image is what goes to the clipboard, and it is dropped; one from outside the document (setDetached) is
    /// only taken to the clipboard, since nothing of the document lay under it. False without a selection.
    bool cut();
    /// One history state: the image cut to the selection's bounding rectangle (within the image), every pixel
    /// outside the shape set to Qt::transparent when the image has an alpha channel, else to `outside`. Mono and
    /// indexed images keep their format when the shape fills the rectangle, else come out in the format tools
    /// paint in. A floating image is dropped, and the tool starts
    /// afresh: its shape belonged to the old image. False, changing nothing, without a selection in the image.
    bool cropToSelection(const QColor &outside);
    /// Marks the floating image as coming from outside the document (Paste into): Delete and Cut then throw it
    /// away instead of clearing pixels of the document. Ends when the mode is switched.
    void setDetached(bool detached);
    bool isDetached() const;
    /// A shape is placed and covers at least one pixel.
    bool hasSelection() const;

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

signals:
    /// Whether the tool has a selection (hasSelection) changed.
    void selectionChanged(bool _bSelection);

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
    /// Forgets the shape's points (and the handles that belong to them).
    virtual void clearShape() = 0;

    void setPlaced(bool placed);
    void setModeColors(const QColor &color);
    /// Back to the state of a tool just picked: no shape, no floating image, select mode.
    void resetSelection();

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
    /// Emits selectionChanged when hasSelection() is no longer what it was last told.
    void followSelection();
    void toggleMode();
    void grab();
    void startDrag();
    /// Canvas area the preview covers now.
    QRect previewArea() const;
    /// The floating image scaled to `size`, rescaled only when the size differs from the last one.
    const QImage &scaledImage(const QSize &size);

    bool m_detached = false;
    bool m_hadSelection = false;
    QRect m_lastPainted;
    QImage m_scaled;
    QSize m_scaledFor;
    qint64 m_scaledSource = 0;
};
