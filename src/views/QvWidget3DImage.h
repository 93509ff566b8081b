#pragma once

#include <QImage>
#include <QObject>
#include <QOpenGLBuffer>
#include <memory>

class QOpenGLFunctions_2_1;
class QOpenGLTexture;

/// The flat, textured copy of the image in the 3D view: a quad of the image's size at height `high`,
/// centred on the origin.
class QvWidget3DImage : public QObject {
    Q_OBJECT
public:
    explicit QvWidget3DImage(const QImage &image, QObject *parent = nullptr);
    ~QvWidget3DImage() override;

    double high() const { return m_high; }
    void setHigh(double high) { m_high = high; }

    /// Creates the texture and the quad's buffers; the caller makes the context current. An image larger than
    /// the largest texture OpenGL offers is scaled down to fit. False when the texture could not be made.
    bool initialize(QOpenGLFunctions_2_1 *gl);
    void draw(QOpenGLFunctions_2_1 *gl);
    /// Releases texture and buffers; the caller makes the context current.
    void release();

    /// The image the texture is made of: the image itself, or scaled to fit `maximumSide`.
    static QImage textureImage(const QImage &image, int maximumSide);

private:
    QImage m_image;
    double m_high = 0;
    int m_indexCount = 0;
    QOpenGLBuffer m_indexBuffer { QOpenGLBuffer::IndexBuffer };
    QOpenGLBuffer m_textureBuffer { QOpenGLBuffer::VertexBuffer };
    QOpenGLBuffer m_vertexBuffer { QOpenGLBuffer::VertexBuffer };
    std::unique_ptr<QOpenGLTexture> m_texture;
};
