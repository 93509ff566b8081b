#pragma once

#include <QObject>
#include <memory>

class QImage;
class QKeyEvent;
class QMouseEvent;
class QPainter;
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
    /// The active tool when it is a selection tool, else null.
    QtToolSelect *selectTool() const;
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

private:
    void install(QtTool *tool);
    /// The active tool after bringing its overlay to the current image size.
    QtTool *activeTool();

    QtWidgetImage *m_canvas;
    int m_toolId = NoTool;
    QtTool *m_tool = nullptr;
};
