#pragma once

#include <QObject>
#include <memory>

class QImage;
class QKeyEvent;
class QMouseEvent;
class QPainter;
class QPoint;
class QtBrush;
class QtFont;
class QtPen;
class QtTool;
class QtToolSelect;
class QtWidgetImage;

/// Per-canvas tool dispatcher: owns the active tool and forwards the canvas's events to it.
class QtToolMediator : public QObject {
    Q_OBJECT
public:
    enum ToolId {
        Ellipse = 0,
        Flood = 1,
        Line = 2,
        NoTool = 3,
        Picker = 4,
        Point = 5,
        PointEraser = 6,
        Polygon = 7,
        Rectangle = 8,
        SelectEllipse = 9,
        SelectRectangle = 10,
        SelectPolygon = 11,
        Text = 12,
        SelectWand = 13,
    };

    explicit QtToolMediator(QtWidgetImage *canvas);
    ~QtToolMediator() override;

    /// Makes a new tool of `id` active with the shared models; the previous tool is deleted afterwards,
    /// discarding whatever it had not committed. Ids without a tool mean no tool.
    void setTool(int id, QtPen *pen, QtBrush *brush, QtFont *font);
    /// Makes a new selection tool active (the tool of `id` when it is one, else the polygon) with `image`
    /// placed in it as the floating image, in move mode at the top-left corner. Returns the tool, or null when
    /// the canvas holds no image or there is no pen to outline with.
    QtToolSelect *pasteTool(int id, QtPen *pen, const QImage &image);
    /// Makes the tool that the drop hook of the selection tool `id` (ToolTable) makes from `image` and the
    /// tool the drag came from, `source` (null when from elsewhere), active. Returns it, or null, changing
    /// nothing, when the canvas holds no image, there is no pen or the hook does not take the drop.
    QtToolSelect *dropTool(int id, QtPen *pen, const QImage &image, const QtToolSelect *source);
    /// Paste into: a rectangle selection tool made active with `image` floating in move mode, its top-left
    /// corner at `at` (image coordinates), placed as a selection dropped from another canvas is. The floating
    /// image is detached (QtToolSelect::setDetached): Delete throws it away. Null, changing nothing, when the
    /// canvas holds no image or there is no pen.
    QtToolSelect *pasteFloating(QtPen *pen, const QImage &image, const QPoint &at);
    /// The active tool when it is a selection tool, else null.
    QtToolSelect *selectTool() const;
    /// Whether the active tool is a selection tool with a selection.
    bool hasSelection() const;
    int toolId() const;
    QtTool *tool() const;

    void keyPress(QKeyEvent *event);
    /// True when a tool is active (the canvas then does not reset its zoom).
    bool doubleClick(QMouseEvent *event);
    void hoverMove(QMouseEvent *event);
    /// True when a tool is active (the canvas then does not pan).
    bool dragMove(QMouseEvent *event);
    void leftPress(QMouseEvent *event);
    void rightPress(QMouseEvent *event);
    void release(QMouseEvent *event);
    void paint(QPainter *painter);

signals:
    /// Whether the active tool has a selection changed: a shape placed or dropped, a tool picked or dropped.
    void selectionChanged(bool _bSelection);

private:
    void install(QtTool *tool);
    /// The active tool after bringing its overlay to the current image size.
    QtTool *activeTool();

    QtWidgetImage *m_canvas;
    int m_toolId = NoTool;
    QtTool *m_tool = nullptr;
};
