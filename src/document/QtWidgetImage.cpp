#include "QtWidgetImage.h"

#include "CanvasTools.h"
#include "CanvasTransforms.h"
#include "ColorProfile.h"
#include "DisplaySettings.h"
#include "ImageFile.h"
#include "PositionDisplay.h"
#include "QtImageList.h"
#include "QtScrollArea.h"
#include "ScaledView.h"
#include "TransparencyGrid.h"

#include <QAction>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QPaintEngine>
#include <QPainter>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>
#include <QtMath>

#include <climits>
#include <cmath>

int QtWidgetImage::s_untitledCounter = 0;

QtWidgetImage::QtWidgetImage(QWidget *parent, PositionDisplay *statusBar, QtMdiWindow *mdiWindow)
    : QWidget(parent)
    , m_mdiWindow(mdiWindow)
    , m_statusBar(statusBar)
    , m_imageList(new QtImageList(this))
    , m_tools(CanvasTools::create(this))
    , m_transforms(CanvasTransforms::create(this))
{
    setAutoFillBackground(false);
    setAcceptDrops(true);
    setFocusPolicy(Qt::StrongFocus);
    setObjectName(QStringLiteral("QtWidgetImage"));
    setMouseTracking(true);
    // New grid colours or cell size show at once, not only at the next repaint for other reasons.
    connect(DisplaySettings::instance(), &DisplaySettings::changed, this, [this] {
        clearBackground();
        update();
    });
}

QtWidgetImage::~QtWidgetImage()
{
    // The dispatchers refer to the canvas and its history, so they go first.
    delete m_transforms;
    m_transforms = nullptr;
    delete m_tools;
    m_tools = nullptr;
    delete m_imageList;
    m_imageList = nullptr;
}

// ---------------------------------------------------------------- document

bool QtWidgetImage::loadFile(const QString &fileName)
{
    if (!QFile::exists(fileName))
        return hasImage();
    m_fileName = fileName;
    QString error;
    const QImage image = ImageFile::read(fileName, &error);
    m_colorSpace = image.colorSpace();
    m_metadata
        = image.isNull() ? PhotoMetadata() : PhotoMetadata::readFile(fileName, QFileInfo(fileName).suffix().toLatin1());
    m_imageList->reset(image, tr("Open"));
    // The document still opens, empty, so the user can see which file it was.
    if (currentImage()->isNull())
        emit messageReported(tr("\"%1\" could not be read: %2").arg(fileName, error));
    zoomReset();
    updateUndoRedo();
    return hasImage();
}

QString QtWidgetImage::nextUntitledName()
{
    ++s_untitledCounter;
    return tr("Unknown %1").arg(s_untitledCounter);
}

bool QtWidgetImage::setImage(const QImage &image) { return adoptImage(image, nextUntitledName(), tr("New")); }

bool QtWidgetImage::setImage(const QImage &image, const QString &fileName)
{
    return adoptImage(image, fileName, tr("Open"));
}

bool QtWidgetImage::adoptImage(const QImage &image, const QString &fileName, const QString &label)
{
    m_fileName = fileName;
    m_colorSpace = image.colorSpace();
    m_imageList->reset(image, label);
    zoomReset();
    updateUndoRedo();
    return hasImage();
}

bool QtWidgetImage::restoreUnsaved(const QImage &image, const QString &fileName)
{
    // An untitled document keeps the name it has.
    if (!fileName.isEmpty())
        m_fileName = fileName;
    else if (m_fileName.isEmpty())
        m_fileName = nextUntitledName();
    m_imageList->resetUnsaved(image, tr("Recovered"));
    zoomReset();
    updateUndoRedo();
    return hasImage();
}

bool QtWidgetImage::save(const SaveOptions &options)
{
    m_saveError.clear();
    const QtImage *image = m_imageList->current();
    if (!image) {
        m_saveError = tr("There is no image to save.");
        return false;
    }
    QString metadataNote;
    if (!ImageFile::write(withProfile(*image), m_fileName, &m_saveError, options, m_metadata, &metadataNote))
        return false;
    if (!metadataNote.isEmpty())
        emit messageReported(tr("\"%1\" was saved without its photo metadata: %2").arg(m_fileName, metadataNote));
    // Saving by suffix stays as it is, but losing transparency is worth a word.
    const bool lostAlpha = !ImageFile::keepsAlpha(m_fileName) && ImageFile::hasTransparentPixels(*image);
    m_imageList->reset(*image, tr("Save"));
    updateUndoRedo();
    if (lostAlpha) {
        emit messageReported(tr("\"%1\" was saved without transparency: %2 files cannot hold it.")
                                 .arg(m_fileName, QFileInfo(m_fileName).suffix().toUpper()));
    }
    return true;
}

bool QtWidgetImage::saveAs(const QString &fileName, const SaveOptions &options)
{
    const QString previous = m_fileName;
    m_fileName = QFileInfo(fileName).absoluteFilePath();
    if (save(options)) {
        // Kept as the shell keeps opened files: absolute, without links.
        m_fileName = QFileInfo(m_fileName).canonicalFilePath();
        return true;
    }
    // A failed write must not rename the document to a file that does not hold it.
    m_fileName = previous;
    return false;
}

QString QtWidgetImage::saveErrorString() const { return m_saveError; }

bool QtWidgetImage::pushImage(const QImage &image, const QString &label)
{
    if (image.isNull()) {
        emit messageReported(tr("Not enough memory: the change was not recorded."));
        return false;
    }
    if (m_imageList->index() + 1 < m_imageList->count())
        m_imageList->truncate(m_imageList->index() + 1);
    const QSize before = m_imageList->current() ? m_imageList->current()->size() : QSize();
    m_imageList->push(image, label);
    if (m_imageList->current()->size() != before)
        zoomBy(1.0);
    updateUndoRedo();
    return true;
}

QtImage *QtWidgetImage::pushImageInPlace(const QString &label)
{
    QtImage *image = m_imageList->pushInPlace(QRegion(), label);
    updateUndoRedo();
    return image;
}

QtImage *QtWidgetImage::editImageInPlace(const QRect &area) { return m_imageList->editInPlace(QRegion(area)); }

void QtWidgetImage::undo()
{
    if (m_imageList->undo()) {
        zoomBy(1.0);
        updateUndoRedo();
    }
}

void QtWidgetImage::redo()
{
    if (m_imageList->redo()) {
        zoomBy(1.0);
        updateUndoRedo();
    }
}

void QtWidgetImage::moveToState(int index)
{
    if (m_imageList->moveTo(index)) {
        zoomBy(1.0);
        updateUndoRedo();
    }
}

void QtWidgetImage::setUndoRedoActions(QAction *undoAction, QAction *redoAction)
{
    m_undoAction = undoAction;
    m_redoAction = redoAction;
    refreshUndoRedo();
}

void QtWidgetImage::updateUndoRedo()
{
    refreshUndoRedo();
    emit documentChanged();
}

void QtWidgetImage::refreshUndoRedo()
{
    const int n = m_imageList->count();
    const int i = m_imageList->index();
    if (m_undoAction)
        m_undoAction->setEnabled(n > 1 && i != 0);
    if (m_redoAction)
        m_redoAction->setEnabled(n >= 2 && i != n - 1);
    update();
}

QString QtWidgetImage::fileName() const { return m_fileName; }

bool QtWidgetImage::hasImage() const { return m_imageList->count() > 0; }

QtImageList *QtWidgetImage::imageList() const { return m_imageList; }

QtImage *QtWidgetImage::currentImage() const { return m_imageList ? m_imageList->current() : nullptr; }

QtMdiWindow *QtWidgetImage::mdiWindow() const { return m_mdiWindow; }

// ---------------------------------------------------------------- zoom

QScrollArea *QtWidgetImage::scrollArea() const
{
    // Before the scroll area adopts the canvas its parent is the area itself, afterwards its viewport.
    for (QWidget *widget = parentWidget(); widget; widget = widget->parentWidget()) {
        if (auto *area = qobject_cast<QScrollArea *>(widget))
            return area;
    }
    return nullptr;
}

void QtWidgetImage::resizeToZoom()
{
    const QtImage *image = currentImage();
    resize(qRound(image->width() * m_zoom), qRound(image->height() * m_zoom));
}

void QtWidgetImage::zoomBy(double factor)
{
    if (!hasImage())
        return;
    const double previous = m_zoom;
    m_zoom = boundedZoom(m_zoom * factor, currentImage()->size());
    // The view's centre follows the factor actually applied.
    factor = m_zoom / previous;
    // The view's centre scales with the image: taken from the values before the resize, which may clamp them.
    QScrollArea *area = scrollArea();
    QScrollBar *bars[] = { area ? area->horizontalScrollBar() : nullptr, area ? area->verticalScrollBar() : nullptr };
    const int before[] = { bars[0] ? bars[0]->value() : 0, bars[1] ? bars[1]->value() : 0 };
    resizeToZoom();
    for (int i = 0; i < 2; ++i) {
        if (bars[i])
            bars[i]->setValue(int(factor * before[i] + (factor - 1) * bars[i]->pageStep() / 2));
    }
    emit zoomChanged(m_zoom);
}

double QtWidgetImage::boundedZoom(double zoom, const QSize &imageSize)
{
    if (imageSize.isEmpty())
        return zoom;
    const double longest = qMax(imageSize.width(), imageSize.height());
    const double shortest = qMin(imageSize.width(), imageSize.height());
    // Past the toolkit's widget size limit the size would be cut (and rounding past the int range gives 0);
    // below one pixel the image would vanish.
    const double upper = double(QWIDGETSIZE_MAX) / longest;
    const double lower = qMin(1.0, 1.0 / shortest);
    return qBound(lower, zoom, qMax(lower, upper));
}

void QtWidgetImage::zoomIn() { zoomBy(1.1); }

void QtWidgetImage::zoomOut() { zoomBy(0.9); }

void QtWidgetImage::zoomReset()
{
    if (!hasImage())
        return;
    m_zoom = 1.0;
    resizeToZoom();
    if (auto *area = qobject_cast<QtScrollArea *>(scrollArea()))
        area->centre();
    emit zoomChanged(1.0);
}

void QtWidgetImage::zoomFit()
{
    const QtImage *image = currentImage();
    QScrollArea *area = scrollArea();
    if (!image || image->isNull() || !area)
        return;
    const QSize room = area->maximumViewportSize();
    if (room.isEmpty())
        return;
    const double fit = qMin(double(room.width()) / image->width(), double(room.height()) / image->height());
    zoomBy(fit / m_zoom);
}

double QtWidgetImage::zoom() const { return m_zoom; }

void QtWidgetImage::clearBackground() { m_background.reset(); }

QtToolMediator *QtWidgetImage::toolMediator() const { return m_tools ? m_tools->mediator() : nullptr; }

QtTransformMediator *QtWidgetImage::transformMediator() const
{
    return m_transforms ? m_transforms->mediator() : nullptr;
}

// ---------------------------------------------------------------- coordinates

namespace {
// Division rounding toward minus infinity, so that positions left of or above the widget continue the rule.
qint64 floorDivision(qint64 numerator, qint64 denominator)
{
    const qint64 quotient = numerator / denominator;
    return quotient - ((numerator % denominator != 0) && ((numerator < 0) != (denominator < 0)) ? 1 : 0);
}

// The device pixel under a widget coordinate. Positions from the window system are whole device pixels divided
// by the ratio: the product lands a rounding error off a whole number, which must not fall to the pixel before.
qint64 devicePixel(double widgetCoordinate, double ratio)
{
    return qint64(std::floor(widgetCoordinate * ratio + 1e-6));
}

struct AxisMapping {
    qint64 device;
    qint64 pixel;
    qint64 deviceLength;
};

// Along one axis: the device pixel under `coordinate` and the image pixel that the painting shows there
// (ScaledView::imageIndex, continued beyond the widget's edges).
AxisMapping mapAxis(double coordinate, int imageLength, int widgetLength, double ratio)
{
    AxisMapping axis;
    axis.deviceLength = qMax(1, qRound(widgetLength * ratio));
    axis.device = devicePixel(coordinate, ratio);
    axis.pixel = floorDivision((2 * axis.device + 1) * imageLength, 2 * axis.deviceLength);
    return axis;
}

double screenRatio(const QWidget *widget) { return qMax(1.0, widget->devicePixelRatioF()); }
}

QPoint QtWidgetImage::pixelAt(
    const QPointF &widgetPosition, const QSize &imageSize, const QSize &widgetSize, double ratio)
{
    if (imageSize.isEmpty() || widgetSize.isEmpty())
        return QPoint(0, 0);
    const AxisMapping x = mapAxis(widgetPosition.x(), imageSize.width(), widgetSize.width(), ratio);
    const AxisMapping y = mapAxis(widgetPosition.y(), imageSize.height(), widgetSize.height(), ratio);
    return QPoint(int(qBound<qint64>(INT_MIN, x.pixel, INT_MAX)), int(qBound<qint64>(INT_MIN, y.pixel, INT_MAX)));
}

QPoint QtWidgetImage::pixelAt(const QPointF &widgetPosition) const
{
    const QtImage *image = currentImage();
    return image ? pixelAt(widgetPosition, image->size(), size(), screenRatio(this)) : QPoint(0, 0);
}

QPointF QtWidgetImage::mapToImage(
    const QPointF &widgetPosition, const QSize &imageSize, const QSize &widgetSize, double ratio)
{
    if (imageSize.isEmpty() || widgetSize.isEmpty())
        return QPointF(0, 0);
    // The device pixel's leading edge lies in the pixel it shows or, where the half-pixel rule moves that
    // pixel's start inside the device pixel, just before it: then the pixel's own edge is taken.
    auto axis = [ratio](double coordinate, int imageLength, int widgetLength) {
        const AxisMapping mapped = mapAxis(coordinate, imageLength, widgetLength, ratio);
        return qMax(double(mapped.device) * imageLength / mapped.deviceLength, double(mapped.pixel));
    };
    return QPointF(axis(widgetPosition.x(), imageSize.width(), widgetSize.width()),
        axis(widgetPosition.y(), imageSize.height(), widgetSize.height()));
}

QPointF QtWidgetImage::mapToImage(const QPointF &widgetPosition) const
{
    const QtImage *image = currentImage();
    return image ? mapToImage(widgetPosition, image->size(), size(), screenRatio(this)) : QPointF(0, 0);
}

QPointF QtWidgetImage::eventPosition(const QMouseEvent *event) const
{
    const QPointF local = event->localPos();
    // Widgets receive the window's position rounded to whole widget pixels, which at 150 % leaves one device
    // pixel in three out of reach; the window's own position keeps the fraction. An event made up by a program
    // carries its local position as its window position: then the local one stands.
    const QPointF fine = event->windowPos() - QPointF(mapTo(window(), QPoint(0, 0)));
    if (qAbs(fine.x() - local.x()) <= 0.5 && qAbs(fine.y() - local.y()) <= 0.5)
        return fine;
    return local;
}

QRect QtWidgetImage::mapFromImage(const QRectF &imageRect) const
{
    const QtImage *image = currentImage();
    if (!image || image->isNull() || imageRect.isEmpty())
        return QRect();
    const double ratio = devicePixelRatioF();
    if (ratio == 1.0)
        return ScaledView::widgetRect(imageRect.toAlignedRect(), image->size(), size());
    // Below 100 % a device pixel can show an image pixel that no widget pixel's centre falls on.
    return ScaledView::widgetRectCovering(
        ScaledView::widgetRect(imageRect.toAlignedRect(), image->size(), ScaledView::deviceSize(size(), ratio)), ratio);
}

void QtWidgetImage::updateImageRect(const QRectF &imageRect)
{
    const QRect area = mapFromImage(imageRect);
    if (!area.isEmpty())
        update(area);
}

// ---------------------------------------------------------------- painting

namespace {
// Device pixels per widget pixel of the surface being painted: the screen's when the widget paints itself,
// the target's when it is rendered into an image or a pixmap.
double paintRatio(const QPainter *painter)
{
    const QPaintEngine *engine = painter->paintEngine();
    const QPaintDevice *device = engine ? engine->paintDevice() : nullptr;
    if (!device || device->devType() == QInternal::Printer)
        return 1.0;
    return qMax(1.0, device->devicePixelRatioF());
}

// Draws the first `drawn.size()` pixels of `buffer` onto the device pixels of `drawn`, one to one.
void drawDevicePixels(QPainter *painter, const QRect &drawn, const QImage &buffer, double ratio,
    Qt::ImageConversionFlags flags = Qt::AutoColor)
{
    if (ratio == 1.0) {
        painter->drawImage(drawn.topLeft(), buffer, QRect(QPoint(0, 0), drawn.size()), flags);
        return;
    }
    painter->save();
    // Undoes the painter's own scaling to the device, so that no sampled pixel is stretched again.
    painter->scale(1.0 / ratio, 1.0 / ratio);
    painter->drawImage(drawn.topLeft(), buffer, QRect(QPoint(0, 0), drawn.size()), flags);
    painter->restore();
}
}

void QtWidgetImage::drawScaled(QPainter *painter, const QImage &image, const QRect &exposed, const QPoint &imageOrigin)
{
    const QtImage *current = currentImage();
    if (image.isNull() || !current || current->isNull())
        return;
    // Sampled here, pixel by pixel, rather than scaled by the painter: the painter's scaling picks pixels
    // differently at the edges of a partial repaint and loses precision at large zooms. On a high-resolution
    // screen the samples are device pixels, so that 100 % shows whole blocks and smaller zooms lose nothing
    // the screen could show.
    const QRect area(imageOrigin, image.size());
    const double ratio = paintRatio(painter);
    // Pixels in another colour space than the screen's are converted for the part painted only.
    const bool convert = ColorProfile::needsConversion(m_colorSpace) && ColorProfile::carriedBy(image.format());
    if (ratio == 1.0 && size() == current->size()) {
        // At 100 % every widget pixel is its image pixel: no sampling needed.
        const QRect drawn = exposed.intersected(area);
        if (drawn.isEmpty())
            return;
        if (convert)
            painter->drawImage(
                drawn.topLeft(), m_screenTiles.converted(image, m_colorSpace, drawn.translated(-imageOrigin)));
        else
            painter->drawImage(drawn.topLeft(), image, drawn.translated(-imageOrigin));
        return;
    }
    const QSize device = ScaledView::deviceSize(size(), ratio);
    if (convert && device.width() >= current->width() && device.height() >= current->height()) {
        // Enlarged: fewer image pixels than screen pixels, so the image part under the exposed area is converted
        // (from tiles kept between repaints) and sampled as it is.
        const QRect shown
            = ScaledView::imageRect(ScaledView::deviceRect(exposed, ratio), current->size(), device).intersected(area);
        if (shown.isEmpty())
            return;
        const QRect drawn
            = ScaledView::sample(m_screenTiles.converted(image, m_colorSpace, shown.translated(-imageOrigin)), shown,
                current->size(), device, ScaledView::deviceRect(exposed, ratio), m_sampleBuffer);
        if (!drawn.isEmpty())
            drawDevicePixels(painter, drawn, m_sampleBuffer, ratio);
        return;
    }
    // Reduced: the sampled view's tiles are converted once and kept while image and zoom stay.
    const QRect drawn = convert ? m_screenTiles.sampled(image, m_colorSpace, area, current->size(), device,
                            ScaledView::deviceRect(exposed, ratio), m_sampleBuffer)
                                : ScaledView::sample(image, area, current->size(), device,
                                    ScaledView::deviceRect(exposed, ratio), m_sampleBuffer);
    if (!drawn.isEmpty())
        drawDevicePixels(painter, drawn, m_sampleBuffer, ratio);
}

QImage QtWidgetImage::withProfile(const QImage &image) const
{
    if (!m_colorSpace.isValid() || !ColorProfile::carriedBy(image.format()) || image.colorSpace() == m_colorSpace)
        return image;
    // A header over the same pixels carries the profile: tagging the image itself would copy it, since the
    // history shares it.
    QImage tagged(image.constBits(), image.width(), image.height(), image.bytesPerLine(), image.format());
    tagged.setColorTable(image.colorTable());
    tagged.setDotsPerMeterX(image.dotsPerMeterX());
    tagged.setDotsPerMeterY(image.dotsPerMeterY());
    for (const QString &key : image.textKeys())
        tagged.setText(key, image.text(key));
    tagged.setColorSpace(m_colorSpace);
    return tagged;
}

void QtWidgetImage::ensureBackground(QImage::Format format)
{
    const DisplaySettings::Values &values = DisplaySettings::instance()->values();
    m_cell = QSize(TransparencyGrid::cellSize(values.transparentDimension, logicalDpiX()),
        TransparencyGrid::cellSize(values.transparentDimension, logicalDpiY()));
    // The grid needs no more than its two pixel values: every widget pixel takes one of them by its cell.
    if (m_background && m_backgroundFormat == format && m_backgroundColor1 == values.transparentColor1
        && m_backgroundColor2 == values.transparentColor2)
        return;
    m_background = std::make_unique<QtImage>(
        TransparencyGrid::colours(format, values.transparentColor1, values.transparentColor2));
    m_backgroundFormat = format;
    m_backgroundColor1 = values.transparentColor1;
    m_backgroundColor2 = values.transparentColor2;
}

void QtWidgetImage::paintImage(QPainter *painter, const QImage &image, const QRect &exposed, const QPoint &imageOrigin)
{
    const QtImage *current = currentImage();
    if (image.isNull() || !current || current->isNull())
        return;
    if (image.hasAlphaChannel()) {
        ensureBackground(image.format());
        // Cells are counted in image pixels of a size in millimetres at the logical resolution, so they keep
        // their physical size when the screen has more device pixels per widget pixel.
        const double ratio = paintRatio(painter);
        const QSize target = ScaledView::deviceSize(size(), ratio);
        const QRect area = ScaledView::widgetRect(QRect(imageOrigin, image.size()), current->size(), target);
        const QRect drawn = ScaledView::sampleGrid(*m_background, m_cell, current->size(), target,
            ScaledView::deviceRect(exposed, ratio).intersected(area), m_gridBuffer);
        if (!drawn.isEmpty())
            drawDevicePixels(painter, drawn, m_gridBuffer, ratio, Qt::ThresholdDither);
    }
    drawScaled(painter, image, exposed, imageOrigin);
}

void QtWidgetImage::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    const QRect exposed = event->rect().intersected(rect());
    if (const QtImage *image = currentImage())
        paintImage(&painter, *image, exposed);
    m_tools->paint(&painter);
}

void QtWidgetImage::reportMessage(const QString &message) { emit messageReported(message); }

// ---------------------------------------------------------------- events

void QtWidgetImage::mousePressEvent(QMouseEvent *event)
{
    QWidget::mousePressEvent(event);
    m_pressedButton = event->button();
    m_pressX = qRound(event->localPos().x());
    m_pressY = qRound(event->localPos().y());
    m_lastMousePosition = event->localPos();
    // A tool may open a dialog from its press, which takes the focus from the canvas while the press is
    // still being handled: that must not end the drag the press begins.
    m_inPress = true;
    if (event->button() == Qt::LeftButton)
        m_tools->leftPress(event);
    else if (event->button() == Qt::RightButton)
        m_tools->rightPress(event);
    m_inPress = false;
}

void QtWidgetImage::endDrag()
{
    if (m_pressedButton != Qt::LeftButton || m_inPress)
        return;
    QMouseEvent release(QEvent::MouseButtonRelease, m_lastMousePosition, mapToGlobal(m_lastMousePosition.toPoint()),
        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    mouseReleaseEvent(&release);
}

void QtWidgetImage::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    endDrag();
}

void QtWidgetImage::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    endDrag();
}

void QtWidgetImage::mouseReleaseEvent(QMouseEvent *event)
{
    QWidget::mouseReleaseEvent(event);
    m_pressedButton = Qt::NoButton;
    m_tools->release(event);
}

void QtWidgetImage::mouseDoubleClickEvent(QMouseEvent *event)
{
    QWidget::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton && !m_tools->doubleClick(event))
        zoomReset();
}

void QtWidgetImage::mouseMoveEvent(QMouseEvent *event)
{
    QWidget::mouseMoveEvent(event);
    m_lastMousePosition = event->localPos();
    if (m_statusBar && hasImage())
        m_statusBar->setPosition(pixelAt(eventPosition(event)));
    if (m_pressedButton == Qt::LeftButton && !m_tools->dragMove(event)) {
        const int x = qRound(event->localPos().x());
        const int y = qRound(event->localPos().y());
        if (QScrollArea *area = scrollArea()) {
            area->horizontalScrollBar()->setValue(area->horizontalScrollBar()->value() + m_pressX - x);
            area->verticalScrollBar()->setValue(area->verticalScrollBar()->value() + m_pressY - y);
        }
    }
    m_tools->hoverMove(event);
}

void QtWidgetImage::wheelEvent(QWheelEvent *event)
{
    QWidget::wheelEvent(event);
    const QPoint delta = event->angleDelta();
    if ((delta.y() != 0 ? delta.y() : delta.x()) > 0)
        zoomIn();
    else
        zoomOut();
    // Left ignored, the event would travel up to the scroll area, which hands wheels back here: a second zoom.
    event->accept();
}

void QtWidgetImage::keyPressEvent(QKeyEvent *event)
{
    QWidget::keyPressEvent(event);
    m_tools->keyPress(event);
}

void QtWidgetImage::dragEnterEvent(QDragEnterEvent *event)
{
    if (m_tools->takesDrop(event->mimeData())) {
        setBackgroundRole(QPalette::Highlight);
        event->acceptProposedAction();
    }
}

void QtWidgetImage::dragMoveEvent(QDragMoveEvent *event) { event->acceptProposedAction(); }

void QtWidgetImage::dragLeaveEvent(QDragLeaveEvent *event) { event->accept(); }

void QtWidgetImage::dropEvent(QDropEvent *event)
{
    setBackgroundRole(QPalette::Dark);
    if (dropSelection(event->mimeData(), qobject_cast<QtWidgetImage *>(event->source()))) {
        update();
        event->acceptProposedAction();
    }
}

bool QtWidgetImage::dropSelection(const QMimeData *mime, QtWidgetImage *source)
{
    if (source == this || !mime || !hasImage())
        return false;
    if (!m_tools->takesDrop(mime))
        return false;
    return m_tools->dropSelection(mime, source);
}

void QtWidgetImage::setPenModel(QtPen *pen) { m_tools->setPenModel(pen); }

// ---------------------------------------------------------------- clipboard and printing

void QtWidgetImage::copy()
{
    const QtImage *image = currentImage();
    if (!image)
        return;
    // Other programs take the clipboard's pixels as sRGB.
    QImage selected;
    if (m_tools->selectedImage(&selected))
        QGuiApplication::clipboard()->setImage(
            ColorProfile::forExchange(selected, m_colorSpace), QClipboard::Clipboard);
    else
        QGuiApplication::clipboard()->setImage(
            ColorProfile::forExchange(image->copy(), m_colorSpace), QClipboard::Clipboard);
}

QRect QtWidgetImage::printRect(const QRect &pageRect, const QSize &imageSize)
{
    if (imageSize.isEmpty())
        return QRect();
    const double w = imageSize.width();
    const double h = imageSize.height();
    double s = pageRect.width() * 0.9 / w;
    QRect target(0, 0, qRound(w * s), qRound(h * s));
    if (pageRect.contains(target)) {
        target.moveCenter(pageRect.center());
        return target;
    }
    s = pageRect.height() * 0.9 / h;
    target = QRect(0, 0, qRound(w * s), qRound(h * s));
    const int left = (pageRect.left() + pageRect.right()) / 2 - (target.width() - 1) / 2;
    const int top = (pageRect.top() + pageRect.bottom()) / 2 - (target.height() - 1) / 2;
    target.moveTopLeft(QPoint(left, top));
    return target;
}

void QtWidgetImage::print(QPrinter *printer)
{
    const QtImage *image = currentImage();
    if (!image || image->isNull())
        return;
    QPainter painter(printer);
    // The painter's origin is the printable area's corner, so the page is laid out in those coordinates.
    const QRect page(QPoint(0, 0), printer->pageLayout().paintRectPixels(printer->resolution()).size());
    painter.drawImage(printRect(page, image->size()), *image);
}
