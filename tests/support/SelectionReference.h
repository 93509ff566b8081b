#pragma once

#include <QImage>
#include <QRegion>

class QPainter;
class QtToolSelect;

/// The plain rule of Delete with a selection tool: every pixel of the image, row by row, tested against the
/// region and set with setPixelColor(Qt::transparent) when inside (or, with `outside`, when not inside).
namespace SelectionReference {

void clear(QImage &image, const QRegion &region, bool outside);

/// The plain preview: a layer the size of the image rescaled to the canvas size, cleared, drawn on with the
/// tool's draw() and laid over the whole canvas. `layer` is kept between calls as a tool keeps its overlay.
void paintThroughOverlay(QtToolSelect *tool, QPainter *canvasPainter, QImage &layer);

}
