/*
 * Clears the pixels inside or outside a region, and previews a tool by drawing it on a layer that
 * is then laid over the canvas.
 */
#include "SelectionReference.h"

#include "QtToolSelect.h"
#include "QtWidgetImage.h"

#include <QPainter>

void SelectionReference::clear(QImage &image, const QRegion &region, bool outside)
{
    // With `outside` false a contained pixel is cleared, with true one that is not contained.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (region.contains(QPoint(x, y)) != outside)
                image.setPixelColor(x, y, Qt::transparent);
}

void SelectionReference::paintThroughOverlay(QtToolSelect *tool, QPainter *canvasPainter, QImage &layer)
{
    if (!tool->isDrawing())
        return;
    const QSize canvasSize = tool->canvas()->size();
    // `layer` must not be null on entry, since scaling a null image gives a null one.
    layer = layer.scaled(canvasSize, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    layer.fill(Qt::transparent);
    {
        // The painter's scope ends before the layer is read as a source.
        QPainter painter(&layer);
        tool->draw(&painter);
    }
    canvasPainter->drawImage(QRect(QPoint(0, 0), canvasSize), layer, layer.rect());
}
