#pragma once

#include "QtImage.h"

#include <QObject>
#include <QPointer>
#include <QRectF>
#include <memory>

#include <functional>

class QAction;
class QtBrush;
class QtPen;
class QKeyEvent;
class QMouseEvent;
class QPainter;
class QtWidgetImage;

/// The contract of a drawing tool. One tool at most is active per canvas; the canvas's QtToolMediator
/// creates it, owns it and forwards the canvas's events to it, with positions still in widget coordinates
/// (imagePosition() maps them). A tool previews into `overlay`, a transparent ARGB32 layer of the image's
/// size, and finishes an operation with commit()/commitOverlay(), which records exactly one undo step.
/// A right press deactivates the tool: it unchecks its action and asks the dispatcher for no tool, which
/// deletes the tool; nothing of the tool may be touched after that call.
class QtTool : public QObject {
    Q_OBJECT
public:
    explicit QtTool(QtWidgetImage *canvas);
    ~QtTool() override;

    virtual void keyPressEvent(QKeyEvent *event);
    virtual void mouseDoubleClickEvent(QMouseEvent *event);
    /// Every move, pressed or not.
    virtual void mouseMoveEvent(QMouseEvent *event);
    /// A move with the left button held; comes before mouseMoveEvent.
    virtual void mouseDragEvent(QMouseEvent *event);
    virtual void mousePressEvent(QMouseEvent *event);
    virtual void mouseRightPressEvent(QMouseEvent *event);
    /// The release of any button.
    virtual void mouseReleaseEvent(QMouseEvent *event);
    /// Draws the tool's preview on the canvas painter, after the image.
    virtual void paint(QPainter *painter);
    virtual void setAction(QAction *action);
    /// Draws the tool's shape with the given painter, in image coordinates.
    virtual void draw(QPainter *painter) = 0;

    /// Composes `layer` over a copy of the current image and records the result as one history state.
    /// Only pixels the layer covers change; `area` may name the only part of the layer that holds paint.
    void commit(const QImage &layer, const QRect &area = QRect());
    void commitOverlay(const QRect &area = QRect());

    QtWidgetImage *canvas() const;
    /// What the history calls the states this tool records: its name in the tool table, or what a command
    /// of the tool has put in m_stateLabel for the state it records.
    QString historyLabel() const;
    QAction *action() const;
    QRectF rect() const;
    QtImage *overlay() const;

protected:
    /// Records a new state equal to the current one, to be changed in place through the canvas's
    /// editImageInPlace (only the tiles edited are copied for the older states), and returns it. Null, with the
    /// user told and nothing recorded, when there is no memory for it. For paintable formats only.
    QtImage *recordInPlace();
    /// Image coordinates of an event position (QtWidgetImage::mapToImage): truncated, the pixel drawn under it.
    QPointF imagePosition(const QMouseEvent *event) const;

    /// Brings the overlay up to date with the shape: clears what the last preview drew and draws the shape.
    /// Committing after it records the shape where the latest event put it, painted or not.
    void renderPreview();
    /// Records the shape as drawn now, then clears its area for the next one.
    void commitPreview();
    /// The shared preview: clears what the last preview drew, draws the shape, shows the overlay.
    void paintPreview(QPainter *canvasPainter);
    /// Image-space area that draw() may touch now; the whole overlay unless a tool knows better.
    virtual QRectF drawBounds() const;
    /// Repaints the canvas where the last preview and the next one lie.
    void updatePreview();
    /// Shows the overlay's area `imageRect` (or all of it) on the canvas painter.
    void paintOverlay(QPainter *canvasPainter, const QRectF &imageRect = QRectF());
    /// Clears the overlay where a preview was drawn.
    void clearOverlay(const QRect &area);
    /// Re-creates the overlay when the document image changed size; returns true when it did.
    bool syncOverlaySize();
    /// Called before the overlay is replaced: a painter open on it must end here.
    virtual void overlayAboutToBeRecreated();
    /// Called after the overlay has been re-created at a new size.
    virtual void overlayRecreated();

    /// Draws a shape twice: filled with the brush (gradient fitted to `bounds`) without outline, then outlined
    /// with the pen without fill, so fill and outline each keep their own opacity and antialiasing.
    static void fillThenOutline(QPainter *painter, const QtBrush *brush, const QtPen *pen, const QRectF &bounds,
        const std::function<void(QPainter *)> &shape);
    /// A fully transparent ARGB32 layer of `size` (null when it cannot be had).
    static std::unique_ptr<QtImage> transparentLayer(const QSize &size);
    /// Grows a shape's geometric bounds by what a pen of `width` (with caps, joins and antialiasing) adds.
    static QRect footprint(const QRectF &bounds, qreal penWidth);

    QRectF m_rect;
    std::unique_ptr<QtImage> m_overlay;
    QRect m_lastPreview;
    QString m_stateLabel;

private:
    friend class QtToolMediator;
    QtWidgetImage *m_canvas;
    QPointer<QAction> m_action;
};
