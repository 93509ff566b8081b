/*
 * Turns an image into the arrays of a height surface: component heights with their statistics,
 * positions, normals, colours and strip indices. The two build functions split the work into bands
 * for a runner, and the row-range functions fill arrays that were sized beforehand, 16 rows at a
 * time. Heights must be complete before the geometry starts, since a normal reads the grid rows on
 * either side of its own. Colours and strips need no heights, just the image and the grid.
 */
#include "SurfaceMesh.h"

#include "ComponentScanner.h"
#include "RowBandProgress.h"
#include "RowBandRunner.h"

#include <QRgba64>
#include <cmath>
#include <mutex>

double SurfaceMesh::highScale(const QSize &imageSize) { return qMin(imageSize.width(), imageSize.height()) * 0.5; }

// A fresh SurfaceTotals is neutral here: its minimum of 0xffff and its zeros elsewhere change
// nothing when added, so bands can start from one.
void SurfaceTotals::add(const SurfaceTotals &other)
{
    sum += other.sum;
    maximum = qMax(maximum, other.maximum);
    minimum = qMin(minimum, other.minimum);
    pixels += other.pixels;
}

SurfaceStatistics SurfaceMesh::scan(const QImage &image, int component, const SurfaceGrid &grid, quint16 *heights)
{
    return statistics(scanRows(image, component, grid, heights, 0, image.height()), component);
}

// All pixels of the rows count towards the totals, while heights are stored just for the grid's
// columns and rows. The grid must have been made for an image of this size, because its indices
// are applied directly to the image's rows. With null `heights` the totals are still gathered.
SurfaceTotals SurfaceMesh::scanRows(
    const QImage &image, int component, const SurfaceGrid &grid, quint16 *heights, int firstRow, int endRow)
{
    SurfaceTotals totals;
    const int width = image.width();
    // Totals returned here keep `pixels` at 0, which statistics() takes as nothing to average.
    if (width <= 0 || endRow <= firstRow)
        return totals;
    ComponentScanner scanner(image, component);
    std::vector<quint16> row(size_t(width), 0);
    const std::vector<int> &columns = grid.columns();
    const int gridColumns = grid.columnCount();
    for (int y = firstRow; y < endRow; ++y) {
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
        totals.sum += rowSum;
        totals.maximum = qMax(totals.maximum, rowMax);
        totals.minimum = qMin(totals.minimum, rowMin);
        int j = 0;
        if (heights && grid.gridRowOfImageRow(y, &j)) {
            // Grid row j owns the gridColumns entries from here on. An image row maps to at most
            // one grid row, so calls for different image rows write different entries and can run
            // at the same time.
            quint16 *out = heights + qint64(j) * gridColumns;
            for (int i = 0; i < gridColumns; ++i)
                out[i] = row[size_t(columns[size_t(i)])];
        }
    }
    totals.pixels = qint64(width) * (endRow - firstRow);
    return totals;
}

SurfaceStatistics SurfaceMesh::statistics(const SurfaceTotals &totals, int component)
{
    SurfaceStatistics statistics;
    // Without pixels the average would divide by zero and the minimum would still be 0xffff, so
    // all three values stay 0.
    if (totals.pixels <= 0)
        return statistics;
    // The sum of integers is exact, so a uniform image averages to exactly its value.
    const double divisor = ComponentScanner::divisor(component);
    statistics.average = double(totals.sum) / double(totals.pixels) / divisor;
    statistics.maximum = totals.maximum / divisor;
    statistics.minimum = totals.minimum / divisor;
    return statistics;
}

void SurfaceMesh::geometry(
    const SurfaceGrid &grid, int component, const quint16 *heights, float *positions, float *normals)
{
    geometry(grid, component, heights, positions, normals, 0, grid.rowCount());
}

// Nothing is written outside the range, but the heights of rows firstRow - 1 and endRow are read
// as neighbours and must be in place already. Because of that, a grid done in several ranges gets
// the same normals as one done in a single call.
void SurfaceMesh::geometry(const SurfaceGrid &grid, int component, const quint16 *heights, float *positions,
    float *normals, int firstRow, int endRow)
{
    const int columns = grid.columnCount();
    const int rows = grid.rowCount();
    firstRow = qMax(0, firstRow);
    endRow = qMin(endRow, rows);
    if (columns == 0 || endRow <= firstRow)
        return;
    const QSize size = grid.imageSize();
    const double scale = highScale(size);
    const double divisor = ComponentScanner::divisor(component);
    // Half the distance between the outermost pixels: 5 columns give 2.0 and x runs from -2 to 2,
    // 4 columns give 1.5 and x runs from -1.5 to 1.5.
    const double centreX = (size.width() - 1) / 2.0;
    const double centreY = (size.height() - 1) / 2.0;
    std::vector<double> xs(static_cast<size_t>(columns));
    for (int i = 0; i < columns; ++i)
        xs[size_t(i)] = grid.columns()[size_t(i)] - centreX;
    // Heights of three neighbouring grid rows at a time: j - 1, j and j + 1, clamped at the grid's ends.
    std::vector<double> zRows[3];
    auto fillRow = [&](std::vector<double> &z, int j) {
        z.resize(size_t(columns));
        const quint16 *q = heights + qint64(j) * columns;
        for (int i = 0; i < columns; ++i)
            z[size_t(i)] = scale * (q[i] / divisor);
    };
    // At the grid's first and last row one of the neighbours is the row itself, so the slope there
    // is taken over one side.
    fillRow(zRows[0], qMax(firstRow - 1, 0));
    fillRow(zRows[1], firstRow);
    fillRow(zRows[2], qMin(firstRow + 1, rows - 1));
    for (int j = firstRow; j < endRow; ++j) {
        const std::vector<double> &below = zRows[0];
        const std::vector<double> &here = zRows[1];
        const std::vector<double> &above = zRows[2];
        const double y = grid.rows()[size_t(j)] - centreY;
        // The real distance between the neighbours, which is not the same everywhere, as the last
        // sample may lie closer: with rows 0, 4, 8 and 9, row 2 spans 9 - 4 = 5 and row 3 spans 9
        // - 8 = 1.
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
            // A single column makes a and b 0, a single row makes c and d 0. Either way all three
            // products vanish, and dividing by the length would give NaN.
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
        if (j + 1 < endRow) {
            // Moves the window up one row without copying heights: j + 1 becomes the middle row,
            // and the buffer of j - 1 ends up last, where row j + 2 overwrites it.
            std::swap(zRows[0], zRows[1]);
            std::swap(zRows[1], zRows[2]);
            fillRow(zRows[2], qMin(j + 2, rows - 1));
        }
    }
}

void SurfaceMesh::colours(const QImage &image, const SurfaceGrid &grid, quint8 *rgba)
{
    colours(image, grid, rgba, 0, grid.rowCount());
}

void SurfaceMesh::colours(const QImage &image, const SurfaceGrid &grid, quint8 *rgba, int firstRow, int endRow)
{
    const int columns = grid.columnCount();
    const int height = image.height();
    PixelRowReader reader(image);
    for (int j = qMax(0, firstRow); j < qMin(endRow, grid.rowCount()); ++j) {
        // Grid rows count from the bottom: in an image 10 rows high, a rows() entry of 0 reads
        // image row 9. The image must therefore have the height the grid was made for.
        const int y = height - 1 - grid.rows()[size_t(j)];
        quint8 *out = rgba + qint64(j) * columns * 4;
        // Both branches pick the same columns and write the same byte order; the second narrows
        // 16-bit channels to 8 bits.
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
    // Fewer than two columns or rows enclose no cell, so the level has no strips.
    if (columns.size() < 2 || rows.size() < 2)
        return strips;
    // Strips of all levels index the one shared set of vertices, so the stride is the finest
    // grid's column count and not the level's own.
    const quint32 stride = quint32(grid.columnCount());
    strips.indices.reserve((rows.size() - 1) * columns.size() * 2);
    for (size_t t = 1; t < rows.size(); ++t) {
        strips.offsets.push_back(qint64(strips.indices.size()));
        strips.counts.push_back(int(columns.size() * 2));
        const quint32 lower = quint32(rows[t - 1]) * stride;
        const quint32 upper = quint32(rows[t]) * stride;
        // In a 3 x 3 grid at level 0 the first strip is 3, 0, 4, 1, 5, 2: two indices for each
        // column, the upper row's first. Swapping the two pushes would turn the triangles' winding
        // round.
        for (int c : columns) {
            strips.indices.push_back(upper + quint32(c));
            strips.indices.push_back(lower + quint32(c));
        }
    }
    return strips;
}

bool SurfaceMesh::buildHeights(const QImage &image, int component, const SurfaceGrid &grid, RowBandRunner *runner,
    SurfaceData *data, int bandCount)
{
    if (bandCount <= 0)
        bandCount = RowBands::defaultBandCount();
    const size_t vertices = size_t(grid.vertexCount());
    // Sized before the bands start, because they write through the plain pointer taken next and a
    // later resize could move the storage.
    data->heights.assign(vertices, 0);
    quint16 *heights = data->heights.data();
    // Each band adds its totals once it is done; the sums are integers, so the order does not matter.
    SurfaceTotals totals;
    std::mutex mutex;
    const bool scanned = runner->run(
        image.height(),
        [&](const RowBand &band, RowBandProgress &progress) {
            // A copied QImage shares its pixels, so each band gets a handle of its own at little
            // cost.
            const QImage mine = image;
            SurfaceTotals bandTotals;
            // A few rows at a time, so that a cancel is seen soon.
            for (int y = band.first; y < band.end; y += 16) {
                // A band of 40 rows goes in steps of 16, 16 and 8, and rowDone() is told the
                // actual number each time.
                const int end = qMin(y + 16, band.end);
                bandTotals.add(scanRows(mine, component, grid, heights, y, end));
                if (!progress.rowDone(end - y))
                    return;
            }
            // The totals are what the bands share, so they need the lock; taking it once at the
            // end of a band keeps waiting short.
            const std::lock_guard<std::mutex> lock(mutex);
            totals.add(bandTotals);
        },
        bandCount);
    // Bands that stopped early never added their totals, so statistics made from them would be
    // wrong.
    if (!scanned)
        return false;
    data->statistics = statistics(totals, component);
    data->positions.resize(vertices * 3);
    data->normals.resize(vertices * 3);
    float *positions = data->positions.data();
    float *normals = data->normals.data();
    // This stage may start only after the first has finished: the normals in the first and last
    // row of a band read heights that another band stored.
    return runner->run(
        grid.rowCount(),
        [&](const RowBand &band, RowBandProgress &progress) {
            for (int j = band.first; j < band.end; j += 16) {
                const int end = qMin(j + 16, band.end);
                geometry(grid, component, heights, positions, normals, j, end);
                if (!progress.rowDone(end - j))
                    return;
            }
        },
        bandCount);
}

bool SurfaceMesh::buildColoursAndStrips(
    const QImage &image, const SurfaceGrid &grid, RowBandRunner *runner, SurfaceData *data, int bandCount)
{
    if (bandCount <= 0)
        bandCount = RowBands::defaultBandCount();
    data->colours.resize(size_t(grid.vertexCount()) * 4);
    quint8 *rgba = data->colours.data();
    const bool coloured = runner->run(
        grid.rowCount(),
        [&](const RowBand &band, RowBandProgress &progress) {
            const QImage mine = image;
            for (int j = band.first; j < band.end; j += 16) {
                const int end = qMin(j + 16, band.end);
                colours(mine, grid, rgba, j, end);
                if (!progress.rowDone(end - j))
                    return;
            }
        },
        bandCount);
    if (!coloured)
        return false;
    // One band for each level; a grid one vertex wide or high has no strips.
    const int levels = grid.columnCount() >= 2 && grid.rowCount() >= 2 ? grid.levelCount() : 0;
    // All entries exist before the bands start, so each level fills its own element and the vector
    // does not grow meanwhile.
    data->strips.assign(size_t(levels), SurfaceStrips());
    SurfaceStrips *strips = data->strips.data();
    // With no levels the runner is still called, with 0 rows and one band, so the build keeps to
    // colourStages.
    return runner->run(
        levels,
        [&](const RowBand &band, RowBandProgress &progress) {
            for (int level = band.first; level < band.end; ++level) {
                // The class name is needed here because the local pointer `strips` hides the
                // function.
                strips[level] = SurfaceMesh::strips(grid, level);
                if (!progress.rowDone())
                    return;
            }
        },
        qMax(1, levels));
}
