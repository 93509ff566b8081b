#pragma once

#include <QColor>
#include <QImage>
#include <QSize>

/// The checkerboard shown behind images with an alpha channel.
/// Cells are counted in image pixels; the top-left cell takes color2.
namespace TransparencyGrid {

/// The cell sizes offered, in millimetres: 0 keeps one-pixel cells, 100 is the largest.
constexpr int minimumDimension = 0;
constexpr int maximumDimension = 100;

/// A dimension brought into the offered range; a settings file may hold anything.
int clampedDimension(int dimensionMm);

/// Side of one cell in pixels for a dimension in millimetres (clamped to the offered range) at a resolution
/// in dots per inch; at least 1.
int cellSize(int dimensionMm, int dpi);

/// The format the grid is drawn in for images of `format`: its own, or ARGB32 for formats that cannot hold
/// colours per pixel (mono, indexed).
QImage::Format backgroundFormat(QImage::Format format);

/// The two stored pixel values of the grid for images of `format`, as a 2 x 1 image: pixel 0 is `color2`
/// (the top-left cell's), pixel 1 `color1`. Formats that cannot hold colours per pixel (mono, indexed) get
/// ARGB32; invalid colours are zero.
QImage colours(QImage::Format format, const QColor &color1, const QColor &color2);

/// A background of the size and pixel format of `like`, filled cell by cell.
/// Formats that cannot hold colours per pixel (mono, indexed) get ARGB32.
QImage build(const QImage &like, const QColor &color1, const QColor &color2, QSize cell);

}
