#pragma once

#include <QSize>
#include <QtGlobal>
#include <vector>

/// The pixels that become vertices of the 3D surface. An image of at most `cap` pixels gives one vertex per
/// pixel. A larger one takes every step-th column and row and always the last ones, with the smallest step
/// that keeps the count within the cap, so the surface keeps the image's extent and each vertex its pixel.
/// Vertex row j lies at image row height - 1 - rows()[j] (the grid runs from the bottom image row upwards);
/// vertex (j, i) has the index j * columnCount() + i.
///
/// Levels of detail reuse these vertices: level l takes every 2^l-th grid column and row, and again the last.
class SurfaceGrid {
public:
    /// Vertices of the finest grid; about two million keep the buffers under 80 MB.
    static constexpr qint64 defaultCap = qint64(1) << 21;

    SurfaceGrid() = default;
    explicit SurfaceGrid(const QSize &imageSize, qint64 cap = defaultCap);

    QSize imageSize() const { return m_imageSize; }
    int step() const { return m_step; }
    int columnCount() const { return int(m_columns.size()); }
    int rowCount() const { return int(m_rows.size()); }
    qint64 vertexCount() const { return qint64(columnCount()) * rowCount(); }
    /// Image columns of the vertex columns, ascending.
    const std::vector<int> &columns() const { return m_columns; }
    /// Vertex rows of the grid rows (0 = bottom image row), ascending.
    const std::vector<int> &rows() const { return m_rows; }
    /// True when grid row j reads image row `imageRow`; sets j.
    bool gridRowOfImageRow(int imageRow, int *j) const;

    /// Grid indices of level `level`'s columns or rows out of `count` grid columns or rows.
    static std::vector<int> levelIndices(int count, int level);
    /// Number of levels: each coarser level is added while the one before has more than `minimumVertices`
    /// and at least two columns and rows remain.
    int levelCount(qint64 minimumVertices = 16384) const;
    qint64 levelVertexCount(int level) const;

private:
    static std::vector<int> sample(int count, int step);

    QSize m_imageSize;
    int m_step = 1;
    std::vector<int> m_columns;
    std::vector<int> m_rows;
    std::vector<int> m_rowOfImageRow;
};
