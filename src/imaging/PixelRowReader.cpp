#include "PixelRowReader.h"

#include <QColor>

PixelRowReader::PixelRowReader(const QImage &image)
    : m_image(image)
    , m_eightBit(isEightBit(image.format()))
{
}

bool PixelRowReader::isEightBit(QImage::Format format)
{
    switch (format) {
    case QImage::Format_Invalid:
    case QImage::Format_ARGB32_Premultiplied:
    case QImage::Format_ARGB8565_Premultiplied:
    case QImage::Format_ARGB6666_Premultiplied:
    case QImage::Format_ARGB8555_Premultiplied:
    case QImage::Format_ARGB4444_Premultiplied:
    case QImage::Format_RGBA8888_Premultiplied:
    case QImage::Format_BGR30:
    case QImage::Format_A2BGR30_Premultiplied:
    case QImage::Format_RGB30:
    case QImage::Format_A2RGB30_Premultiplied:
    case QImage::Format_RGBX64:
    case QImage::Format_RGBA64:
    case QImage::Format_RGBA64_Premultiplied:
    case QImage::Format_Grayscale16:
        return false;
    default:
        // Alpha8 is premultiplied too, but its colour is always black, which unpremultiplies to itself.
        return true;
    }
}

const QRgb *PixelRowReader::rgbRow(int y)
{
    const int width = m_image.width();
    const uchar *line = m_image.constScanLine(y);
    switch (m_image.format()) {
    case QImage::Format_ARGB32:
        return reinterpret_cast<const QRgb *>(line);
    default:
        break;
    }
    m_rgb.resize(size_t(width));
    QRgb *out = m_rgb.data();
    switch (m_image.format()) {
    case QImage::Format_RGB32: {
        const QRgb *in = reinterpret_cast<const QRgb *>(line);
        for (int x = 0; x < width; ++x)
            out[x] = 0xff000000u | in[x];
        break;
    }
    case QImage::Format_RGBX8888:
    case QImage::Format_RGBA8888:
        for (int x = 0; x < width; ++x, line += 4)
            out[x] = qRgba(line[0], line[1], line[2], line[3]);
        break;
    case QImage::Format_RGB888:
        for (int x = 0; x < width; ++x, line += 3)
            out[x] = qRgb(line[0], line[1], line[2]);
        break;
    case QImage::Format_BGR888:
        for (int x = 0; x < width; ++x, line += 3)
            out[x] = qRgb(line[2], line[1], line[0]);
        break;
    case QImage::Format_Grayscale8:
        for (int x = 0; x < width; ++x)
            out[x] = qRgb(line[x], line[x], line[x]);
        break;
    case QImage::Format_Indexed8: {
        // An index outside the table reads as 0, as QImage::pixel has it.
        const QVector<QRgb> table = m_image.colorTable();
        const int count = table.size();
        for (int x = 0; x < width; ++x)
            out[x] = line[x] < count ? table[line[x]] : 0u;
        break;
    }
    default:
        for (int x = 0; x < width; ++x)
            out[x] = m_image.pixel(x, y);
        break;
    }
    return out;
}

const QRgba64 *PixelRowReader::rgba64Row(int y)
{
    const int width = m_image.width();
    m_rgba64.resize(size_t(width));
    QRgba64 *out = m_rgba64.data();
    const uchar *line = m_image.constScanLine(y);
    if (m_eightBit) {
        const QRgb *in = rgbRow(y);
        for (int x = 0; x < width; ++x)
            out[x] = QRgba64::fromArgb32(in[x]);
        return out;
    }
    switch (m_image.format()) {
    case QImage::Format_ARGB32_Premultiplied: {
        const QRgb *in = reinterpret_cast<const QRgb *>(line);
        for (int x = 0; x < width; ++x)
            out[x] = QRgba64::fromArgb32(in[x]).unpremultiplied();
        break;
    }
    case QImage::Format_RGBA8888_Premultiplied:
        for (int x = 0; x < width; ++x, line += 4)
            out[x] = QRgba64::fromArgb32(qRgba(line[0], line[1], line[2], line[3])).unpremultiplied();
        break;
    case QImage::Format_RGBX64:
    case QImage::Format_RGBA64: {
        const QRgba64 *in = reinterpret_cast<const QRgba64 *>(line);
        std::copy(in, in + width, out);
        break;
    }
    case QImage::Format_RGBA64_Premultiplied: {
        const QRgba64 *in = reinterpret_cast<const QRgba64 *>(line);
        for (int x = 0; x < width; ++x)
            out[x] = in[x].unpremultiplied();
        break;
    }
    case QImage::Format_Grayscale16: {
        const quint16 *in = reinterpret_cast<const quint16 *>(line);
        for (int x = 0; x < width; ++x)
            out[x] = qRgba64(in[x], in[x], in[x], 0xffff);
        break;
    }
    case QImage::Format_ARGB8565_Premultiplied:
    case QImage::Format_ARGB6666_Premultiplied:
    case QImage::Format_ARGB8555_Premultiplied:
    case QImage::Format_ARGB4444_Premultiplied:
        for (int x = 0; x < width; ++x)
            out[x] = QRgba64::fromArgb32(m_image.pixel(x, y)).unpremultiplied();
        break;
    default:
        // The 30-bit formats: rare enough to take the colour as QImage gives it.
        for (int x = 0; x < width; ++x)
            out[x] = m_image.pixelColor(x, y).rgba64();
        break;
    }
    return out;
}
