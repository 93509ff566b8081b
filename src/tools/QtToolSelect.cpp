/*
 * Keeps a selection as a shape in image coordinates and draws it on the canvas through a separate
 * scale. Subclasses supply the shape through `region`, `shapeBounds` and `drawShape`, while
 * `m_rect` caches its bounds and must be refreshed by `shapeChanged` before anything measures or
 * repaints. Mouse and key input changes the shape or the mode, then `updateSelection` repaints the
 * old and new areas and reports whether a selection exists. In move mode `m_image` holds the
 * floating pixels, which reach the document only through `stamp`.
 */
#include "QtToolSelect.h"

#include "ClearRegion.h"
#include "ComposeLayer.h"
#include "QtPen.h"
#include "QtWidgetImage.h"
#include "QvItemMarkSquare.h"
#include "SelectColors.h"

#include <QDrag>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QtMath>

namespace {
// The drag pixmap follows the pointer: a large selection is shown reduced to this size.
constexpr int dragPixmapSide = 256;
// Outline width on screen, in pixels.
constexpr int outlineWidth = 3;
}

QtToolSelect::QtToolSelect(QtWidgetImage *canvas, QtPen *pen)
    : QtTool(canvas)
    , m_pen(pen)
    , m_selectBrush(SelectColors::first(), Qt::SolidPattern)
    , m_selectPen(SelectColors::first(), outlineWidth, Qt::DashLine)
{
    setObjectName(QStringLiteral("QtToolSelect"));
    m_selectPen.setCosmetic(true);
}

QtToolSelect::~QtToolSelect() = default;

// ---------------------------------------------------------------- state

bool QtToolSelect::isDrawing() const { return m_drawing; }

bool QtToolSelect::isMoving() const { return m_moving; }

bool QtToolSelect::isPlaced() const { return m_placed; }

bool QtToolSelect::isSelectMode() const { return m_selectMode; }

QtImage *QtToolSelect::floatingImage() const { return m_image.get(); }

QtPen *QtToolSelect::pen() const { return m_pen; }

const std::vector<std::shared_ptr<QvItemMarkSquare>> &QtToolSelect::handles() const { return m_handles; }

QPen QtToolSelect::selectPen() const { return m_selectPen; }

QBrush QtToolSelect::selectBrush() const { return m_selectBrush; }

void QtToolSelect::setModeColors(const QColor &color)
{
    m_selectBrush.setColor(color);
    m_selectPen.setColor(color);
}

bool QtToolSelect::isDetached() const { return m_detached; }

void QtToolSelect::setDetached(bool detached) { m_detached = detached; }

// Being placed is not enough: a click without a drag leaves both corners equal, so the shape is
// placed but covers no pixel.
bool QtToolSelect::hasSelection() const { return m_placed && !pixelRect().isEmpty(); }

void QtToolSelect::setPlaced(bool placed)
{
    m_placed = placed;
    followSelection();
}

// Compares with the last reported value, so listeners hear about transitions only, not about every
// move or resize of an existing selection.
void QtToolSelect::followSelection()
{
    const bool now = hasSelection();
    if (now == m_hadSelection)
        return;
    m_hadSelection = now;
    emit selectionChanged(now);
}

// `m_placed` is cleared directly rather than through `setPlaced`, so the signal goes out from
// `updateSelection` at the end, when all the other state is already reset. With `m_drawing` false
// the new preview area is empty, and that same call just erases the old preview.
void QtToolSelect::resetSelection()
{
    m_drawing = false;
    m_moving = false;
    m_selectMode = true;
    m_detached = false;
    setModeColors(SelectColors::first());
    m_image.reset();
    clearShape();
    m_rect = QRectF();
    m_placed = false;
    updateSelection();
}

std::shared_ptr<QvItemMarkSquare> QtToolSelect::newHandle()
{
    // The canvas deletes its children when it goes; a handle it already deleted must not be deleted again.
    auto *handle = new QvItemMarkSquare(canvas());
    QPointer<QvItemMarkSquare> guard(handle);
    // The deleter ignores its raw argument and goes through the guard, which turns null once the
    // canvas has deleted the handle; deleting null does nothing.
    return std::shared_ptr<QvItemMarkSquare>(handle, [guard](QvItemMarkSquare *) { delete guard.data(); });
}

int QtToolSelect::hoveredHandle() const
{
    for (size_t i = 0; i < m_handles.size(); ++i)
        if (m_handles[i]->isHovered())
            return int(i);
    return -1;
}

// Rounds the two edges rather than the position and the size, so adjoining selections share an
// edge. QRect's second point is inclusive, hence the -1: x 1.4 with width 3.2 ends at 4.6, giving
// columns 1 to 4. A zero width puts the right edge one left of the left edge, which QRect counts
// as empty.
QRect QtToolSelect::pixelRect() const
{
    return QRect(QPoint(qRound(m_rect.x()), qRound(m_rect.y())),
        QPoint(qRound(m_rect.x() + m_rect.width()) - 1, qRound(m_rect.y() + m_rect.height()) - 1));
}

// An image 200 pixels wide on a canvas 400 wide gives 2. The two axes are computed apart, so they
// may differ slightly when the canvas size was rounded.
QPointF QtToolSelect::canvasScale() const
{
    const QtImage *image = canvas()->currentImage();
    if (!image || image->isNull())
        return QPointF(0, 0);
    return QPointF(double(canvas()->width()) / image->width(), double(canvas()->height()) / image->height());
}

void QtToolSelect::shapeChanged() { m_rect = shapeBounds(); }

// ---------------------------------------------------------------- mouse

void QtToolSelect::mousePressEvent(QMouseEvent *event)
{
    m_drawing = true;
    const QPointF widget(qRound(event->localPos().x()), qRound(event->localPos().y()));
    const QPointF position = imagePosition(event);
    m_last = position;
    if (m_placed) {
        // The shape is tested in image coordinates, but the handles below in canvas coordinates,
        // since they keep their screen size at every zoom.
        m_moving = region().contains(QPoint(qRound(position.x()), qRound(position.y())));
        if (m_moving && (event->modifiers() & Qt::ControlModifier)) {
            toggleMode();
            updateSelection();
            return;
        }
        if (m_moving && (event->modifiers() & Qt::ShiftModifier) && m_image) {
            startDrag();
            return;
        }
        for (const auto &handle : m_handles)
            handle->contains(widget);
    }
    updateSelection();
    pressShape(event);
}

// Also runs `grab` on the way back to select mode, so an unstamped floating image is replaced and
// `m_image` stays set there. Code that needs a visible floating image therefore has to check
// `m_selectMode` as well.
void QtToolSelect::toggleMode()
{
    // The pixels grabbed below come from the document, so Delete and Cut must treat them as such
    // again.
    m_detached = false;
    m_selectMode = !m_selectMode;
    setModeColors(m_selectMode ? SelectColors::first() : SelectColors::second());
    grab();
}

// Without a current image the previous floating image is kept.
void QtToolSelect::grab()
{
    const QtImage *current = canvas()->currentImage();
    if (!current)
        return;
    const QRect rect = pixelRect();
    const QRect inside = rect.intersected(current->rect());
    if (inside == rect || current->hasAlphaChannel()) {
        // Parts outside the image come out as zero: transparent in a format with alpha.
        m_image = std::make_unique<QtImage>(current->copy(rect));
        return;
    }
    // The selection reaches past an image without alpha (it shrank under the selection): only the pixels
    // inside are grabbed, so a stamp leaves the document alone where there were none.
    auto grabbed = std::make_unique<QtImage>(rect.size(), QImage::Format_ARGB32);
    grabbed->fill(Qt::transparent);
    if (!inside.isEmpty()) {
        QPainter painter(grabbed.get());
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        // The offset keeps the pixels in their place within the selection: with `rect` starting at
        // x = -5 and the image at 0, they land at x = 5 and the first five columns stay
        // transparent.
        painter.drawImage(inside.topLeft() - rect.topLeft(), *current, inside);
    }
    m_image = std::move(grabbed);
}

void QtToolSelect::startDrag()
{
    m_moving = false;
    // The tool may be deleted while the nested event loop of the drag runs. Afterwards members are
    // reached only through this guard, and the canvas through the local copy of its pointer.
    QPointer<QtToolSelect> self(this);
    QtWidgetImage *source = canvas();
    auto *drag = new QDrag(source);
    drag->setMimeData(dragMimeData());
    QPixmap pixmap = QPixmap::fromImage(selectedImage());
    if (pixmap.width() > dragPixmapSide || pixmap.height() > dragPixmapSide)
        pixmap = pixmap.scaled(dragPixmapSide, dragPixmapSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    drag->setPixmap(pixmap);
    // The drag runs its own event loop; the drop handler owns the mime data through the drag.
    drag->exec(Qt::MoveAction);
    drag->deleteLater();
    source->update();
    // The whole canvas was just scheduled for repainting, so no old preview area is left to erase.
    if (self)
        self->m_lastPainted = QRect();
}

// The caller takes ownership of the result, here by handing it to the drag. Without a floating
// image the image data is a null QImage.
QMimeData *QtToolSelect::dragMimeData() const
{
    auto *mime = new QMimeData;
    mime->setText(objectName());
    mime->setImageData(m_image ? QImage(*m_image) : QImage());
    return mime;
}

// ---------------------------------------------------------------- keys

void QtToolSelect::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!m_selectMode)
            stamp();
        break;
    case Qt::Key_Delete:
        // A floating image from outside has no document pixels under it to clear, so the whole
        // selection is dropped and the history gets no new state.
        if (m_detached && !m_selectMode)
            resetSelection();
        else
            clearSelection();
        break;
    case Qt::Key_Left:
        moveShape(QPointF(-1, 0));
        break;
    case Qt::Key_Right:
        moveShape(QPointF(1, 0));
        break;
    case Qt::Key_Up:
        moveShape(QPointF(0, -1));
        break;
    case Qt::Key_Down:
        moveShape(QPointF(0, 1));
        break;
    default:
        break;
    }
}

void QtToolSelect::moveShape(const QPointF &offset)
{
    translateShape(offset);
    // Must come before `updateSelection`, which works out the new preview area from `m_rect`.
    shapeChanged();
    updateSelection();
}

// The last argument of `ClearRegion::clear` inverts the region: select mode clears inside the
// shape, move mode clears everything around it.
void QtToolSelect::clearSelection()
{
    const QtImage *current = canvas()->currentImage();
    if (!current)
        return;
    if (ComposeLayer::paintableFormat(*current) != current->format()) {
        // setPixelColor cannot change mono or indexed pixels: Delete works on their RGB form, as drawing does.
        QtImage copy(current->convertToFormat(ComposeLayer::paintableFormat(*current)));
        ClearRegion::clear(copy, region(), !m_selectMode);
        canvas()->pushImage(copy, historyLabel());
    } else if (const QtImage *target = recordInPlace()) {
        // Cleared in the recorded state itself: the history copies only the tiles that change.
        const QRect changed = m_selectMode ? region().boundingRect().intersected(target->rect()) : target->rect();
        if (QtImage *image = canvas()->editImageInPlace(changed))
            ClearRegion::clear(*image, region(), !m_selectMode);
        canvas()->update();
    }
    updateSelection();
}

// Draws into the overlay at image scale, then commits that area as one state. The floating image
// is kept, so it can be moved and stamped again.
void QtToolSelect::stamp()
{
    if (!m_image || !canvas()->currentImage())
        return;
    syncOverlaySize();
    const QSize size(qRound(m_rect.width()), qRound(m_rect.height()));
    {
        QPainter painter(m_overlay.get());
        // Stretched to the current shape, which may have been resized since the grab. An empty
        // size gives a null image, and then just the outline is drawn.
        const QImage texture = m_image->scaled(size);
        if (texture.isNull())
            painter.setBrush(Qt::NoBrush);
        else
            painter.setBrush(QBrush(texture));
        m_pen->applyTo(&painter);
        // Moves the texture's origin along with the shape; otherwise the brush pattern would start
        // at the overlay's corner.
        painter.translate(m_rect.topLeft());
        drawShape(&painter, 1, 1);
    }
    // The pen draws beyond the shape's bounds, so the area is widened by its width before it is
    // clipped to the overlay.
    const QRect area = footprint(m_rect, m_pen->widthF()).intersected(m_overlay->rect());
    commitOverlay(area);
    clearOverlay(area);
    updateSelection();
}

void QtToolSelect::deselect()
{
    // Has to precede the reset, which drops the floating image.
    if (m_placed && !m_selectMode && m_image)
        stamp();
    resetSelection();
}

bool QtToolSelect::cut()
{
    if (!hasSelection() || !canvas()->currentImage())
        return false;
    if (m_selectMode) {
        // Lifted for the copy only, so that the clipboard gets the selected pixels as Copy gives them from a
        // lifted selection rather than the whole image.
        grab();
        canvas()->copy();
        m_image.reset();
    } else {
        canvas()->copy();
        if (m_detached) {
            resetSelection();
            return true;
        }
        // The floating image is on the clipboard now; what stays is the outline over the document.
        m_selectMode = true;
        setModeColors(SelectColors::first());
        m_image.reset();
    }
    // Set just for the state recorded by the next call and emptied after it, so later states do
    // not carry this label.
    m_stateLabel = tr("Cut");
    clearSelection();
    m_stateLabel.clear();
    return true;
}

bool QtToolSelect::cropToSelection(const QColor &outside)
{
    const QtImage *current = canvas()->currentImage();
    if (!current || !hasSelection())
        return false;
    // Taken before `resetSelection` below, which forgets the shape the region is built from.
    const QRegion selected = region();
    const QRect bounds = selected.boundingRect().intersected(current->rect());
    if (bounds.isEmpty())
        return false;
    QImage cropped = current->copy(bounds);
    // The cropped image starts at its own origin: with bounds at (10, 20) the region shifts by
    // (-10, -20).
    const QRegion inside = selected.translated(-bounds.topLeft());
    // Nothing is left over when the shape fills the rectangle, and then neither the format nor any
    // pixel changes.
    if (!cropped.isNull() && !QRegion(cropped.rect()).subtracted(inside).isEmpty()) {
        // ClearRegion leaves mono and indexed pixels alone: they are set in the format tools paint in.
        const QImage::Format paintable = ComposeLayer::paintableFormat(cropped);
        if (paintable != cropped.format())
            cropped = cropped.convertToFormat(paintable);
        ClearRegion::fill(cropped, inside, true, cropped.hasAlphaChannel() ? QColor(Qt::transparent) : outside);
    }
    QtWidgetImage *target = canvas();
    resetSelection();
    return target->pushImage(cropped, tr("Crop to selection"));
}

// ---------------------------------------------------------------- paste and copy

void QtToolSelect::paste(const QImage &image)
{
    // No press comes before a paste, yet `paint` and `updateSelection` show nothing unless this is
    // set.
    m_drawing = true;
    m_selectMode = false;
    m_rect = QRectF(0, 0, image.width(), image.height());
    setModeColors(SelectColors::second());
    m_image = std::make_unique<QtImage>(image.copy());
    // Follows the assignment of `m_rect`, from which `hasSelection` decides whether to signal.
    setPlaced(true);
    updateSelection();
}

QtImage QtToolSelect::selectedImage() const
{
    const QtImage *current = canvas()->currentImage();
    if (!m_image)
        return current ? QtImage(current->copy()) : QtImage();
    QtImage cut(m_image->size(), QImage::Format_ARGB32);
    cut.fill(Qt::transparent);
    QPainter painter(&cut);
    // Used as a texture brush, so that drawing the shape cuts the image to it and the rest stays
    // transparent.
    painter.setBrush(QBrush(*m_image));
    m_pen->applyTo(&painter);
    drawShape(&painter, 1, 1);
    return cut;
}

// ---------------------------------------------------------------- preview

QRect QtToolSelect::previewArea() const
{
    const QPointF scale = canvasScale();
    if (scale.isNull())
        return QRect();
    const QRectF mapped(
        m_rect.x() * scale.x(), m_rect.y() * scale.y(), m_rect.width() * scale.x(), m_rect.height() * scale.y());
    // The outline reaches half its width out, a handle half its side, on screens of any resolution.
    const QSize handle = QvItemMarkSquare::sizeFor(canvas()->logicalDpiX(), canvas()->logicalDpiY());
    // Takes the full side of a handle where half would do, plus 2 pixels: a 10-pixel handle gives
    // a margin of 12.
    const int reach = qMax(outlineWidth, qMax(handle.width(), handle.height())) + 2;
    return mapped.normalized().toAlignedRect().adjusted(-reach, -reach, reach, reach);
}

// The old area is included so that an outline that moved away is erased there. When nothing is
// shown, the old area alone is repainted.
void QtToolSelect::updateSelection()
{
    const QRect next = m_drawing ? previewArea() : QRect();
    const QRect both = m_lastPainted.united(next);
    if (!both.isEmpty())
        canvas()->update(both);
    m_lastPainted = next;
    followSelection();
}

void QtToolSelect::paint(QPainter *painter)
{
    if (!m_drawing)
        return;
    painter->save();
    draw(painter);
    painter->restore();
    // Resizing the canvas moves the preview without a call to `updateSelection`, so the area just
    // painted is added for the next update to erase.
    m_lastPainted = m_lastPainted.united(previewArea());
}

// Needs a floating image. The size alone does not identify the cached result, since a new grab can
// have the same size; its `cacheKey` differs.
const QImage &QtToolSelect::scaledImage(const QSize &size)
{
    if (m_scaled.isNull() || m_scaledFor != size || m_scaledSource != m_image->cacheKey()) {
        m_scaled = m_image->scaled(size);
        m_scaledFor = size;
        m_scaledSource = m_image->cacheKey();
    }
    return m_scaled;
}

void QtToolSelect::draw(QPainter *painter)
{
    shapeChanged();
    const QPointF scale = canvasScale();
    const QRectF mapped(
        m_rect.x() * scale.x(), m_rect.y() * scale.y(), m_rect.width() * scale.x(), m_rect.height() * scale.y());

    painter->save();
    // `drawShape` works relative to the top-left corner of the bounds, and the texture starts
    // there too.
    painter->translate(mapped.topLeft());
    painter->setPen(m_selectPen);
    if (m_selectMode || !m_image) {
        painter->setBrush(Qt::NoBrush);
    } else {
        const QImage &texture = scaledImage(QSize(qRound(mapped.width()), qRound(mapped.height())));
        if (texture.isNull())
            painter->setBrush(Qt::NoBrush);
        else
            painter->setBrush(QBrush(texture));
    }
    drawShape(painter, scale.x(), scale.y());
    painter->restore();

    painter->setBrush(m_selectBrush);
    painter->setPen(Qt::NoPen);
    // The handles get their positions only while drawing, after `mapped` is known, so they follow
    // both the shape and the zoom.
    const QVector<QPointF> positions = handlePositions(mapped);
    for (int i = 0; i < positions.size() && i < int(m_handles.size()); ++i) {
        m_handles[size_t(i)]->setPosition(positions.at(i));
        m_handles[size_t(i)]->draw(painter);
    }
}
