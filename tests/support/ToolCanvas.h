#pragma once

// A canvas with a document, the shared models, Undo/Redo actions and one tool created directly on it. Events are
// given in image coordinates and reach the tool at the canvas's zoom, as the dispatcher would hand them on.

#include "QtBrush.h"
#include "QtFont.h"
#include "QtImageList.h"
#include "QtPen.h"
#include "QtTool.h"
#include "QtWidgetImage.h"

#include <QAction>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>
#include <memory>

class ToolCanvas {
public:
    explicit ToolCanvas(const QImage &image)
    {
        widget.setImage(image);
        widget.setUndoRedoActions(&undo, &redo);
    }

    /// Makes `tool` (created on this canvas) the one events go to.
    template <typename Tool> Tool *use(std::unique_ptr<Tool> tool)
    {
        Tool *raw = tool.get();
        m_tool = std::move(tool);
        return raw;
    }

    QtTool *tool() const { return m_tool.get(); }
    QImage image() const { return *widget.currentImage(); }
    int states() const { return widget.imageList()->count(); }
    void zoom(double factor) { widget.zoomBy(factor); }
    /// Where the canvas maps an image position given at the current zoom (QtWidgetImage::mapToImage).
    QPointF mapped(const QPointF &imagePosition) const { return widget.mapToImage(imagePosition * widget.zoom()); }

    void press(const QPointF &at, Qt::MouseButton button = Qt::LeftButton)
    {
        m_buttons |= button;
        QMouseEvent event(QEvent::MouseButtonPress, at * widget.zoom(), button, m_buttons, Qt::NoModifier);
        if (button == Qt::LeftButton)
            m_tool->mousePressEvent(&event);
    }
    void move(const QPointF &at)
    {
        QMouseEvent event(QEvent::MouseMove, at * widget.zoom(), Qt::NoButton, m_buttons, Qt::NoModifier);
        if (m_buttons & Qt::LeftButton)
            m_tool->mouseDragEvent(&event);
        m_tool->mouseMoveEvent(&event);
    }
    void release(const QPointF &at, Qt::MouseButton button = Qt::LeftButton)
    {
        m_buttons &= ~button;
        QMouseEvent event(QEvent::MouseButtonRelease, at * widget.zoom(), button, m_buttons, Qt::NoModifier);
        m_tool->mouseReleaseEvent(&event);
    }
    void click(const QPointF &at)
    {
        press(at);
        release(at);
    }

    /// What the canvas shows: the image over its background, then the tool's preview.
    QImage shown()
    {
        QImage picture = widget.grab().toImage();
        QPainter painter(&picture);
        m_tool->paint(&painter);
        return picture;
    }

    QtPen pen;
    QtBrush brush;
    QtFont font;
    QAction undo;
    QAction redo;
    // After the models, so it goes before them: its tool refers to them.
    QtWidgetImage widget { nullptr, nullptr, nullptr };

private:
    // Last, so it goes first: it refers to the canvas.
    std::unique_ptr<QtTool> m_tool;
    Qt::MouseButtons m_buttons;
};
