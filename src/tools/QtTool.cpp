#include "QtTool.h"

#include "ComposeLayer.h"
#include "QtBrush.h"
#include "QtImageList.h"
#include "QtPen.h"
#include "QtToolMediator.h"
#include "QtWidgetImage.h"
#include "SystemMemory.h"
#include "ToolTable.h"

#include <QAction>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QtMath>
#include <cstdlib>

QtTool::QtTool(QtWidgetImage *canvas)
    : QObject(nullptr)
    , m_canvas(canvas)
{
    setObjectName(QStringLiteral("QtTool"));
    const QtImage *image = canvas->currentImage();
    m_overlay = transparentLayer(image ? image->size() : QSize());
}

QtTool::~QtTool() = default;

std::unique_ptr<QtImage> QtTool::transparentLayer(const QSize &size)
{
    // Zeroed memory from calloc is a transparent ARGB32 layer whose pages the system maps only when written:
    // a tool on a large photo starts at once and holds memory only where it draws.
    const size_t bytesPerLine = size_t(qMax(0, size.width())) * 4;
    const size_t rows = size_t(qMax(0, size.height()));
    void *data = (bytesPerLine && rows) ? std::calloc(rows, bytesPerLine) : nullptr;
    if (!data)
        return std::make_unique<QtImage>();
    return std::make_unique<QtImage>(QImage(
        static_cast<uchar *>(data), size.width(), size.height(), qsizetype(bytesPerLine), QImage::Format_ARGB32,
        [](void *memory) { std::free(memory); }, data));
}

void QtTool::keyPressEvent(QKeyEvent *) { }

void QtTool::mouseDoubleClickEvent(QMouseEvent *) { }

void QtTool::mouseMoveEvent(QMouseEvent *) { }

void QtTool::mouseDragEvent(QMouseEvent *) { }

void QtTool::mousePressEvent(QMouseEvent *) { }

void QtTool::mouseRightPressEvent(QMouseEvent *)
{
    QtWidgetImage *canvas = m_canvas;
    canvas->update();
    if (m_action)
        m_action->setChecked(false);
    // Deletes this tool: nothing of it may be used after this line.
    canvas->toolMediator()->setTool(QtToolMediator::NoTool, nullptr, nullptr, nullptr);
}

void QtTool::mouseReleaseEvent(QMouseEvent *) { }

void QtTool::paint(QPainter *) { }

void QtTool::setAction(QAction *action) { m_action = action; }

void QtTool::commit(const QImage &layer, const QRect &area)
{
    const QtImage *current = m_canvas->currentImage();
    if (!current)
        return;
    const QRect covered = (area.isNull() ? layer.rect() : area).intersected(current->rect());
    if (ComposeLayer::paintableFormat(*current) != current->format()) {
        // A painter cannot draw on mono or indexed pixels; the shape would be lost without a word.
        QtImage copy(current->convertToFormat(ComposeLayer::paintableFormat(*current)));
        ComposeLayer::over(copy, layer, covered);
        m_canvas->pushImage(copy, historyLabel());
        return;
    }
    // Composed into the recorded state itself: the history copies the tiles under the shape, not the image.
    if (!recordInPlace())
        return;
    if (QtImage *image = m_canvas->editImageInPlace(covered))
        ComposeLayer::over(*image, layer, covered);
    m_canvas->updateImageRect(QRectF(covered));
}

QtImage *QtTool::recordInPlace()
{
    const QtImage *current = m_canvas->currentImage();
    // Pixels someone else still holds (a copy for the clipboard, say) are copied by the first write, which may fail
    // for want of memory. Asking for that memory untouched costs nothing, and failing here records nothing.
    if (!current || QImage(current->size(), current->format()).isNull()) {
        m_canvas->reportMessage(tr("Not enough memory: the change was not recorded."));
        return nullptr;
    }
    QtImage *target = m_canvas->pushImageInPlace(historyLabel());
    // The copy is made by the first write. Where the machine overcommits memory, or the process's control group
    // caps it, asking for it always succeeds and touching it kills the process: it must fit in what is left.
    const bool copied = target && !target->isDetached();
    if (target && ((copied && target->sizeInBytes() > SystemMemory::availableBytes()) || !target->bits())) {
        QtImageList *list = m_canvas->imageList();
        list->truncate(list->count() - 1);
        m_canvas->updateUndoRedo();
        m_canvas->reportMessage(tr("Not enough memory: the change was not recorded."));
        return nullptr;
    }
    return target;
}

void QtTool::commitOverlay(const QRect &area) { commit(*m_overlay, area); }

QtWidgetImage *QtTool::canvas() const { return m_canvas; }

QString QtTool::historyLabel() const
{
    if (!m_stateLabel.isEmpty())
        return m_stateLabel;
    const char *className = metaObject()->className();
    for (const ToolRow &row : ToolTable::rows())
        if (qstrcmp(row.className, className) == 0)
            return QCoreApplication::translate("ToolTable", row.text);
    return QString();
}

QAction *QtTool::action() const { return m_action; }

QRectF QtTool::rect() const { return m_rect; }

QtImage *QtTool::overlay() const { return m_overlay.get(); }

QPointF QtTool::imagePosition(const QMouseEvent *event) const
{
    return m_canvas->mapToImage(m_canvas->eventPosition(event));
}

QRectF QtTool::drawBounds() const { return QRectF(m_overlay->rect()); }

QRect QtTool::footprint(const QRectF &bounds, qreal penWidth)
{
    // Square caps reach out up to the pen width (miter joins reach further: the polygon adds that itself);
    // antialiasing and rounding add a pixel each side.
    const int margin = qCeil(qMax<qreal>(1.0, penWidth)) + 2;
    return bounds.normalized().toAlignedRect().adjusted(-margin, -margin, margin, margin);
}

void QtTool::clearOverlay(const QRect &area)
{
    const QRect clipped = area.intersected(m_overlay->rect());
    if (clipped.isEmpty())
        return;
    QPainter painter(m_overlay.get());
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(clipped, Qt::transparent);
}

void QtTool::paintOverlay(QPainter *canvasPainter, const QRectF &imageRect)
{
    QRect exposed = canvasPainter->hasClipping() ? canvasPainter->clipBoundingRect().toAlignedRect() : m_canvas->rect();
    if (!imageRect.isNull())
        exposed = exposed.intersected(m_canvas->mapFromImage(imageRect));
    m_canvas->drawScaled(canvasPainter, *m_overlay, exposed);
}

void QtTool::renderPreview()
{
    // Only the area the previous preview touched can hold stale pixels: clearing that instead of the whole
    // overlay gives the same layer at the cost of the shape, not of the image.
    clearOverlay(m_lastPreview);
    {
        QPainter painter(m_overlay.get());
        draw(&painter);
    }
    m_lastPreview = drawBounds().toAlignedRect().intersected(m_overlay->rect());
}

void QtTool::paintPreview(QPainter *canvasPainter)
{
    renderPreview();
    paintOverlay(canvasPainter, m_lastPreview);
}

void QtTool::commitPreview()
{
    // The last move may not have been painted yet.
    renderPreview();
    commitOverlay(m_lastPreview);
    clearOverlay(m_lastPreview);
    m_lastPreview = QRect();
}

void QtTool::fillThenOutline(QPainter *painter, const QtBrush *brush, const QtPen *pen, const QRectF &bounds,
    const std::function<void(QPainter *)> &shape)
{
    painter->setPen(Qt::NoPen);
    brush->applyTo(painter, bounds);
    shape(painter);
    painter->setBrush(Qt::NoBrush);
    pen->applyTo(painter);
    shape(painter);
}

void QtTool::updatePreview()
{
    const QRect next = drawBounds().toAlignedRect();
    m_canvas->updateImageRect(QRectF(m_lastPreview.united(next)));
}

bool QtTool::syncOverlaySize()
{
    const QtImage *image = m_canvas->currentImage();
    if (!image || image->size() == m_overlay->size())
        return false;
    // The document changed size under the tool (a transform, or undo across one): a fresh layer of the new
    // size keeps previews and commits where the user draws, since positions are mapped with the new size.
    overlayAboutToBeRecreated();
    m_overlay = transparentLayer(image->size());
    m_lastPreview = QRect();
    overlayRecreated();
    return true;
}

void QtTool::overlayAboutToBeRecreated() { }

void QtTool::overlayRecreated() { }
