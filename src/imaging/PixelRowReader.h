#pragma once

#include <QImage>
#include <QRgba64>
#include <vector>

/// Decodes scan lines into the colours QImage::pixelColor gives, without a QColor per pixel.
/// Formats whose pixelColor is an 8-bit colour expanded to 16 bits (every non-premultiplied format of up to
/// 8 bits per channel) decode to QRgb; all others decode to QRgba64, unpremultiplied as pixelColor does.
class PixelRowReader {
public:
    explicit PixelRowReader(const QImage &image);

    /// True when rows decode to QRgb (see rgbRow), false when they decode to QRgba64 (see rgba64Row).
    bool isEightBit() const { return m_eightBit; }
    /// Row y as non-premultiplied QRgb; may point into the image itself. Only when isEightBit().
    const QRgb *rgbRow(int y);
    /// Row y as non-premultiplied 16-bit colours. Any format.
    const QRgba64 *rgba64Row(int y);

    static bool isEightBit(QImage::Format format);

private:
    const QImage &m_image;
    bool m_eightBit;
    std::vector<QRgb> m_rgb;
    std::vector<QRgba64> m_rgba64;
};
