#pragma once

#include "PixelRowReader.h"

#include <QImage>
#include <QRgba64>

/// Reads one of the twelve pixel components over whole scan lines, exactly as
/// PixelComponent::valueOf(image.pixelColor(x, y), component) reads it pixel by pixel.
/// QColor keeps every component as a 16-bit integer, so a value is held here as that integer, its quantum q:
/// the real value is q / divisor(component), the very division QColor's real accessors make. Integer quanta
/// also make sums exact, whatever order the rows are added in.
class ComponentScanner {
public:
    ComponentScanner(const QImage &image, int component);

    /// The component itself; an index outside 0 to 11 reads the lightness.
    static int normalized(int component);
    /// 36000 for Hue, 65535 for the others.
    static int divisor(int component);
    /// The quantum of one colour as QColor holds it (16 bits per channel, not premultiplied); a hue of an
    /// achromatic colour counts as 0.
    static quint16 quantumOf(QRgba64 color, int component);

    int component() const { return m_component; }
    double valueOf(quint16 quantum) const { return quantum / m_divisor; }
    /// Quanta of every pixel of row y.
    void readRow(int y, quint16 *quanta);

private:
    const QImage &m_image;
    int m_component;
    double m_divisor;
    PixelRowReader m_reader;
};
