#include "EditActions.h"

#include "ColorProfile.h"
#include "ImageDecoder.h"
#include "ImageOpener.h"
#include "MainWindow.h"
#include "QtBrush.h"
#include "QtToolMediator.h"
#include "QtToolSelect.h"
#include "QtToolSelectBox.h"
#include "QtWidgetImage.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QtMath>

namespace {
QtToolSelect *activeSelection(MainWindow &window)
{
    QtWidgetImage *canvas = window.activeCanvas();
    return canvas ? canvas->toolMediator()->selectTool() : nullptr;
}

// A command that puts another selection in place first stamps a floating image, so that nothing of it is lost.
void settleFloating(MainWindow &window)
{
    QtToolSelect *tool = activeSelection(window);
    if (tool && tool->floatingImage() && !tool->isSelectMode())
        tool->deselect();
}

// The clipboard's image, decoded within the budget when it comes as bytes; null, with the user told why
// where there is something to tell, when there is none.
QImage clipboardImage(MainWindow &window)
{
    const QMimeData *mime = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
    if (!mime)
        return QImage();
    QByteArray formatHint;
    const QByteArray encoded = ImageOpener::encodedImage(*mime, &formatHint);
    if (!encoded.isEmpty()) {
        const DecodeResult result = ImageDecoder::decodeData(encoded, formatHint, window.imageOpener()->budget());
        if (result.status != DecodeResult::Decoded)
            window.showMessage(result.reason);
        return result.image;
    }
    if (mime->hasImage()) {
        const QVariant data = mime->imageData();
        return data.canConvert<QImage>() ? data.value<QImage>() : QImage();
    }
    window.showMessage(QCoreApplication::translate("EditActions", "The clipboard holds no image to paste."));
    return QImage();
}

// The image pixel at the top-left corner of the part of the canvas the user sees.
QPoint visibleOrigin(QtWidgetImage *canvas)
{
    const QRect visible = canvas->visibleRegion().boundingRect();
    const QtImage *image = canvas->currentImage();
    if (visible.isEmpty() || !image)
        return QPoint();
    const QPointF at = canvas->mapToImage(visible.topLeft());
    return QPoint(qBound(0, qFloor(at.x()), image->width() - 1), qBound(0, qFloor(at.y()), image->height() - 1));
}
}

namespace EditActions {

void cut(MainWindow &window, QAction *)
{
    if (QtToolSelect *tool = activeSelection(window))
        tool->cut();
}

void selectAll(MainWindow &window, QAction *)
{
    QtWidgetImage *canvas = window.activeCanvas();
    if (!canvas || !canvas->currentImage())
        return;
    settleFloating(window);
    const QRectF whole(canvas->currentImage()->rect());
    if (auto *tool = qobject_cast<QtToolSelectBox *>(window.activateTool(QtToolMediator::SelectRectangle)))
        tool->select(whole);
}

void deselect(MainWindow &window, QAction *)
{
    if (QtToolSelect *tool = activeSelection(window))
        tool->deselect();
}

void cropToSelection(MainWindow &window, QAction *)
{
    QtToolSelect *tool = activeSelection(window);
    if (tool && tool->cropToSelection(window.qtBrush()->color()))
        window.updateActions();
}

void pasteInto(MainWindow &window, QAction *)
{
    QtWidgetImage *canvas = window.activeCanvas();
    if (!canvas || !canvas->currentImage()) {
        window.pasteClipboard();
        return;
    }
    QImage image = clipboardImage(window);
    if (image.isNull())
        return;
    // Pixels from elsewhere are in the space they say, or else sRGB, as a drop from another program is.
    image = ColorProfile::between(image, image.colorSpace(), canvas->colorSpace());
    settleFloating(window);
    if (canvas->toolMediator()->pasteFloating(window.qtPen(), image, visibleOrigin(canvas)))
        window.updateActions();
    canvas->update();
}

}
