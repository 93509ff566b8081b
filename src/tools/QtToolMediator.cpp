#include "QtToolMediator.h"

#include "QtTool.h"
#include "QtToolEllipse.h"
#include "QtToolLine.h"
#include "QtToolPoint.h"
#include "QtToolPointEraser.h"
#include "QtToolPolygon.h"
#include "QtToolRectangle.h"
#include "QtToolSelectEllipse.h"
#include "QtToolSelectPolygon.h"
#include "QtToolSelectRectangle.h"
#include "QtWidgetImage.h"

QtToolMediator::QtToolMediator(QtWidgetImage *canvas)
    : QObject(canvas)
    , m_canvas(canvas)
{
    setObjectName(QStringLiteral("QtToolMediator"));
}

QtToolMediator::~QtToolMediator() { delete m_tool; }

namespace {
QtTool *createTool(int id, QtWidgetImage *canvas, QtPen *pen, QtBrush *brush, QtFont *font)
{
    Q_UNUSED(font)
    // A tool cannot draw without the models it reads; without them there is no tool.
    switch (id) {
    case QtToolMediator::Ellipse:
        return pen && brush ? new QtToolEllipse(canvas, brush, pen) : nullptr;
    case QtToolMediator::Line:
        return pen ? new QtToolLine(canvas, pen) : nullptr;
    case QtToolMediator::Point:
        return pen ? new QtToolPoint(canvas, pen) : nullptr;
    case QtToolMediator::PointEraser:
        return pen ? new QtToolPointEraser(canvas, pen) : nullptr;
    case QtToolMediator::Polygon:
        return pen && brush ? new QtToolPolygon(canvas, brush, pen) : nullptr;
    case QtToolMediator::Rectangle:
        return pen && brush ? new QtToolRectangle(canvas, brush, pen) : nullptr;
    case QtToolMediator::SelectEllipse:
        return pen ? new QtToolSelectEllipse(canvas, pen) : nullptr;
    case QtToolMediator::SelectRectangle:
        return pen ? new QtToolSelectRectangle(canvas, pen) : nullptr;
    case QtToolMediator::SelectPolygon:
        return pen ? new QtToolSelectPolygon(canvas, pen) : nullptr;
    default:
        return nullptr;
    }
}
}

void QtToolMediator::setTool(int id, QtPen *pen, QtBrush *brush, QtFont *font)
{
    m_toolId = id;
    install(m_canvas->hasImage() ? createTool(id, m_canvas, pen, brush, font) : nullptr);
}

QtToolSelect *QtToolMediator::pasteTool(int id, QtPen *pen, const QImage &image)
{
    m_toolId = id == SelectEllipse || id == SelectRectangle ? id : int(SelectPolygon);
    QtToolSelect *tool = nullptr;
    if (m_canvas->hasImage() && pen) {
        if (m_toolId == SelectEllipse)
            tool = new QtToolSelectEllipse(m_canvas, pen);
        else if (m_toolId == SelectRectangle)
            tool = new QtToolSelectRectangle(m_canvas, pen);
        else
            tool = new QtToolSelectPolygon(m_canvas, pen);
        tool->paste(image);
    }
    install(tool);
    return tool;
}

QtToolSelect *QtToolMediator::selectTool() const
{
    if (m_toolId != SelectEllipse && m_toolId != SelectRectangle && m_toolId != SelectPolygon)
        return nullptr;
    return qobject_cast<QtToolSelect *>(m_tool);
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
