#include "QvWidget3DImageSurface.h"

#include "PixelComponent.h"

#include <QCursor>
#include <QGuiApplication>
#include <QOpenGLFunctions_2_1>

namespace {

/// The wait cursor for the long computations.
class WaitCursor {
public:
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

/// Fills a bound buffer through a mapping, or through a staging copy where mapping is not offered.
template <typename T, typename Fill> void fillBuffer(QOpenGLBuffer &buffer, qint64 count, Fill fill)
{
    buffer.bind();
    if (void *mapped = buffer.map(QOpenGLBuffer::WriteOnly)) {
        fill(static_cast<T *>(mapped));
        buffer.unmap();
    } else {
        std::vector<T> staging(static_cast<size_t>(count));
        fill(staging.data());
        buffer.write(0, staging.data(), int(count * qint64(sizeof(T))));
    }
    buffer.release();
}

}

QvWidget3DImageSurface::QvWidget3DImageSurface(const QImage &image, QObject *parent)
    : QObject(parent)
    , m_image(image)
    , m_grid(image.size())
    , m_heights(size_t(m_grid.vertexCount()), 0)
{
    setObjectName(QStringLiteral("QvWidget3DImageSurface"));
    m_colorBuffer.setUsagePattern(QOpenGLBuffer::StaticDraw);
    m_indexBuffer.setUsagePattern(QOpenGLBuffer::StaticDraw);
    m_normalBuffer.setUsagePattern(QOpenGLBuffer::DynamicDraw);
    m_vertexBuffer.setUsagePattern(QOpenGLBuffer::DynamicDraw);
}

QvWidget3DImageSurface::~QvWidget3DImageSurface() = default;

double QvWidget3DImageSurface::componentValue(const QColor &color) const
{
    return PixelComponent::valueOf(color, m_component);
}

bool QvWidget3DImageSurface::initialize(QOpenGLFunctions_2_1 *gl)
{
    WaitCursor wait;
    release();
    const qint64 vertices = m_grid.vertexCount();
    m_levels.clear();
    m_indexCount = 0;
    std::vector<SurfaceStrips> strips;
    if (m_grid.columnCount() >= 2 && m_grid.rowCount() >= 2) {
        const int levels = m_grid.levelCount();
        for (int level = 0; level < levels; ++level)
            strips.push_back(SurfaceMesh::strips(m_grid, level));
    }
    qint64 indexCount = 0;
    for (const SurfaceStrips &level : strips)
        indexCount += qint64(level.indices.size());
    if (vertices == 0 || !m_colorBuffer.create() || !m_indexBuffer.create() || !m_normalBuffer.create()
        || !m_vertexBuffer.create()) {
        release();
        return false;
    }
    while (gl->glGetError() != GL_NO_ERROR) { }

    m_colorBuffer.bind();
    m_colorBuffer.allocate(int(vertices * 4));
    m_colorBuffer.release();
    fillBuffer<quint8>(m_colorBuffer, vertices * 4, [&](quint8 *rgba) { SurfaceMesh::colours(m_image, m_grid, rgba); });

    m_indexBuffer.bind();
    m_indexBuffer.allocate(int(qMax<qint64>(indexCount, 1) * qint64(sizeof(quint32))));
    qint64 offset = 0;
    for (size_t l = 0; l < strips.size(); ++l) {
        const SurfaceStrips &level = strips[l];
        Level drawn;
        for (size_t s = 0; s < level.counts.size(); ++s) {
            drawn.counts.push_back(level.counts[s]);
            drawn.offsets.push_back(
                reinterpret_cast<const GLvoid *>((offset + level.offsets[s]) * qint64(sizeof(quint32))));
        }
        drawn.vertexCount = m_grid.levelVertexCount(int(l));
        m_indexBuffer.write(int(offset * qint64(sizeof(quint32))), level.indices.data(),
            int(qint64(level.indices.size()) * qint64(sizeof(quint32))));
        offset += qint64(level.indices.size());
        m_levels.push_back(std::move(drawn));
    }
    m_indexBuffer.release();
    m_indexCount = int(indexCount);
    if (m_levels.empty()) {
        // One pixel wide or high: no triangles; the profile is drawn as a line through every vertex.
        Level line;
        line.vertexCount = vertices;
        m_levels.push_back(std::move(line));
    }

    for (QOpenGLBuffer *buffer : { &m_normalBuffer, &m_vertexBuffer }) {
        buffer->bind();
        buffer->allocate(int(vertices * 3 * qint64(sizeof(float))));
        buffer->release();
    }
    if (gl->glGetError() != GL_NO_ERROR) {
        release();
        return false;
    }
    m_initialized = true;
    computeSurface();
    return true;
}

void QvWidget3DImageSurface::computeSurface()
{
    WaitCursor wait;
    m_statistics = SurfaceMesh::scan(m_image, m_component, m_grid, m_heights.data());
    if (m_initialized)
        upload();
    emit aveMaxMinChanged(m_statistics.average, m_statistics.maximum, m_statistics.minimum);
}

void QvWidget3DImageSurface::upload()
{
    const qint64 floats = m_grid.vertexCount() * 3;
    fillBuffer<float>(m_vertexBuffer, floats,
        [&](float *xyz) { SurfaceMesh::geometry(m_grid, m_component, m_heights.data(), xyz, nullptr); });
    fillBuffer<float>(m_normalBuffer, floats,
        [&](float *xyz) { SurfaceMesh::geometry(m_grid, m_component, m_heights.data(), nullptr, xyz); });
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
    m_vertexBuffer.bind();
    gl->glVertexPointer(3, GL_FLOAT, 0, nullptr);
    m_colorBuffer.bind();
    gl->glColorPointer(4, GL_UNSIGNED_BYTE, 0, nullptr);
    m_normalBuffer.bind();
    gl->glNormalPointer(GL_FLOAT, 0, nullptr);
    if (!drawn.counts.empty()) {
        m_indexBuffer.bind();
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

void QvWidget3DImageSurface::release()
{
    m_initialized = false;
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
        read = target.first->read(0, target.second->data(), bytes) && read;
        target.first->release();
    }
    return read;
}
