#pragma once

#include <QImage>

/// Exact turns by quarters of a circle: every pixel keeps its stored bits, so nothing is cropped, blended or
/// converted, and mono and indexed images keep their format and colour table. The painted rotation of
/// ImageGeometry resamples on the square of the diagonal and crops what has the background's colour.
namespace QuarterTurn {

/// The number of counter-clockwise quarter turns (1, 2 or 3) that `angle` in degrees is exactly; 0 for
/// every other angle, 0 and 360 included.
int quartersOf(double angle);

/// `source` turned counter-clockwise by `quarters` quarter turns (taken modulo 4): for one turn the pixel (x, y)
/// goes to (y, w - 1 - x). Colour table, colour space, offset and text are kept; the resolution's axes are
/// exchanged with the sides. Null when the memory cannot be had.
QImage turned(const QImage &source, int quarters);

}
