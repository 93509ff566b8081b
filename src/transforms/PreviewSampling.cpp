/*
 * Finds which image pixel a scaled, unsmoothed draw shows at each viewer pixel and copies just
 * those pixels into a small image. The constructor fits the rectangle and measures its columns and
 * rows once with probeAxis; matches lets a caller keep that costly result. Both sample and
 * sampleCovering end in sampleArea, which only looks up the two stored maps and copies stored
 * bits, with no painter involved.
 */
#include "PreviewSampling.h"

#include "PixelRows.h"

#include <QPainter>

#include <cstring>

namespace {

// For each pixel of the target span, the probe coordinate QPainter draws there: the probe is a line of
// `length` pixels along one axis, drawn stretched over the span [start, start + span) of a device line of
// `deviceLength` pixels. Bit k of every coordinate comes from one probe whose pixels are white where bit k is
// set and black elsewhere.
QVector<int> probeAxis(int length, int start, int span, int deviceLength, bool horizontal, QImage::Format drawnFormat,
    QImage::Format deviceFormat)
{
    // The zeros are already the answer for a line of one pixel, as each target pixel can then only
    // show coordinate 0.
    QVector<int> coordinates(span, 0);
    if (length <= 1 || span <= 0)
        return coordinates;
    // Alpha8 holds alpha only: opaque draws black, transparent leaves the white device.
    const bool alphaOnly = drawnFormat == QImage::Format_Alpha8;
    const QRgb on = alphaOnly ? 0xff000000u : 0xffffffffu;
    const QRgb off = alphaOnly ? 0x00000000u : 0xff000000u;
    const QSize probeSize = horizontal ? QSize(length, 1) : QSize(1, length);
    const QSize deviceSize = horizontal ? QSize(deviceLength, 1) : QSize(1, deviceLength);
    const QRectF target = horizontal ? QRectF(start, 0, span, 1) : QRectF(0, start, 1, span);
    QImage probe(probeSize, QImage::Format_ARGB32);
    QImage device(deviceSize, deviceFormat);
    // One probe is drawn per binary digit of the largest coordinate. For length 5 that is 4, so
    // bits 0, 1 and 2 are drawn, and coordinate 4 comes back from a pixel that is white in the
    // third probe only.
    for (int bit = 0; (length - 1) >> bit; ++bit) {
        for (int i = 0; i < length; ++i) {
            const QRgb value = ((i >> bit) & 1) ? on : off;
            if (horizontal)
                probe.setPixel(i, 0, value);
            else
                probe.setPixel(0, i, value);
        }
        const QImage drawn = probe.convertToFormat(drawnFormat, Qt::ThresholdDither | Qt::AvoidDither);
        // The device has to be white again for each bit: transparent Alpha8 pixels draw nothing,
        // so black left from the previous probe would be read as a set bit.
        device.fill(Qt::white);
        QPainter painter(&device);
        painter.drawImage(target, drawn, QRectF(QPointF(0, 0), QSizeF(probeSize)));
        // Drawing has to be finished before the pixels are read back.
        painter.end();
        for (int i = 0; i < span; ++i) {
            const QRgb shown = horizontal ? device.pixel(start + i, 0) : device.pixel(0, start + i);
            // For Alpha8 the test is turned round: a set bit was drawn black, so red 0 gives
            // false, which differs from alphaOnly and sets the bit.
            if ((qRed(shown) > 127) != alphaOnly)
                coordinates[i] |= 1 << bit;
        }
    }
    return coordinates;
}

}

// Tries the full width first and falls back to the full height when the scaled height g is too
// large. A 50 × 20 image in a 100 × 80 viewer gives g = 40 and the rectangle (0, 20, 100, 40); a
// 50 × 100 image gives g = 200, so it becomes 40 wide at (30, 0). A very flat image can round to
// height 0, which callers see as an empty rectangle.
QRect PreviewSampling::fittedRect(const QSize &viewer, const QSize &image)
{
    const int W = viewer.width(), H = viewer.height();
    const int w = image.width(), h = image.height();
    if (W <= 0 || H <= 0 || w <= 0 || h <= 0)
        return QRect();
    // 64-bit products: a tall image in a wide viewer multiplies two large sides.
    const int g = int(qint64(h) * W / w);
    const int cx = (W - 1) / 2;
    const int cy = (H - 1) / 2;
    if (g > H) {
        const int fittedWidth = int(qint64(w) * H / h);
        return QRect(cx - (fittedWidth - 1) / 2, cy - (H - 1) / 2, fittedWidth, H);
    }
    return QRect(cx - (W - 1) / 2, cy - (g - 1) / 2, W, g);
}

void PreviewSampling::drawFitted(QPainter *painter, const QSize &viewer, const QImage &image)
{
    const QRect rect = fittedRect(viewer, image.size());
    if (rect.isEmpty())
        return;
    painter->drawImage(QRectF(rect), image, QRectF(0, 0, image.width(), image.height()));
}

PreviewSampling::PreviewSampling(
    const QSize &imageSize, QImage::Format drawnFormat, const QSize &viewerSize, QImage::Format deviceFormat)
    : m_imageSize(imageSize)
    , m_drawnFormat(drawnFormat)
    , m_viewerSize(viewerSize)
    , m_deviceFormat(deviceFormat)
    , m_rect(fittedRect(viewerSize, imageSize))
{
    // The maps stay empty here, so sample later gives a null image.
    if (m_rect.isEmpty())
        return;
    m_columns
        = probeAxis(imageSize.width(), m_rect.x(), m_rect.width(), viewerSize.width(), true, drawnFormat, deviceFormat);
    m_rows = probeAxis(
        imageSize.height(), m_rect.y(), m_rect.height(), viewerSize.height(), false, drawnFormat, deviceFormat);
}

bool PreviewSampling::matches(
    const QSize &imageSize, QImage::Format drawnFormat, const QSize &viewerSize, QImage::Format deviceFormat) const
{
    return m_imageSize == imageSize && m_drawnFormat == drawnFormat && m_viewerSize == viewerSize
        && m_deviceFormat == deviceFormat;
}

QImage PreviewSampling::sample(const QImage &image) const
{
    QImage sampled;
    sample(image, &sampled);
    return sampled;
}

void PreviewSampling::sample(const QImage &image, QImage *into) const
{
    // The maps hold coordinates of an image of exactly this size, and sampleArea uses them as row
    // and pixel indexes without checking them.
    Q_ASSERT(image.size() == m_imageSize);
    sampleArea(image, m_columns.size(), m_rows.size(), into);
}

QImage PreviewSampling::viewerForm(const QImage &sampledResult)
{
    if (sampledResult.format() == QImage::Format_RGBA64)
        return sampledResult.convertToFormat(QImage::Format_ARGB32);
    return sampledResult;
}

// Counting the leading entries is enough because the maps never decrease. With columns 0, 2, 4, 6
// and an overlay 5 pixels wide, the count stops at 3.
QImage PreviewSampling::sampleCovering(const QImage &overlay) const
{
    int columnCount = 0;
    while (columnCount < m_columns.size() && m_columns[columnCount] < overlay.width())
        ++columnCount;
    int rowCount = 0;
    while (rowCount < m_rows.size() && m_rows[rowCount] < overlay.height())
        ++rowCount;
    QImage sampled;
    sampleArea(overlay, columnCount, rowCount, &sampled);
    return sampled;
}

void PreviewSampling::sampleArea(const QImage &image, int columnCount, int rowCount, QImage *into) const
{
    // The target is reset too, so a kept image does not go on showing an earlier sample.
    if (columnCount <= 0 || rowCount <= 0 || image.isNull()) {
        *into = QImage();
        return;
    }
    PixelRows::reuseTarget(into, QSize(columnCount, rowCount), image.format());
    QImage &sampled = *into;
    if (sampled.colorTable() != image.colorTable())
        sampled.setColorTable(image.colorTable());
    const int depth = image.depth();
    const int bytes = depth / 8;
    const bool lsb = image.format() == QImage::Format_MonoLSB;
    for (int j = 0; j < rowCount; ++j) {
        uchar *out = sampled.scanLine(j);
        // When the image is enlarged, neighbouring target rows show the same image row, so the
        // finished row above is copied whole. Rows 0, 0, 1 need only two lookups.
        if (j > 0 && m_rows[j] == m_rows[j - 1]) {
            std::memcpy(out, sampled.constScanLine(j - 1), size_t(sampled.bytesPerLine()));
            continue;
        }
        const uchar *in = image.constScanLine(m_rows[j]);
        if (depth == 1) {
            // The bits are merged in with OR below, so the row must start at zero, above all when
            // its memory is reused.
            std::memset(out, 0, size_t(sampled.bytesPerLine()));
            for (int i = 0; i < columnCount; ++i) {
                const int x = m_columns[i];
                // Pixel 10 lies in byte 1 at position 2: it is shifted down by 2 in MonoLSB and by
                // 5 in the other bit order.
                const int bit = lsb ? ((in[x >> 3] >> (x & 7)) & 1) : ((in[x >> 3] >> (7 - (x & 7))) & 1);
                out[i >> 3] |= uchar(bit << (lsb ? (i & 7) : (7 - (i & 7))));
            }
        } else if (bytes == 4) {
            const quint32 *from = reinterpret_cast<const quint32 *>(in);
            quint32 *to = reinterpret_cast<quint32 *>(out);
            for (int i = 0; i < columnCount; ++i)
                to[i] = from[m_columns[i]];
        } else {
            for (int i = 0; i < columnCount; ++i)
                std::memcpy(out + i * bytes, in + m_columns[i] * bytes, size_t(bytes));
        }
    }
}
