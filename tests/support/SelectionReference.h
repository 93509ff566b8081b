#pragma once

#include <QImage>
#include <QRegion>

/// The plain rule of Delete with a selection tool: every pixel of the image, row by row, tested against the
/// region and set with setPixelColor(Qt::transparent) when inside (or, with `outside`, when not inside).
namespace SelectionReference {

void clear(QImage &image, const QRegion &region, bool outside);

}
