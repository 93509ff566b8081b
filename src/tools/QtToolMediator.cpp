/*
 * Keeps one tool at most for the canvas and routes events to it. Every change of tool ends in
 * install(), which swaps the pointer, deletes the old tool and announces the selection state.
 * Every event goes through activeTool() first, so a handler never starts with an overlay of an
 * outdated size. m_toolId must be set before install(), because hasSelection() reads it there.
 */
#include "QtToolMediator.h"

#include "QtTool.h"
#include "QtToolSelect.h"
#include "QtWidgetImage.h"
#include "ToolTable.h"

QtToolMediator::QtToolMediator(QtWidgetImage *canvas)
    : QObject(canvas)
    , m_canvas(canvas)
{
    setObjectName(QStringLiteral("QtToolMediator"));
}

// QtTool passes a null parent to QObject, so the active tool has to be deleted by hand.
QtToolMediator::~QtToolMediator() { delete m_tool; }

void QtToolMediator::setTool(int id, QtPen *pen, QtBrush *brush, QtFont *font)
{
    m_toolId = id;
    // Without an image no tool is created, yet m_toolId keeps the requested id: toolId() may name
    // a tool while tool() is null.
    const ToolRow *row = ToolTable::row(id);
    install(row && m_canvas->hasImage() ? row->create(m_canvas, pen, brush, font) : nullptr);
}

QtToolSelect *QtToolMediator::pasteTool(int id, QtPen *pen, const QImage &image)
{
    const ToolRow *row = ToolTable::row(id);
    if (!row || !row->selection)
        row = ToolTable::row(SelectPolygon);
    m_toolId = row->id;
    QtToolSelect *tool = nullptr;
    if (m_canvas->hasImage() && pen) {
        tool = qobject_cast<QtToolSelect *>(row->create(m_canvas, pen, nullptr, nullptr));
        // The image is placed before install() connects the tool, so listeners learn of it from
        // install()'s own signal.
        tool->paste(image);
    }
    install(tool);
    return tool;
}

QtToolSelect *QtToolMediator::dropTool(int id, QtPen *pen, const QImage &image, const QtToolSelect *source)
{
    const ToolRow *row = ToolTable::row(id);
    if (!row || !row->drop || !m_canvas->hasImage() || !pen)
        return nullptr;
    // The hook runs while the previous tool still exists, so `source` may be that very tool;
    // install() deletes it only afterwards. A refused drop returns before m_toolId or m_tool is
    // touched.
    QtToolSelect *tool = row->drop(m_canvas, pen, image, source);
    if (!tool)
        return nullptr;
    m_toolId = id;
    install(tool);
    return tool;
}

QtToolSelect *QtToolMediator::pasteFloating(QtPen *pen, const QImage &image, const QPoint &at)
{
    QtToolSelect *tool = dropTool(SelectRectangle, pen, image, nullptr);
    if (tool) {
        tool->setDetached(true);
        tool->moveShape(at);
    }
    return tool;
}

bool QtToolMediator::hasSelection() const
{
    const QtToolSelect *tool = selectTool();
    return tool && tool->hasSelection();
}

QtToolSelect *QtToolMediator::selectTool() const
{
    const ToolRow *row = ToolTable::row(m_toolId);
    if (!row || !row->selection)
        return nullptr;
    // Also null when the id names a selection tool but none was created, since qobject_cast passes
    // null through.
    return qobject_cast<QtToolSelect *>(m_tool);
}

void QtToolMediator::install(QtTool *tool)
{
    QtTool *previous = m_tool;
    // The new pointer, possibly null, is in place before the old tool is deleted, so code that
    // runs during the deletion does not find a dying tool in m_tool. Qt drops the old tool's
    // connections with it.
    m_tool = tool;
    delete previous;
    if (auto *select = qobject_cast<QtToolSelect *>(tool))
        connect(select, &QtToolSelect::selectionChanged, this, &QtToolMediator::selectionChanged);
    emit selectionChanged(hasSelection());
}

int QtToolMediator::toolId() const { return m_toolId; }

QtTool *QtToolMediator::tool() const { return m_tool; }

QtTool *QtToolMediator::activeTool()
{
    if (m_tool)
        m_tool->syncOverlaySize();
    return m_tool;
}

void QtToolMediator::keyPress(QKeyEvent *event)
{
    if (QtTool *tool = activeTool())
        tool->keyPressEvent(event);
}

bool QtToolMediator::doubleClick(QMouseEvent *event)
{
    QtTool *tool = activeTool();
    if (tool)
        tool->mouseDoubleClickEvent(event);
    return tool != nullptr;
}

void QtToolMediator::hoverMove(QMouseEvent *event)
{
    if (QtTool *tool = activeTool())
        tool->mouseMoveEvent(event);
}

bool QtToolMediator::dragMove(QMouseEvent *event)
{
    QtTool *tool = activeTool();
    if (tool)
        tool->mouseDragEvent(event);
    return tool != nullptr;
}

void QtToolMediator::leftPress(QMouseEvent *event)
{
    if (QtTool *tool = activeTool())
        tool->mousePressEvent(event);
}

void QtToolMediator::rightPress(QMouseEvent *event)
{
    // The tool deletes itself through setTool here.
    if (QtTool *tool = activeTool())
        tool->mouseRightPressEvent(event);
}

void QtToolMediator::release(QMouseEvent *event)
{
    if (QtTool *tool = activeTool())
        tool->mouseReleaseEvent(event);
}

void QtToolMediator::paint(QPainter *painter)
{
    if (QtTool *tool = activeTool())
        tool->paint(painter);
}
