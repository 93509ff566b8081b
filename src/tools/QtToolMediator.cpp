#include "QtToolMediator.h"

#include "QtTool.h"
#include "QtWidgetImage.h"
#include "ToolTable.h"

QtToolMediator::QtToolMediator(QtWidgetImage *canvas)
    : QObject(canvas)
    , m_canvas(canvas)
{
    setObjectName(QStringLiteral("QtToolMediator"));
}

QtToolMediator::~QtToolMediator() { delete m_tool; }

void QtToolMediator::setTool(int id, QtPen *pen, QtBrush *brush, QtFont *font)
{
    m_toolId = id;
    const ToolRow *row = ToolTable::row(id);
    install(row && m_canvas->hasImage() ? row->create(m_canvas, pen, brush, font) : nullptr);
}

void QtToolMediator::install(QtTool *tool)
{
    QtTool *previous = m_tool;
    m_tool = tool;
    delete previous;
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
