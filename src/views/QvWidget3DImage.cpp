#include "QvWidget3DImage.h"

#include <QOpenGLFunctions_2_1>
#include <QOpenGLPixelTransferOptions>
#include <QOpenGLTexture>

QvWidget3DImage::QvWidget3DImage(const QImage &image, QObject *parent)
    : QObject(parent)
    , m_image(image)
{
    setObjectName(QStringLiteral("QvWidget3DImage"));
    for (QOpenGLBuffer *buffer : { &m_indexBuffer, &m_textureBuffer, &m_vertexBuffer })
        buffer->setUsagePattern(QOpenGLBuffer::StaticDraw);
}

QvWidget3DImage::~QvWidget3DImage() = default;

QImage QvWidget3DImage::textureImage(const QImage &image, int maximumSide)
{
    QImage texture = image;
    if (maximumSide > 0 && (image.width() > maximumSide || image.height() > maximumSide))
        texture = image.scaled(maximumSide, maximumSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // ARGB32 goes to OpenGL as it lies in memory; every other format is converted once.
    if (texture.format() != QImage::Format_ARGB32 && texture.format() != QImage::Format_RGB32)
        texture = texture.convertToFormat(QImage::Format_ARGB32);
    return texture;
}

bool QvWidget3DImage::initialize(QOpenGLFunctions_2_1 *gl)
{
    release();
    if (m_image.isNull())
        return false;
    GLint maximumSide = 0;
    gl->glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maximumSide);
    const QImage texture = textureImage(m_image, maximumSide);
    m_texture = std::make_unique<QOpenGLTexture>(QOpenGLTexture::Target2D);
    m_texture->setSize(texture.width(), texture.height());
    m_texture->setFormat(QOpenGLTexture::RGBA8_UNorm);
    m_texture->setMipLevels(m_texture->maximumMipLevels());
    m_texture->allocateStorage(QOpenGLTexture::BGRA, QOpenGLTexture::UInt32_RGBA8_Rev);
    if (!m_texture->isStorageAllocated()) {
        release();
        return false;
    }
    QOpenGLPixelTransferOptions options;
    options.setAlignment(4);
    options.setRowLength(texture.bytesPerLine() / 4);
    m_texture->setData(0, QOpenGLTexture::BGRA, QOpenGLTexture::UInt32_RGBA8_Rev, texture.constBits(), &options);
    m_texture->generateMipMaps();
    m_texture->setMinMagFilters(QOpenGLTexture::LinearMipMapLinear, QOpenGLTexture::Linear);
    m_texture->setWrapMode(QOpenGLTexture::ClampToEdge);

    static const float vertices[] = { -0.5f, -0.5f, 0.0f, 0.5f, -0.5f, 0.0f, -0.5f, 0.5f, 0.0f, 0.5f, 0.5f, 0.0f };
    static const float coordinates[] = { 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 1.0f, 0.0f };
    static const quint32 indices[] = { 0, 1, 2, 3 };
    const std::pair<QOpenGLBuffer *, std::pair<const void *, int>> fills[] = {
        { &m_indexBuffer, { indices, int(sizeof indices) } },
        { &m_textureBuffer, { coordinates, int(sizeof coordinates) } },
        { &m_vertexBuffer, { vertices, int(sizeof vertices) } },
    };
    for (const auto &fill : fills) {
        if (!fill.first->create()) {
            release();
            return false;
        }
        fill.first->bind();
        fill.first->allocate(fill.second.first, fill.second.second);
        fill.first->release();
    }
    m_indexCount = 4;
    return true;
}

void QvWidget3DImage::draw(QOpenGLFunctions_2_1 *gl)
{
    if (!m_texture || m_indexCount == 0)
        return;
    m_texture->bind();
    gl->glNormal3d(0, 0, 1);
    gl->glPushMatrix();
    gl->glTranslated(0, 0, m_high);
    gl->glPushMatrix();
    // z scales by 1, not 0: the quad lies at z = 0 either way, and a singular matrix leaves its normal undefined.
    gl->glScaled(m_image.width(), m_image.height(), 1);
    gl->glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    gl->glEnableClientState(GL_VERTEX_ARRAY);
    m_vertexBuffer.bind();
    gl->glVertexPointer(3, GL_FLOAT, 0, nullptr);
    m_textureBuffer.bind();
    gl->glTexCoordPointer(2, GL_FLOAT, 0, nullptr);
    m_textureBuffer.release();
    m_indexBuffer.bind();
    gl->glDrawElements(GL_TRIANGLE_STRIP, m_indexCount, GL_UNSIGNED_INT, nullptr);
    m_indexBuffer.release();
    gl->glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    gl->glDisableClientState(GL_VERTEX_ARRAY);
    gl->glPopMatrix();
    gl->glPopMatrix();
    m_texture->release();
}

void QvWidget3DImage::release()
{
    m_indexCount = 0;
    m_texture.reset();
    m_indexBuffer.destroy();
    m_textureBuffer.destroy();
    m_vertexBuffer.destroy();
}
