/*
 * Passes a canvas's painting, mouse and key events to the QtToolMediator it owns, and turns a
 * dropped selection into a tool on that canvas. A drop is recognised by looking up its MIME text
 * in ToolTable; its image is then converted to the canvas's colour space before the mediator
 * receives it.
 */
#include "CanvasToolDispatch.h"

#include "ColorProfile.h"
#include "QtPen.h"
#include "QtToolMediator.h"
#include "QtToolSelect.h"
#include "QtWidgetImage.h"
#include "ToolTable.h"

#include <QMimeData>

CanvasTools *CanvasTools::create(QtWidgetImage *canvas) { return new CanvasToolDispatch(canvas); }

CanvasToolDispatch::CanvasToolDispatch(QtWidgetImage *canvas)
    : m_canvas(canvas)
    , m_mediator(new QtToolMediator(canvas))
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

bool CanvasToolDispatch::takesDrop(const QMimeData *mime) const
{
    return mime && ToolTable::selectionRow(mime->text()) != nullptr;
}

// Needs a non-null `mime`, which takesDrop() tests for. False when the text matches no selection
// row, when pen or image is lacking, or when the mediator returns no tool.
bool CanvasToolDispatch::dropSelection(const QMimeData *mime, QtWidgetImage *source)
{
    const ToolRow *row = ToolTable::selectionRow(mime->text());
    if (!row)
        return false;
    // The tool that started the drag is still alive: the drag runs inside its press.
    QtToolSelect *sourceTool = source ? source->toolMediator()->selectTool() : nullptr;
    // The pen given to setPenModel() wins over the source tool's. With neither, as when no source
    // canvas is given and no model is set, the drop is refused.
    QtPen *pen = m_penModel ? m_penModel.data() : sourceTool ? sourceTool->pen() : nullptr;
    const QVariant data = mime->imageData();
    // Data that cannot become an image ends as a null one, refused below before any colour
    // conversion.
    QImage image = data.canConvert<QImage>() ? data.value<QImage>() : QImage();
    if (!pen || image.isNull())
        return false;
    // Without a source canvas the pixels are in the space they say, or else sRGB.
    image = ColorProfile::between(image, source ? source->colorSpace() : image.colorSpace(), m_canvas->colorSpace());
    return m_mediator->dropTool(row->id, pen, image, sourceTool) != nullptr;
}

void CanvasToolDispatch::setPenModel(QtPen *pen) { m_penModel = pen; }

// When there is no selection tool, `*image` is left untouched.
bool CanvasToolDispatch::selectedImage(QImage *image) const
{
    const QtToolSelect *tool = m_mediator->selectTool();
    if (!tool)
        return false;
    *image = tool->selectedImage();
    return true;
}
