#pragma once

#include "SurfaceGrid.h"

#include <QImage>
#include <vector>

class RowBandRunner;

/// Average, maximum and minimum of one component over every pixel of an image (all 0 for an empty image).
struct SurfaceStatistics {
    double average = 0;
    double maximum = 0;
    double minimum = 0;
};

/// Sum, maximum and minimum of the quanta of some rows, which add up exactly in any order.
struct SurfaceTotals {
    quint64 sum = 0;
    quint16 maximum = 0;
    quint16 minimum = 0xffff;
    qint64 pixels = 0;

    void add(const SurfaceTotals &other);
};

/// Index strips of one level of detail: strip s has counts[s] indices starting at offsets[s] (in indices).
struct SurfaceStrips {
    std::vector<quint32> indices;
    std::vector<int> counts;
    std::vector<qint64> offsets;
};

/// What the buffers of the 3D surface take, in vertex order: heights and statistics of one component,
/// positions and normals (three floats a vertex), colours (four bytes a vertex) and the strips of every level
/// of detail. Each part is empty until it is built.
struct SurfaceData {
    std::vector<quint16> heights;
    SurfaceStatistics statistics;
    std::vector<float> positions;
    std::vector<float> normals;
    std::vector<quint8> colours;
    std::vector<SurfaceStrips> strips;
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
    /// scan() of image rows `firstRow` to `endRow` - 1: their totals, and the heights of the grid rows among them.
    static SurfaceTotals scanRows(
        const QImage &image, int component, const SurfaceGrid &grid, quint16 *heights, int firstRow, int endRow);
    /// The statistics of totals over a whole image.
    static SurfaceStatistics statistics(const SurfaceTotals &totals, int component);

    /// Vertex positions (x, y, z per vertex): (column - (W - 1) / 2, vertex row - (H - 1) / 2, highScale * value).
    /// Normals: normalize((R - L) x (D - U)) over the neighbouring grid vertices, clamped at the borders; where
    /// the neighbours coincide (an image one pixel wide or high) the normal is (0, 0, 1), the flat surface's.
    /// Either output may be null.
    static void geometry(
        const SurfaceGrid &grid, int component, const quint16 *heights, float *positions, float *normals);
    /// geometry() of grid rows `firstRow` to `endRow` - 1 only.
    static void geometry(const SurfaceGrid &grid, int component, const quint16 *heights, float *positions,
        float *normals, int firstRow, int endRow);

    /// Vertex colours as four bytes R, G, B, A, not premultiplied, of each grid vertex's pixel.
    static void colours(const QImage &image, const SurfaceGrid &grid, quint8 *rgba);
    /// colours() of grid rows `firstRow` to `endRow` - 1 only.
    static void colours(const QImage &image, const SurfaceGrid &grid, quint8 *rgba, int firstRow, int endRow);

    /// Triangle strips of `level`: for each pair of neighbouring level rows one strip alternating between the
    /// upper and the lower row, which gives exactly the triangles (A, B, C) and (A, C, D) of every grid cell
    /// with A, B the lower row's and D, C the upper row's vertices.
    static SurfaceStrips strips(const SurfaceGrid &grid, int level);

    /// Heights and statistics of `component`, then positions and normals, into `data`: the image's rows and the
    /// grid's rows in `bandCount` bands (0: one per processor) through `runner`, one stage each. False when the
    /// runner was cancelled; `data` is then incomplete.
    static bool buildHeights(const QImage &image, int component, const SurfaceGrid &grid, RowBandRunner *runner,
        SurfaceData *data, int bandCount = 0);
    /// Colours and the strips of every level into `data`, through `runner` in two stages; false when cancelled.
    static bool buildColoursAndStrips(
        const QImage &image, const SurfaceGrid &grid, RowBandRunner *runner, SurfaceData *data, int bandCount = 0);
    /// The number of runner stages of the two builds above.
    static constexpr int heightStages = 2;
    static constexpr int colourStages = 2;
};
