#pragma once

#include "SurfaceGrid.h"

#include <QImage>
#include <vector>

/// Average, maximum and minimum of one component over every pixel of an image (all 0 for an empty image).
struct SurfaceStatistics {
    double average = 0;
    double maximum = 0;
    double minimum = 0;
};

/// Index strips of one level of detail: strip s has counts[s] indices starting at offsets[s] (in indices).
struct SurfaceStrips {
    std::vector<quint32> indices;
    std::vector<int> counts;
    std::vector<qint64> offsets;
};

/// The data of the 3D height surface, built from scan lines. Heights are kept as component quanta
/// (ComponentScanner), one per grid vertex in vertex order.
class SurfaceMesh {
public:
    /// World height of a component value of 1.0: half the smaller image side.
    static double highScale(const QSize &imageSize);

    /// Reads every pixel of `image` once: the statistics of the component over the whole image, and the
    /// quanta of the grid's pixels into `heights` (grid.vertexCount() entries).
    static SurfaceStatistics scan(const QImage &image, int component, const SurfaceGrid &grid, quint16 *heights);

    /// Vertex positions (x, y, z per vertex): (column - (W - 1) / 2, vertex row - (H - 1) / 2, highScale * value).
    /// Normals: normalize((R - L) x (D - U)) over the neighbouring grid vertices, clamped at the borders; where
    /// the neighbours coincide (an image one pixel wide or high) the normal is (0, 0, 1), the flat surface's.
    /// Either output may be null.
    static void geometry(
        const SurfaceGrid &grid, int component, const quint16 *heights, float *positions, float *normals);

    /// Vertex colours as four bytes R, G, B, A, not premultiplied, of each grid vertex's pixel.
    static void colours(const QImage &image, const SurfaceGrid &grid, quint8 *rgba);

    /// Triangle strips of `level`: for each pair of neighbouring level rows one strip alternating between the
    /// upper and the lower row, which gives exactly the triangles (A, B, C) and (A, C, D) of every grid cell
    /// with A, B the lower row's and D, C the upper row's vertices.
    static SurfaceStrips strips(const SurfaceGrid &grid, int level);
};
