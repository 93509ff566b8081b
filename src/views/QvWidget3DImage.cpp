/*
 * Turns an image into a mipmapped OpenGL texture and draws it as a flat quad. The pixels go from
 * m_image through prepare(), which builds m_levels inside the runner, to upload(), which copies
 * them into the texture and fills three small buffers for the quad. Until upload() has set
 * m_indexCount, draw() does nothing. The stored quad has unit size and is scaled to m_image when
 * drawn, so a texture reduced to fit OpenGL's limit still covers the full area.
 */
#include "QvWidget3DImage.h"

#include "RowBandProgress.h"
#include "RowBandRunner.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QOpenGLFunctions_2_1>

namespace {

// Bytes of texture rows handed to OpenGL between two steps.
constexpr qint64 pieceBytes = qint64(4) << 20;

}

QvWidget3DImage::QvWidget3DImage(const QImage &image, QObject *parent)
    : QObject(parent)
    , m_image(image)
{
    setObjectName(QStringLiteral("QvWidget3DImage"));
    for (QOpenGLBuffer *buffer : { &m_indexBuffer, &m_textureBuffer, &m_vertexBuffer })
        buffer->setUsagePattern(QOpenGLBuffer::StaticDraw);
}

QvWidget3DImage::~QvWidget3DImage() = default;

// A limit of 4096 turns 8192 by 2048 into 4096 by 1024; zero or less sets no limit. The result has
// 32 bits a pixel, which halved() and upload() count on when they read it as quint32 and as BGRA.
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

// Sizes round down, as OpenGL expects from one level to the next: 5 by 3 gives 2 by 1. The clamps
// take effect when a side is already 1, where the same row or column is read twice. A half that
// could not be allocated comes back null, which prepare() checks for.
QImage QvWidget3DImage::halved(const QImage &level)
{
    const int w = qMax(1, level.width() / 2);
    const int h = qMax(1, level.height() / 2);
    QImage half(w, h, level.format());
    if (half.isNull())
        return half;
    const int lastX = level.width() - 1;
    const int lastY = level.height() - 1;
    for (int y = 0; y < h; ++y) {
        const auto *upper = reinterpret_cast<const quint32 *>(level.constScanLine(qMin(2 * y, lastY)));
        const auto *lower = reinterpret_cast<const quint32 *>(level.constScanLine(qMin(2 * y + 1, lastY)));
        auto *out = reinterpret_cast<quint32 *>(half.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const int x0 = qMin(2 * x, lastX);
            const int x1 = qMin(2 * x + 1, lastX);
            const quint32 p[4] = { upper[x0], upper[x1], lower[x0], lower[x1] };
            quint32 mean = 0;
            for (int shift = 0; shift < 32; shift += 8) {
                const quint32 sum = ((p[0] >> shift) & 0xff) + ((p[1] >> shift) & 0xff) + ((p[2] >> shift) & 0xff)
                    + ((p[3] >> shift) & 0xff);
                // Adding 2 rounds to nearest: 10, 11, 11 and 11 sum to 43, and 45 / 4 gives 11.
                // Four bytes of 255 give 1022 / 4 = 255, so a channel cannot spill into the next.
                mean |= ((sum + 2) / 4) << shift;
            }
            out[x] = mean;
        }
    }
    return half;
}

void QvWidget3DImage::setImage(const QImage &image)
{
    release();
    m_image = image;
    m_levels.clear();
}

bool QvWidget3DImage::prepare(RowBandRunner *runner, int maximumSide)
{
    m_levels.clear();
    // Collected locally so that a cancelled or failed run leaves m_levels empty, which upload()
    // turns down.
    std::vector<QImage> levels;
    // One band: the conversion and the levels are made elsewhere while the windows stay painted.
    const bool made = runner->run(1, [&](const RowBand &, RowBandProgress &progress) {
        levels.push_back(textureImage(m_image, maximumSide));
        while (!levels.back().isNull() && (levels.back().width() > 1 || levels.back().height() > 1)) {
            levels.push_back(halved(levels.back()));
            if (progress.isCancelled())
                return;
        }
        progress.rowDone();
    });
    if (!made || levels.empty() || levels.back().isNull())
        return false;
    m_levels = std::move(levels);
    return true;
}

bool QvWidget3DImage::upload(QOpenGLFunctions_2_1 *gl, const Step &step)
{
    release();
    if (m_levels.empty())
        return false;
    // Errors left by earlier calls are drained, so that they do not count against this texture in
    // the check after the last level.
    while (gl->glGetError() != GL_NO_ERROR) { }
    qint64 total = 0;
    for (const QImage &level : m_levels)
        total += level.sizeInBytes();
    gl->glGenTextures(1, &m_texture);
    // Each level is allocated, then filled a band of rows at a time: a texture that can be changed in parts
    // takes its rows at once, while one of fixed storage or made levels would hold up the window in one piece.
    qint64 done = 0;
    for (size_t l = 0; l < m_levels.size(); ++l) {
        const QImage &level = m_levels[l];
        gl->glBindTexture(GL_TEXTURE_2D, m_texture);
        gl->glTexImage2D(GL_TEXTURE_2D, GLint(l), GL_RGBA8, level.width(), level.height(), 0, GL_BGRA,
            GL_UNSIGNED_INT_8_8_8_8_REV, nullptr);
        // A level 4096 pixels wide has 16384 bytes a row, so a band is 4194304 / 16384 = 256 rows.
        // A row larger than a whole piece still goes up, one at a time.
        const int band = qMax(1, int(pieceBytes / qMax(1, level.bytesPerLine())));
        for (int y = 0; y < level.height(); y += band) {
            const int rows = qMin(band, level.height() - y);
            // Set again after every step: the window's own drawing may change them in between.
            gl->glBindTexture(GL_TEXTURE_2D, m_texture);
            gl->glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
            // Counted in pixels, so the stride in bytes is divided by the 4 bytes of a pixel; it
            // is reset below to keep other uploads from reading with it.
            gl->glPixelStorei(GL_UNPACK_ROW_LENGTH, level.bytesPerLine() / 4);
            gl->glTexSubImage2D(GL_TEXTURE_2D, GLint(l), 0, y, level.width(), rows, GL_BGRA,
                GL_UNSIGNED_INT_8_8_8_8_REV, level.constScanLine(y));
            gl->glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
            gl->glBindTexture(GL_TEXTURE_2D, 0);
            done += qint64(rows) * level.bytesPerLine();
            if (step && !step(double(done) / double(qMax<qint64>(1, total)))) {
                release();
                return false;
            }
        }
    }
    gl->glBindTexture(GL_TEXTURE_2D, m_texture);
    // The level range must match the levels filled above, because the minifying filter samples
    // between levels and an incomplete set leaves the texture unusable: 4 levels set the maximum
    // to 3.
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, GLint(m_levels.size()) - 1);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gl->glBindTexture(GL_TEXTURE_2D, 0);
    if (gl->glGetError() != GL_NO_ERROR) {
        release();
        return false;
    }
    // Dropped once the texture holds them; the exits after a stop or an OpenGL error keep the
    // levels, so upload() can be tried again without prepare().
    m_levels.clear();

    // Corners of a unit quad in strip order: bottom left, bottom right, top left, top right. The
    // vertical texture coordinate is 1 at the bottom because row 0, the top of the image, was
    // uploaded first and sits at 0.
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
    gl->glBindTexture(GL_TEXTURE_2D, m_texture);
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
    gl->glBindTexture(GL_TEXTURE_2D, 0);
}

// m_levels stays, since upload() calls this first and then reads from it.
void QvWidget3DImage::release()
{
    m_indexCount = 0;
    if (m_texture) {
        // Deleted in the context that made it; without one current it went with its context.
        if (QOpenGLContext *context = QOpenGLContext::currentContext())
            context->functions()->glDeleteTextures(1, &m_texture);
        m_texture = 0;
    }
    m_indexBuffer.destroy();
    m_textureBuffer.destroy();
    m_vertexBuffer.destroy();
}
