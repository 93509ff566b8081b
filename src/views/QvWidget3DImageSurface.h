#pragma once

#include "SurfaceGrid.h"
#include "SurfaceMesh.h"

#include <QColor>
#include <QImage>
#include <QObject>
#include <QOpenGLBuffer>
#include <functional>
#include <qopengl.h>
#include <vector>

class QOpenGLFunctions_2_1;
class RowBandRunner;

/// The height surface of the 3D view: one vertex per grid pixel (SurfaceGrid) at the height of the chosen
/// component, coloured by its pixel, with normals for the light. Positions, normals and colours live in OpenGL
/// buffers as floats and bytes; the triangles are index strips, one set per level of detail over the same
/// vertices. The statistics always cover every pixel of the image.
///
/// Building it has two steps: prepare() computes what the buffers take in row bands through a runner (off the
/// GUI thread, cancellable), upload() fills the buffers from it on the GUI thread, piece by piece.
class QvWidget3DImageSurface : public QObject {
    Q_OBJECT
public:
    /// Called between the pieces of an upload with how much is done (0 to 1); false stops it.
    using Step = std::function<bool(double fraction)>;

    explicit QvWidget3DImageSurface(const QImage &image, QObject *parent = nullptr);
    ~QvWidget3DImageSurface() override;

    int component() const { return m_component; }
    void setComponent(int component) { m_component = component; }
    const QImage &image() const { return m_image; }
    /// Shows another image: the buffers are released and the surface must be prepared and uploaded again.
    /// The caller makes the context current.
    void setImage(const QImage &image);
    const SurfaceGrid &grid() const { return m_grid; }
    SurfaceStatistics statistics() const { return m_statistics; }
    /// The component value of one colour, 0 to 1.
    double componentValue(const QColor &color) const;

    /// Computes everything the buffers take for the current component; false when the runner was cancelled.
    bool prepare(RowBandRunner *runner);
    /// Creates the buffers and fills them with what prepare() computed, then lets go of it and emits the
    /// statistics. The caller makes the context current; `step`, called between pieces, may release it if
    /// it makes it current again. False when `step` stopped the upload, or when the buffers could not be made
    /// (the statistics are emitted all the same); the surface is then not drawn.
    bool upload(QOpenGLFunctions_2_1 *gl, const Step &step = Step());
    bool isInitialized() const { return m_initialized; }
    /// Computes heights, normals and statistics of `component` through `runner`, for changeComponent(); false
    /// when the runner was cancelled.
    bool prepareComponent(int component, RowBandRunner *runner);
    /// Shows the component prepareComponent() computed: uploads positions and normals when the buffers exist (the
    /// caller makes the context current) and emits aveMaxMinChanged.
    void changeComponent();
    /// Both for the current component, on the calling thread.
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

    bool uploadGeometry(const Step &step, double from, double to);

    int m_component = 6;
    /// The component of the heights in m_data.
    int m_preparedComponent = 6;
    QImage m_image;
    SurfaceGrid m_grid;
    SurfaceStatistics m_statistics;
    /// What prepare() computed, until it is uploaded.
    SurfaceData m_data;
    std::vector<Level> m_levels;
    int m_indexCount = 0;
    bool m_initialized = false;
    QOpenGLBuffer m_colorBuffer { QOpenGLBuffer::VertexBuffer };
    QOpenGLBuffer m_indexBuffer { QOpenGLBuffer::IndexBuffer };
    QOpenGLBuffer m_normalBuffer { QOpenGLBuffer::VertexBuffer };
    QOpenGLBuffer m_vertexBuffer { QOpenGLBuffer::VertexBuffer };
};
