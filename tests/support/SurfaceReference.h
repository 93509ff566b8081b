#pragma once

#include "SurfaceGrid.h"
#include "SurfaceMesh.h"

#include <QImage>
#include <array>
#include <vector>

/// The 3D surface and its cut computed the plain way, pixel by pixel through QImage::pixelColor and the QColor
/// real accessor that names the component (its own table, not the product's component code), vectors through
/// QoVector3D: what the scan-line paths must reproduce.
namespace SurfaceReference {

/// The component's value 0 to 1 of `color` (a hue <= 0 counts as 0; an index outside 0 to 11 reads the lightness).
double value(const QColor &color, int component);

/// Sum in reading order divided by the pixel count, maximum and minimum of every pixel's value.
SurfaceStatistics statistics(const QImage &image, int component);
/// Positions (x, y, z) and normals of the grid's vertices in vertex order, in double precision.
void geometry(const QImage &image, int component, const SurfaceGrid &grid, std::vector<double> *positions,
    std::vector<double> *normals);
/// R, G, B, A bytes of each grid vertex's pixelColor.
std::vector<quint8> colours(const QImage &image, const SurfaceGrid &grid);
/// Triangles (A, B, C) and (A, C, D) of every cell of a columns x rows vertex grid.
std::vector<std::array<quint32, 3>> triangles(int columns, int rows);
/// A new image of the size and format, filled with Qt::transparent, with setPixelColor of every pixel whose
/// value is >= threshold (up) or <= threshold (down).
QImage cut(const QImage &image, int component, double threshold, bool up);

}
