/*
 * Works out a surface's expected statistics, vertices, normals, colours, triangles and cut image
 * one pixel at a time. Whatever depends on a component goes through value(), so statistics(),
 * geometry() and cut() treat greys and out-of-range indices alike. geometry() and colours() walk
 * the grid row by row in one order, and triangles() numbers its corners by that order, so their
 * results fit together. No state is kept between calls.
 */
#include "SurfaceReference.h"

#include "QoVector3D.h"

namespace {

// The components in their alphabetical order, each as the QColor real accessor of its name.
qreal (QColor::*const accessors[])() const = { &QColor::alphaF, &QColor::blackF, &QColor::blueF, &QColor::cyanF,
    &QColor::greenF, &QColor::hueF, &QColor::lightnessF, &QColor::magentaF, &QColor::redF, &QColor::saturationF,
    &QColor::valueF, &QColor::yellowF };
// Positions in the table above: value() relies on them, so reordering the accessors means changing
// these two.
constexpr int hue = 5;
constexpr int lightness = 6;

}

namespace SurfaceReference {

double value(const QColor &color, int component)
{
    const int index
        = component >= 0 && component < int(sizeof(accessors) / sizeof(accessors[0])) ? component : lightness;
    const double v = (color.*accessors[index])();
    // A grey has no hue (-1): it counts as 0.
    return index == hue && v <= 0 ? 0.0 : v;
}

SurfaceStatistics statistics(const QImage &image, int component)
{
    SurfaceStatistics result;
    // Returns before the division by a pixel count of zero.
    if (image.isNull())
        return result;
    double sum = 0;
    // Both starting values lie outside the 0 to 1 range, so the first pixel replaces them.
    double maximum = -1;
    double minimum = 2;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const double v = value(image.pixelColor(x, y), component);
            sum += v;
            maximum = qMax(maximum, v);
            minimum = qMin(minimum, v);
        }
    // The sides become double before they are multiplied, so a large image cannot overflow int.
    result.average = sum / (double(image.width()) * double(image.height()));
    result.maximum = maximum;
    result.minimum = minimum;
    return result;
}

void geometry(const QImage &image, int component, const SurfaceGrid &grid, std::vector<double> *positions,
    std::vector<double> *normals)
{
    const int w = image.width();
    const int h = image.height();
    const int columns = grid.columnCount();
    const int rows = grid.rowCount();
    std::vector<QoVector3D *> vertices;
    // Parent of the vertices: it deletes them when the function returns, so the raw pointers stay
    // valid until then.
    QObject owner;
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < columns; ++i) {
            const int c = grid.columns()[size_t(i)];
            const int r = grid.rows()[size_t(j)];
            // Grid rows count from the bottom and image lines from the top: with h = 4, row 0
            // reads y = 3.
            const double v = value(image.pixelColor(c, h - 1 - r), component);
            // Centres the grid on the origin: with w = 5, columns 0 to 4 land on -2 to 2. A value
            // of 1 rises to half the shorter side.
            vertices.push_back(new QoVector3D(c - (w - 1) / 2.0, r - (h - 1) / 2.0, qMin(w, h) * 0.5 * v, &owner));
        }
    positions->clear();
    normals->clear();
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < columns; ++i) {
            const QoVector3D &p = *vertices[size_t(j * columns + i)];
            positions->insert(positions->end(), { p.x(), p.y(), p.z() });
            // Neighbours are clamped to the grid, so a border vertex takes its slope from one side
            // only. They include the next row, which is why all vertices are built first.
            const QoVector3D &l = *vertices[size_t(j * columns + qMax(i - 1, 0))];
            const QoVector3D &r = *vertices[size_t(j * columns + qMin(i + 1, columns - 1))];
            const QoVector3D &u = *vertices[size_t(qMax(j - 1, 0) * columns + i)];
            const QoVector3D &d = *vertices[size_t(qMin(j + 1, rows - 1) * columns + i)];
            auto n = QoVector3D::cross(*QoVector3D::difference(r, l), *QoVector3D::difference(d, u));
            n->normalize();
            normals->insert(normals->end(), { n->x(), n->y(), n->z() });
        }
}

std::vector<quint8> colours(const QImage &image, const SurfaceGrid &grid)
{
    std::vector<quint8> result;
    for (int r : grid.rows())
        for (int c : grid.columns()) {
            const QColor color = image.pixelColor(c, image.height() - 1 - r);
            result.insert(result.end(),
                { quint8(color.red()), quint8(color.green()), quint8(color.blue()), quint8(color.alpha()) });
        }
    return result;
}

std::vector<std::array<quint32, 3>> triangles(int columns, int rows)
{
    std::vector<std::array<quint32, 3>> result;
    for (int r = 1; r < rows; ++r)
        for (int c = 0; c < columns - 1; ++c) {
            // With 3 columns, r = 1 and c = 0 give a = 0, b = 1, d = 3, cc = 4, hence (0, 1, 4)
            // and (0, 4, 3): both wind the same way round.
            const quint32 a = quint32((r - 1) * columns + c);
            const quint32 b = a + 1;
            const quint32 d = quint32(r * columns + c);
            const quint32 cc = d + 1;
            result.push_back({ a, b, cc });
            result.push_back({ a, cc, d });
        }
    return result;
}

QImage cut(const QImage &image, int component, double threshold, bool up)
{
    QImage result(image.size(), image.format());
    // A new QImage holds uninitialised memory, so pixels the cut rejects need this fill. RGB32,
    // without alpha, shows them black.
    result.fill(Qt::transparent);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor color = image.pixelColor(x, y);
            const double v = value(color, component);
            if (up ? v >= threshold : v <= threshold)
                result.setPixelColor(x, y, color);
        }
    return result;
}

}
