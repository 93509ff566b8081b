#pragma once

class QImage;
class QKeyEvent;
class QMimeData;
class QMouseEvent;
class QPainter;
class QtPen;
class QtToolMediator;
class QtWidgetImage;

/// The canvas's side of its tools: the tool layer above the document implements it, so the canvas routes its
/// input and its painting to the active tool without knowing any tool. Each canvas owns one for its life.
class CanvasTools {
public:
    virtual ~CanvasTools() = default;

    /// The tool layer's implementation for `canvas`. Declared here and defined in that layer (with the class
    /// that implements it), so the document compiles without the tools and the program links them in.
    static CanvasTools *create(QtWidgetImage *canvas);

    /// The canvas's tool dispatcher.
    virtual QtToolMediator *mediator() const = 0;

    virtual void paint(QPainter *painter) = 0;
    virtual void leftPress(QMouseEvent *event) = 0;
    virtual void rightPress(QMouseEvent *event) = 0;
    virtual void release(QMouseEvent *event) = 0;
    /// True when a tool took the double click (the canvas then does not reset its zoom).
    virtual bool doubleClick(QMouseEvent *event) = 0;
    /// True when a tool took the drag (the canvas then does not pan).
    virtual bool dragMove(QMouseEvent *event) = 0;
    virtual void hoverMove(QMouseEvent *event) = 0;
    virtual void keyPress(QKeyEvent *event) = 0;

    /// Whether `mime` is a selection dragged from a canvas (it names a selection tool).
    virtual bool takesDrop(const QMimeData *mime) const = 0;
    /// Installs the selection tool a drop of `mime` (a selection tool's name and its image, dragged from
    /// `source` or from elsewhere when null) asks for; the canvas has checked the name and that it has an image.
    virtual bool dropSelection(const QMimeData *mime, QtWidgetImage *source) = 0;
    /// The pen model dropped selections outline with.
    virtual void setPenModel(QtPen *pen) = 0;
    /// True with the active selection tool's selected pixels in `image`; false without a selection tool.
    virtual bool selectedImage(QImage *image) const = 0;
};
