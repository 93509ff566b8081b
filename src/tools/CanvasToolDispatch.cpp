#include "CanvasToolDispatch.h"

#include "QtPen.h"
#include "QtToolMediator.h"
#include "QtToolSelect.h"
#include "QtToolSelectPolygon.h"
#include "QtWidgetImage.h"

#include <QMimeData>

CanvasTools *CanvasTools::create(QtWidgetImage *canvas) { return new CanvasToolDispatch(canvas); }

CanvasToolDispatch::CanvasToolDispatch(QtWidgetImage *canvas)
    : m_mediator(new QtToolMediator(canvas))
{
}

CanvasToolDispatch::~CanvasToolDispatch()
{
    delete m_mediator;
    m_mediator = nullptr;
}

QtToolMediator *CanvasToolDispatch::mediator() const { return m_mediator; }

void CanvasToolDispatch::paint(QPainter *painter) { m_mediator->paint(painter); }

void CanvasToolDispatch::leftPress(QMouseEvent *event) { m_mediator->leftPress(event); }

void CanvasToolDispatch::rightPress(QMouseEvent *event) { m_mediator->rightPress(event); }

void CanvasToolDispatch::release(QMouseEvent *event) { m_mediator->release(event); }

bool CanvasToolDispatch::doubleClick(QMouseEvent *event) { return m_mediator->doubleClick(event); }

bool CanvasToolDispatch::dragMove(QMouseEvent *event) { return m_mediator->dragMove(event); }

void CanvasToolDispatch::hoverMove(QMouseEvent *event) { m_mediator->hoverMove(event); }

void CanvasToolDispatch::keyPress(QKeyEvent *event) { m_mediator->keyPress(event); }

bool CanvasToolDispatch::dropSelection(const QMimeData *mime, QtWidgetImage *source)
{
    const QString name = mime->text();
    // The tool that started the drag is still alive: the drag runs inside its press.
    QtToolSelect *sourceTool = source ? source->toolMediator()->selectTool() : nullptr;
    QtPen *pen = m_penModel ? m_penModel.data() : sourceTool ? sourceTool->pen() : nullptr;
    auto *sourcePolygon = qobject_cast<QtToolSelectPolygon *>(sourceTool);
    const bool polygon = name == QLatin1String("QtToolSelectPolygon");
    // A polygon from elsewhere brings no vertices: there would be nothing to select, so it is not taken.
    if (!pen || (polygon && !sourcePolygon))
        return false;
    const QVariant data = mime->imageData();
    const QImage image = data.canConvert<QImage>() ? data.value<QImage>() : QImage();
    if (image.isNull())
        return false;
    const int id = polygon                             ? QtToolMediator::SelectPolygon
        : name == QLatin1String("QtToolSelectEllipse") ? QtToolMediator::SelectEllipse
                                                       : QtToolMediator::SelectRectangle;
    QtToolSelect *tool = m_mediator->pasteTool(id, pen, image);
    if (auto *target = qobject_cast<QtToolSelectPolygon *>(tool))
        target->setPoints(sourcePolygon->points());
    return tool != nullptr;
}

void CanvasToolDispatch::setPenModel(QtPen *pen) { m_penModel = pen; }

bool CanvasToolDispatch::selectedImage(QImage *image) const
{
    const QtToolSelect *tool = m_mediator->selectTool();
    if (!tool)
        return false;
    *image = tool->selectedImage();
    return true;
}
