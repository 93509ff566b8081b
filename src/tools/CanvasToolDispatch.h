#pragma once

#include "CanvasTools.h"

#include <QPointer>

class QtPen;

/// The tool layer's side of a canvas: owns the canvas's tool dispatcher and hands it the canvas's input.
class CanvasToolDispatch : public CanvasTools {
public:
    explicit CanvasToolDispatch(QtWidgetImage *canvas);
    ~CanvasToolDispatch() override;

    QtToolMediator *mediator() const override;
    void paint(QPainter *painter) override;
    void leftPress(QMouseEvent *event) override;
    void rightPress(QMouseEvent *event) override;
    void release(QMouseEvent *event) override;
    bool doubleClick(QMouseEvent *event) override;
    bool dragMove(QMouseEvent *event) override;
    void hoverMove(QMouseEvent *event) override;
    void keyPress(QKeyEvent *event) override;
    bool takesDrop(const QMimeData *mime) const override;
    /// The same kind of selection tool as the one that started the drag, with the dragged image placed in move
    /// mode and outlined with the pen model (or else the source tool's pen); a polygon keeps the source's
    /// vertices, so a polygon without a source is not taken. Pixels from a document in another colour space
    /// are converted to this one's, so that they look as they did there.
    bool dropSelection(const QMimeData *mime, QtWidgetImage *source) override;
    void setPenModel(QtPen *pen) override;
    bool selectedImage(QImage *image) const override;

private:
    QtWidgetImage *m_canvas;
    QtToolMediator *m_mediator;
    QPointer<QtPen> m_penModel;
};
