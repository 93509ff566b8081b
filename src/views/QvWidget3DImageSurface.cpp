/*
 * Fills four OpenGL buffers with a height surface computed from an image and draws it as triangle
 * strips at a chosen level of detail. m_data carries the computed arrays from prepare() to
 * upload(), which copies them to the buffers in pieces, keeps the statistics and empties it. A
 * change of component takes a shorter path: prepareComponent() recomputes the heights, and
 * changeComponent() overwrites positions and normals while colours and indices stay. m_initialized
 * guards drawing and is set once the buffers are filled without error.
 */
#include "QvWidget3DImageSurface.h"

#include "PixelComponent.h"
#include "RowBandRunner.h"

#include <QOpenGLFunctions_2_1>

namespace {

// Bytes written to a buffer between two steps: small enough to keep the windows answering.
constexpr qint64 pieceBytes = qint64(4) << 20;

// Writes `count` elements into the bound `buffer` from `offset` (in elements) on, a piece at a time, calling
// `step` with the share of `total` written so far. False when `step` stops it.
template <typename T>
bool writePieces(QOpenGLBuffer &buffer, qint64 offset, const T *data, qint64 count,
    const QvWidget3DImageSurface::Step &step, const std::function<double(qint64)> &fraction)
{
    const qint64 piece = qMax<qint64>(1, pieceBytes / qint64(sizeof(T)));
    for (qint64 done = 0; done < count;) {
        const qint64 n = qMin(piece, count - done);
        // Bound anew for each piece, since step may release the context or draw with other buffers
        // in between.
        buffer.bind();
        buffer.write(int((offset + done) * qint64(sizeof(T))), data + done, int(n * qint64(sizeof(T))));
        buffer.release();
        done += n;
        if (step && !step(fraction(done)))
            return false;
    }
    return true;
}

}

QvWidget3DImageSurface::QvWidget3DImageSurface(const QImage &image, QObject *parent)
    : QObject(parent)
    , m_image(image)
    , m_grid(image.size())
{
    setObjectName(QStringLiteral("QvWidget3DImageSurface"));
    m_colorBuffer.setUsagePattern(QOpenGLBuffer::StaticDraw);
    m_indexBuffer.setUsagePattern(QOpenGLBuffer::StaticDraw);
    // Positions and normals are rewritten when the component changes; colours and indices are
    // written once per upload.
    m_normalBuffer.setUsagePattern(QOpenGLBuffer::DynamicDraw);
    m_vertexBuffer.setUsagePattern(QOpenGLBuffer::DynamicDraw);
}

QvWidget3DImageSurface::~QvWidget3DImageSurface() = default;

void QvWidget3DImageSurface::setImage(const QImage &image)
{
    release();
    m_image = image;
    m_grid = SurfaceGrid(image.size());
    m_data = SurfaceData();
    m_levels.clear();
    m_indexCount = 0;
}

double QvWidget3DImageSurface::componentValue(const QColor &color) const
{
    return PixelComponent::valueOf(color, m_component);
}

bool QvWidget3DImageSurface::prepare(RowBandRunner *runner)
{
    m_data = SurfaceData();
    m_preparedComponent = m_component;
    runner->setStages(SurfaceMesh::heightStages + SurfaceMesh::colourStages);
    // A cancelled first part skips the second, and either way the half-built arrays are dropped,
    // so upload() finds no colours and refuses.
    if (!SurfaceMesh::buildHeights(m_image, m_component, m_grid, runner, &m_data)
        || !SurfaceMesh::buildColoursAndStrips(m_image, m_grid, runner, &m_data)) {
        m_data = SurfaceData();
        return false;
    }
    return true;
}

bool QvWidget3DImageSurface::upload(QOpenGLFunctions_2_1 *gl, const Step &step)
{
    release();
    // Buffers OpenGL cannot make leave the surface undrawn; its statistics hold all the same.
    const auto failed = [this] {
        release();
        m_statistics = m_data.statistics;
        m_data = SurfaceData();
        emit aveMaxMinChanged(m_statistics.average, m_statistics.maximum, m_statistics.minimum);
        return false;
    };
    // A stop emits no statistics. Once the colours are written their array is freed, so a later
    // upload() needs prepare() again; the size check below turns it down otherwise.
    const auto stopped = [this] {
        release();
        return false;
    };
    const qint64 vertices = m_grid.vertexCount();
    if (vertices == 0 || qint64(m_data.colours.size()) != vertices * 4 || !m_colorBuffer.create()
        || !m_indexBuffer.create() || !m_normalBuffer.create() || !m_vertexBuffer.create())
        return failed();
    while (gl->glGetError() != GL_NO_ERROR) { }

    qint64 indexCount = 0;
    for (const SurfaceStrips &level : m_data.strips)
        indexCount += qint64(level.indices.size());
    // Storage is reserved at full size first, because write() fills existing storage and does not
    // enlarge it.
    m_colorBuffer.bind();
    m_colorBuffer.allocate(int(vertices * 4));
    m_colorBuffer.release();
    m_indexBuffer.bind();
    m_indexBuffer.allocate(int(qMax<qint64>(indexCount, 1) * qint64(sizeof(quint32))));
    m_indexBuffer.release();
    for (QOpenGLBuffer *buffer : { &m_normalBuffer, &m_vertexBuffer }) {
        buffer->bind();
        buffer->allocate(int(vertices * 3 * qint64(sizeof(float))));
        buffer->release();
    }
    if (gl->glGetError() != GL_NO_ERROR)
        return failed();

    // Shares of the whole upload, by bytes: colours, indices, then positions and normals.
    const double total = double(vertices * 4 + indexCount * 4 + vertices * 24);
    // Colours take 4 bytes a vertex, positions and normals 24 together, an index 4. For 100
    // vertices and 150 indices the total is 400 + 600 + 2400 = 3400, so the colours end at a share
    // of about 0.12.
    if (!writePieces<quint8>(m_colorBuffer, 0, m_data.colours.data(), vertices * 4, step,
            [&](qint64 done) { return double(done) / total; }))
        return stopped();
    std::vector<quint8>().swap(m_data.colours);
    qint64 offset = 0;
    for (size_t l = 0; l < m_data.strips.size(); ++l) {
        const SurfaceStrips &level = m_data.strips[l];
        Level drawn;
        for (size_t s = 0; s < level.counts.size(); ++s) {
            drawn.counts.push_back(level.counts[s]);
            // The levels lie one after another in a single index buffer, and OpenGL wants byte
            // offsets: after a level of 1000 indices, a strip starting at 20 in the next one
            // begins at (1000 + 20) * 4 = 4080.
            drawn.offsets.push_back(
                reinterpret_cast<const GLvoid *>((offset + level.offsets[s]) * qint64(sizeof(quint32))));
        }
        drawn.vertexCount = m_grid.levelVertexCount(int(l));
        const qint64 before = offset;
        if (!writePieces<quint32>(m_indexBuffer, offset, level.indices.data(), qint64(level.indices.size()), step,
                [&](qint64 done) { return double(vertices * 4 + (before + done) * 4) / total; }))
            return stopped();
        offset += qint64(level.indices.size());
        m_levels.push_back(std::move(drawn));
    }
    std::vector<SurfaceStrips>().swap(m_data.strips);
    m_indexCount = int(indexCount);
    if (m_levels.empty()) {
        // One pixel wide or high: no triangles; the profile is drawn as a line through every vertex.
        Level line;
        line.vertexCount = vertices;
        m_levels.push_back(std::move(line));
    }
    if (!uploadGeometry(step, double(vertices * 4 + indexCount * 4) / total, 1.0))
        return stopped();
    if (gl->glGetError() != GL_NO_ERROR)
        return failed();
    m_statistics = m_data.statistics;
    m_data = SurfaceData();
    // Set after the last error check, so a draw() from within step finds the surface not ready.
    m_initialized = true;
    emit aveMaxMinChanged(m_statistics.average, m_statistics.maximum, m_statistics.minimum);
    return true;
}

bool QvWidget3DImageSurface::uploadGeometry(const Step &step, double from, double to)
{
    const qint64 floats = m_grid.vertexCount() * 3;
    if (qint64(m_data.positions.size()) != floats || qint64(m_data.normals.size()) != floats)
        return false;
    // Positions fill the first half of the range and normals the second: from 0.2 to 1.0,
    // positions end at 0.6. The inner function copies its values because it outlives this call.
    const auto share = [&](qint64 before) {
        return [=](qint64 done) { return from + (to - from) * double(before + done) / double(2 * floats); };
    };
    return writePieces<float>(m_vertexBuffer, 0, m_data.positions.data(), floats, step, share(0))
        && writePieces<float>(m_normalBuffer, 0, m_data.normals.data(), floats, step, share(floats));
}

// Colours and strips do not depend on the component, so just the height stages run. Filling a
// local object leaves m_data and m_preparedComponent as they were when the run is cancelled.
bool QvWidget3DImageSurface::prepareComponent(int component, RowBandRunner *runner)
{
    SurfaceData data;
    runner->setStages(SurfaceMesh::heightStages);
    if (!SurfaceMesh::buildHeights(m_image, component, m_grid, runner, &data))
        return false;
    m_data = std::move(data);
    m_preparedComponent = component;
    return true;
}

// Call it after a successful prepareComponent(), whose m_data it uses up. Without buffers, the
// component and statistics are taken over but the heights are dropped, so prepare() must still run
// before upload().
void QvWidget3DImageSurface::changeComponent()
{
    m_component = m_preparedComponent;
    m_statistics = m_data.statistics;
    if (m_initialized)
        uploadGeometry(Step(), 0, 1);
    m_data = SurfaceData();
    emit aveMaxMinChanged(m_statistics.average, m_statistics.maximum, m_statistics.minimum);
}

void QvWidget3DImageSurface::computeSurface()
{
    prepareComponent(m_component, RowBandRunner::plain());
    changeComponent();
}

qint64 QvWidget3DImageSurface::levelVertexCount(int level) const
{
    if (m_levels.empty())
        return 0;
    return m_levels[size_t(qBound(0, level, levelCount() - 1))].vertexCount;
}

void QvWidget3DImageSurface::draw(QOpenGLFunctions_2_1 *gl, int level)
{
    if (!m_initialized || m_levels.empty())
        return;
    const Level &drawn = m_levels[size_t(qBound(0, level, levelCount() - 1))];
    gl->glEnableClientState(GL_COLOR_ARRAY);
    gl->glEnableClientState(GL_NORMAL_ARRAY);
    gl->glEnableClientState(GL_VERTEX_ARRAY);
    // Each pointer call remembers the buffer bound at that moment, so the three arrays can come
    // from different buffers in one draw call.
    m_vertexBuffer.bind();
    gl->glVertexPointer(3, GL_FLOAT, 0, nullptr);
    m_colorBuffer.bind();
    gl->glColorPointer(4, GL_UNSIGNED_BYTE, 0, nullptr);
    m_normalBuffer.bind();
    gl->glNormalPointer(GL_FLOAT, 0, nullptr);
    if (!drawn.counts.empty()) {
        m_indexBuffer.bind();
        // With the index buffer bound, the offsets count bytes into it instead of being addresses;
        // each pair of count and offset is one strip.
        gl->glMultiDrawElements(GL_TRIANGLE_STRIP, drawn.counts.data(), GL_UNSIGNED_INT, drawn.offsets.data(),
            GLsizei(drawn.counts.size()));
        m_indexBuffer.release();
    } else if (drawn.vertexCount > 1) {
        // A line has no surface to light.
        const GLboolean lighting = gl->glIsEnabled(GL_LIGHTING);
        gl->glDisable(GL_LIGHTING);
        gl->glDrawArrays(GL_LINE_STRIP, 0, GLsizei(drawn.vertexCount));
        if (lighting)
            gl->glEnable(GL_LIGHTING);
    }
    m_normalBuffer.release();
    gl->glDisableClientState(GL_COLOR_ARRAY);
    gl->glDisableClientState(GL_NORMAL_ARRAY);
    gl->glDisableClientState(GL_VERTEX_ARRAY);
}

// m_data is left alone because upload() calls this first and then fills the buffers from it.
void QvWidget3DImageSurface::release()
{
    m_initialized = false;
    m_levels.clear();
    m_indexCount = 0;
    m_colorBuffer.destroy();
    m_indexBuffer.destroy();
    m_normalBuffer.destroy();
    m_vertexBuffer.destroy();
}

bool QvWidget3DImageSurface::readBack(std::vector<float> *positions, std::vector<float> *normals)
{
    if (!m_initialized)
        return false;
    const int bytes = int(m_grid.vertexCount() * 3 * qint64(sizeof(float)));
    bool read = true;
    for (auto target : { std::make_pair(&m_vertexBuffer, positions), std::make_pair(&m_normalBuffer, normals) }) {
        target.second->resize(size_t(m_grid.vertexCount() * 3));
        target.first->bind();
        // The read comes before the && so that the normals are still read after the positions
        // failed.
        read = target.first->read(0, target.second->data(), bytes) && read;
        target.first->release();
    }
    return read;
}
