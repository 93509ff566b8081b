#pragma once

// A canvas with a document, the shared models and the Undo/Redo actions. Tools are picked through the canvas's
// dispatcher, and events are given in image coordinates and sent to the canvas widget at the current zoom, as
// the user's mouse would: they take the whole way a real press, move or release takes.

#include "QtBrush.h"
#include "QtFont.h"
#include "QtImageList.h"
#include "QtPen.h"
#include "QtTool.h"
#include "QtToolMediator.h"
#include "QtWidgetImage.h"

#include <QAction>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QVector>

class CanvasDriver {
public:
    explicit CanvasDriver(const QImage &image)
    {
        widget.setImage(image);
        widget.setUndoRedoActions(&undo, &redo);
    }

    void use(int id) { widget.toolMediator()->setTool(id, &pen, &brush, &font); }
    QtTool *tool() const { return widget.toolMediator()->tool(); }
    QImage image() const { return *widget.currentImage(); }
    int states() const { return widget.imageList()->count(); }
    void zoom(double factor) { widget.zoomBy(factor); }
    /// Where the canvas maps an image position given at the current zoom (QtWidgetImage::mapToImage).
    QPointF mapped(const QPointF &imagePosition) const { return widget.mapToImage(imagePosition * widget.zoom()); }

    void press(
        const QPointF &at, Qt::KeyboardModifiers modifiers = Qt::NoModifier, Qt::MouseButton button = Qt::LeftButton)
    {
        m_buttons |= button;
        send(QEvent::MouseButtonPress, at, button, modifiers);
    }
    void move(const QPointF &at) { send(QEvent::MouseMove, at, Qt::NoButton, Qt::NoModifier); }
    void release(const QPointF &at, Qt::MouseButton button = Qt::LeftButton)
    {
        m_buttons &= ~button;
        send(QEvent::MouseButtonRelease, at, button, Qt::NoModifier);
    }
    /// Press at the first point, move through the others with a repaint after each but the last, release at
    /// the last point: the release comes before any repaint shows the final position.
    void drag(const QVector<QPointF> &path)
    {
        press(path.first());
        for (int i = 1; i < path.size(); ++i) {
            move(path.at(i));
            if (i + 1 < path.size())
                repaint();
        }
        release(path.last());
    }
    /// Paints the canvas with the tool's preview and returns what it shows.
    QImage repaint() { return widget.grab().toImage(); }

    QtPen pen;
    QtBrush brush;
    QtFont font;
    QAction undo;
    QAction redo;
    // Last, so it goes first: its tool refers to the models.
    QtWidgetImage widget { nullptr, nullptr, nullptr };

private:
    void send(QEvent::Type type, const QPointF &at, Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
    {
        QMouseEvent event(type, at * widget.zoom(), button, m_buttons, modifiers);
        QCoreApplication::sendEvent(&widget, &event);
    }

    Qt::MouseButtons m_buttons;
};
