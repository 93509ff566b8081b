#pragma once

#include <QImage>
#include <QObject>
#include <QOpenGLBuffer>
#include <functional>
#include <qopengl.h>
#include <vector>

class QOpenGLFunctions_2_1;
class RowBandRunner;

/// The flat, textured copy of the image in the 3D view: a quad of the image's size at height `high`,
/// centred on the origin.
///
/// Building it has two steps: prepare() makes the texture's pixels and its smaller levels for the distance
/// through a runner (off the GUI thread), upload() hands them to OpenGL on the GUI thread, a band of rows at a
/// time.
class QvWidget3DImage : public QObject {
    Q_OBJECT
public:
    /// Called between the pieces of an upload with how much is done (0 to 1); false stops it.
    using Step = std::function<bool(double fraction)>;

    explicit QvWidget3DImage(const QImage &image, QObject *parent = nullptr);
    ~QvWidget3DImage() override;

    double high() const { return m_high; }
    void setHigh(double high) { m_high = high; }
    const QImage &image() const { return m_image; }
    /// Shows another image: the texture is released and must be prepared and uploaded again. The caller makes
    /// the context current.
    void setImage(const QImage &image);

    /// Makes the texture's pixels, scaled to fit `maximumSide` (the largest texture OpenGL offers), and its
    /// levels down to one pixel; false when the runner was cancelled.
    bool prepare(RowBandRunner *runner, int maximumSide);
    /// Creates the texture from what prepare() made and the quad's buffers, then lets go of the pixels. The
    /// caller makes the context current; `step`, called between bands of rows, may release it if it makes it
    /// current again. False when the texture could not be made or `step` stopped the upload.
    bool upload(QOpenGLFunctions_2_1 *gl, const Step &step = Step());
    void draw(QOpenGLFunctions_2_1 *gl);
    /// Releases texture and buffers; the caller makes the context current.
    void release();

    /// The image the texture is made of: the image itself, or scaled to fit `maximumSide`.
    static QImage textureImage(const QImage &image, int maximumSide);
    /// The next smaller level of a texture image: half its size (at least one pixel), each pixel the mean of
    /// the two by two it stands for (clamped at an odd edge), per channel as stored, rounded.
    static QImage halved(const QImage &level);

private:
    QImage m_image;
    /// The texture's levels, from prepare() until they are uploaded.
    std::vector<QImage> m_levels;
    double m_high = 0;
    int m_indexCount = 0;
    GLuint m_texture = 0;
    QOpenGLBuffer m_indexBuffer { QOpenGLBuffer::IndexBuffer };
    QOpenGLBuffer m_textureBuffer { QOpenGLBuffer::VertexBuffer };
    QOpenGLBuffer m_vertexBuffer { QOpenGLBuffer::VertexBuffer };
};
