#pragma once

#include "RowBands.h"

#include <QImage>
#include <QRgba64>

#include <vector>

class RowBandProgress;

/// Colour control: each component of one colour model (CMYK, HSL, HSV or RGB) is moved by an offset from -1
/// to 1 and clamped to 0 to 1, exactly as QColor's floating-point getters and setters compute it, with its
/// 16-bit storage, a hue of -1 for achromatic colours and CMYK writing every pixel opaque.
///
/// The per-component part (offset, clamp, 16-bit rounding) is looked up in tables built once per set of
/// offsets; the conversions between RGB and the model follow QColor's arithmetic operation for operation,
/// on the colour's 16-bit values, without building QColor objects.
class ColorControl {
public:
    enum Model { Cmyk = 0, Hsl = 1, Hsv = 2, Rgb = 3 };
    /// The twelve offsets, each from -1 to 1; a model reads only its own four.
    struct Offsets {
        double alpha = 0.0;
        double black = 0.0;
        double blue = 0.0;
        double cyan = 0.0;
        double green = 0.0;
        double hue = 0.0;
        double lightness = 0.0;
        double magenta = 0.0;
        double red = 0.0;
        double saturation = 0.0;
        double value = 0.0;
        double yellow = 0.0;
    };

    ColorControl(int model, const Offsets &offsets);
    /// Another model and offsets, the tables rebuilt in the memory they had: a preview keeps one control.
    void reset(int model, const Offsets &offsets);

    int model() const { return m_model; }
    /// A model outside 0 to 3 writes nothing.
    bool writes() const { return m_model >= Cmyk && m_model <= Rgb; }

    /// The new colour of one unpremultiplied colour, as QColor(c) with the model's getters, offsets and
    /// setter, read back with rgba64().
    QRgba64 color(QRgba64 c) const;

    /// Writes rows band.first to band.end - 1 of target from the same rows of source. The target has the
    /// source's size and PixelRows::resultFormat(source) and was prepared with PixelRows::prepareTarget.
    /// Each finished row is reported to `progress`; once it is cancelled the band returns.
    void process(const QImage &source, QImage *target, const RowBand &band, RowBandProgress *progress = nullptr) const;
    /// All rows, one band per processor.
    void run(const QImage &source, QImage *target, int bandCount = RowBands::defaultBandCount()) const;
    /// A new image of PixelRows::resultFormat(source) with every pixel controlled.
    QImage apply(const QImage &source) const;

    /// One colour in a model's components as the conversion from RGB gives them, before any offset: CMYK
    /// cyan, magenta, yellow, black; HSL and HSV hue (in hundredths of a degree, 36001 when achromatic),
    /// saturation, lightness or value, alpha; RGB red, green, blue, alpha. Each 16-bit.
    struct ModelColor {
        quint16 c[4];
    };
    /// The pixels of source in the model's components, row after row. A preview converts its pixels once and
    /// then only looks up and converts back for each new set of offsets.
    static void toModel(
        int model, const QImage &source, std::vector<ModelColor> *into, int bandCount = RowBands::defaultBandCount());
    /// Writes target from colours given by toModel for this control's model and an image of target's size:
    /// the same pixels as run() on that image. The target has PixelRows::resultFormat of that image.
    void fromModel(
        const std::vector<ModelColor> &colors, QImage *target, int bandCount = RowBands::defaultBandCount()) const;

private:
    template <int M> static ModelColor toModelColor(QRgba64 c);
    // The tables' memory, read in the pixel loops.
    struct Tables {
        const quint16 *first;
        const quint16 *second;
        const quint16 *third;
        const quint16 *fourth;
        const quint16 *hue;
    };
    Tables tables() const;
    template <int M> static QRgba64 fromModelColor(const Tables &t, const ModelColor &m);
    template <int M> void processRow(QRgba64 *row, int count) const;
    template <int M> static void toModelRow(const QRgba64 *row, int count, ModelColor *out);
    template <int M> void fromModelRow(const ModelColor *colors, int count, QRgba64 *row) const;
    // Sources read in 8 bits written into RGB32 or ARGB32 targets: the same pixels as processRow between
    // PixelRows' 16-bit reads and writes, from the 8-bit forms of the tables.
    template <int M> void processRow8(const QRgb *in, QRgb *out, int count, bool opaque) const;
    void fillEightBitTables();

    int m_model = -1;
    // Per component of the model, indexed by its 16-bit value: the value after offset, clamp and rounding.
    std::vector<quint16> m_first;
    std::vector<quint16> m_second;
    std::vector<quint16> m_third;
    std::vector<quint16> m_fourth;
    // Hue in hundredths of a degree (0 to 36000, index 36001 for achromatic) to the new hue.
    std::vector<quint16> m_hue;
    // The 8-bit result of each component of an 8-bit colour where it depends on that component alone (RGB's
    // four; every model's alpha in the last 256).
    std::vector<uchar> m_eight;
    // CMYK: an 8-bit colour's red, green and blue each become a function of the component and the largest
    // component; indexed [channel][largest][component].
    std::vector<uchar> m_cmykEight;
    // The offset each table was last filled for.
    double m_firstOffset = 0.0;
    double m_secondOffset = 0.0;
    double m_thirdOffset = 0.0;
    double m_fourthOffset = 0.0;
    double m_hueOffset = 0.0;
};
