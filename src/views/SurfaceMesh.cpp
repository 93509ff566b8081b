#include "SurfaceMesh.h"

#include "ComponentScanner.h"

#include <QRgba64>
#include <cmath>

double SurfaceMesh::highScale(const QSize &imageSize) { return qMin(imageSize.width(), imageSize.height()) * 0.5; }

SurfaceStatistics SurfaceMesh::scan(const QImage &image, int component, const SurfaceGrid &grid, quint16 *heights)
{
    SurfaceStatistics statistics;
    const int width = image.width();
    const int height = image.height();
    if (width <= 0 || height <= 0)
        return statistics;
    ComponentScanner scanner(image, component);
    std::vector<quint16> row(size_t(width), 0);
    const std::vector<int> &columns = grid.columns();
    const int gridColumns = grid.columnCount();
    quint64 sum = 0;
    quint16 maximum = 0;
    quint16 minimum = 0xffff;
    for (int y = 0; y < height; ++y) {
        scanner.readRow(y, row.data());
        quint64 rowSum = 0;
        quint16 rowMax = 0;
        quint16 rowMin = 0xffff;
        for (int x = 0; x < width; ++x) {
            const quint16 q = row[size_t(x)];
            rowSum += q;
            rowMax = qMax(rowMax, q);
            rowMin = qMin(rowMin, q);
        }
        sum += rowSum;
        maximum = qMax(maximum, rowMax);
        minimum = qMin(minimum, rowMin);
        int j = 0;
        if (heights && grid.gridRowOfImageRow(y, &j)) {
            quint16 *out = heights + qint64(j) * gridColumns;
            for (int i = 0; i < gridColumns; ++i)
                out[i] = row[size_t(columns[size_t(i)])];
        }
    }
    // The sum of integers is exact, so a uniform image averages to exactly its value.
    const double count = double(qint64(width) * height);
    statistics.average = double(sum) / count / ComponentScanner::divisor(component);
    statistics.maximum = scanner.valueOf(maximum);
    statistics.minimum = scanner.valueOf(minimum);
    return statistics;
}

void SurfaceMesh::geometry(
    const SurfaceGrid &grid, int component, const quint16 *heights, float *positions, float *normals)
{
    const int columns = grid.columnCount();
    const int rows = grid.rowCount();
    if (columns == 0 || rows == 0)
        return;
    const QSize size = grid.imageSize();
    const double scale = highScale(size);
    const double divisor = ComponentScanner::divisor(component);
    const double centreX = (size.width() - 1) / 2.0;
    const double centreY = (size.height() - 1) / 2.0;
    std::vector<double> xs(static_cast<size_t>(columns));
    for (int i = 0; i < columns; ++i)
        xs[size_t(i)] = grid.columns()[size_t(i)] - centreX;
    // Heights of three neighbouring grid rows at a time.
    std::vector<double> zRows[3];
    auto fillRow = [&](std::vector<double> &z, int j) {
        z.resize(size_t(columns));
        const quint16 *q = heights + qint64(j) * columns;
        for (int i = 0; i < columns; ++i)
            z[size_t(i)] = scale * (q[i] / divisor);
    };
    fillRow(zRows[1], 0);
    if (rows > 1)
        fillRow(zRows[2], 1);
    for (int j = 0; j < rows; ++j) {
        const std::vector<double> &below = j > 0 ? zRows[0] : zRows[1];
        const std::vector<double> &here = zRows[1];
        const std::vector<double> &above = j + 1 < rows ? zRows[2] : zRows[1];
        const double y = grid.rows()[size_t(j)] - centreY;
        const double c
            = (grid.rows()[size_t(qMin(j + 1, rows - 1))] - centreY) - (grid.rows()[size_t(qMax(j - 1, 0))] - centreY);
        const qint64 base = qint64(j) * columns;
        for (int i = 0; i < columns; ++i) {
            const qint64 v = (base + i) * 3;
            if (positions) {
                positions[v] = float(xs[size_t(i)]);
                positions[v + 1] = float(y);
                positions[v + 2] = float(here[size_t(i)]);
            }
            if (!normals)
                continue;
            const int left = qMax(i - 1, 0);
            const int right = qMin(i + 1, columns - 1);
            // (R - L) = (a, 0, b) and (D - U) = (0, c, d): their cross product is (-bc, -ad, ac).
            const double a = xs[size_t(right)] - xs[size_t(left)];
            const double b = here[size_t(right)] - here[size_t(left)];
            const double d = above[size_t(i)] - below[size_t(i)];
            const double nx = 0.0 * d - b * c;
            const double ny = b * 0.0 - a * d;
            const double nz = a * c - 0.0 * 0.0;
            const double length = std::sqrt(nx * nx + ny * ny + nz * nz);
            if (length > 0) {
                normals[v] = float(nx / length);
                normals[v + 1] = float(ny / length);
                normals[v + 2] = float(nz / length);
            } else {
                normals[v] = 0.0f;
                normals[v + 1] = 0.0f;
                normals[v + 2] = 1.0f;
            }
        }
        if (j + 1 < rows) {
            std::swap(zRows[0], zRows[1]);
            std::swap(zRows[1], zRows[2]);
            if (j + 2 < rows)
                fillRow(zRows[2], j + 2);
        }
    }
}

void SurfaceMesh::colours(const QImage &image, const SurfaceGrid &grid, quint8 *rgba)
{
    const int columns = grid.columnCount();
    const int height = image.height();
    PixelRowReader reader(image);
    for (int j = 0; j < grid.rowCount(); ++j) {
        const int y = height - 1 - grid.rows()[size_t(j)];
        quint8 *out = rgba + qint64(j) * columns * 4;
        if (reader.isEightBit()) {
            const QRgb *in = reader.rgbRow(y);
            for (int i = 0; i < columns; ++i, out += 4) {
                const QRgb p = in[grid.columns()[size_t(i)]];
                out[0] = quint8(qRed(p));
                out[1] = quint8(qGreen(p));
                out[2] = quint8(qBlue(p));
                out[3] = quint8(qAlpha(p));
            }
        } else {
            const QRgba64 *in = reader.rgba64Row(y);
            for (int i = 0; i < columns; ++i, out += 4) {
                const QRgba64 p = in[grid.columns()[size_t(i)]];
                out[0] = quint8(p.red8());
                out[1] = quint8(p.green8());
                out[2] = quint8(p.blue8());
                out[3] = quint8(p.alpha8());
            }
        }
    }
}

SurfaceStrips SurfaceMesh::strips(const SurfaceGrid &grid, int level)
{
    SurfaceStrips strips;
    const std::vector<int> columns = SurfaceGrid::levelIndices(grid.columnCount(), level);
    const std::vector<int> rows = SurfaceGrid::levelIndices(grid.rowCount(), level);
    if (columns.size() < 2 || rows.size() < 2)
        return strips;
    const quint32 stride = quint32(grid.columnCount());
    strips.indices.reserve((rows.size() - 1) * columns.size() * 2);
    for (size_t t = 1; t < rows.size(); ++t) {
        strips.offsets.push_back(qint64(strips.indices.size()));
        strips.counts.push_back(int(columns.size() * 2));
        const quint32 lower = quint32(rows[t - 1]) * stride;
        const quint32 upper = quint32(rows[t]) * stride;
        for (int c : columns) {
            strips.indices.push_back(upper + quint32(c));
            strips.indices.push_back(lower + quint32(c));
        }
    }
    return strips;
}
