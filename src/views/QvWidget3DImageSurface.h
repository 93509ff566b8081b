#pragma once

#include "SurfaceGrid.h"
#include "SurfaceMesh.h"

#include <QColor>
#include <QImage>
#include <QObject>
#include <QOpenGLBuffer>
#include <qopengl.h>
#include <vector>

class QOpenGLFunctions_2_1;

/// The height surface of the 3D view: one vertex per grid pixel (SurfaceGrid) at the height of the chosen
/// component, coloured by its pixel, with normals for the light. Positions, normals and colours live in OpenGL
/// buffers as floats and bytes; the triangles are index strips, one set per level of detail over the same
/// vertices. The statistics always cover every pixel of the image.
class QvWidget3DImageSurface : public QObject {
    Q_OBJECT
public:
    explicit QvWidget3DImageSurface(const QImage &image, QObject *parent = nullptr);
    ~QvWidget3DImageSurface() override;

    int component() const { return m_component; }
    void setComponent(int component) { m_component = component; }
    const SurfaceGrid &grid() const { return m_grid; }
    SurfaceStatistics statistics() const { return m_statistics; }
    /// The component value of one colour, 0 to 1.
    double componentValue(const QColor &color) const;

    /// Creates and fills the buffers, then computes the surface. The caller makes the context current.
    /// False when the buffers could not be made; the surface is then not drawn.
    bool initialize(QOpenGLFunctions_2_1 *gl);
    bool isInitialized() const { return m_initialized; }
    /// Recomputes heights, normals and statistics for the current component and emits aveMaxMinChanged;
    /// uploads positions and normals when the buffers exist (the caller makes the context current).
    void computeSurface();
    /// Draws level `level` of detail (0 = every grid vertex).
    void draw(QOpenGLFunctions_2_1 *gl, int level);

    int levelCount() const { return int(m_levels.size()); }
    qint64 levelVertexCount(int level) const;
    /// Releases the buffers; the caller makes the context current.
    void release();
    /// Reads the uploaded positions and normals back from OpenGL; the caller makes the context current.
    bool readBack(std::vector<float> *positions, std::vector<float> *normals);

signals:
    void aveMaxMinChanged(GLdouble _dAve, GLdouble _dMax, GLdouble _dMin);

private:
    struct Level {
        std::vector<GLsizei> counts;
        std::vector<const GLvoid *> offsets;
        qint64 vertexCount = 0;
    };

    void upload();

    int m_component = 6;
    QImage m_image;
    SurfaceGrid m_grid;
    std::vector<quint16> m_heights;
    SurfaceStatistics m_statistics;
    std::vector<Level> m_levels;
    int m_indexCount = 0;
    bool m_initialized = false;
    QOpenGLBuffer m_colorBuffer { QOpenGLBuffer::VertexBuffer };
    QOpenGLBuffer m_indexBuffer { QOpenGLBuffer::IndexBuffer };
    QOpenGLBuffer m_normalBuffer { QOpenGLBuffer::VertexBuffer };
    QOpenGLBuffer m_vertexBuffer { QOpenGLBuffer::VertexBuffer };
};
