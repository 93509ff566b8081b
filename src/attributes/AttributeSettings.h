#pragma once

class QSettings;
class QtBrush;
class QtFont;
class QtPen;

/// The pen, brush and font attributes kept in the settings file between runs: colours, width, styles,
/// antialiasing and pick flags, the corner radius, the gradients, the font, its alignment, box, margin and
/// rotation. Opacity is not kept: it follows the active image.
///
/// A key is written only while its value differs from that of a fresh model and removed otherwise, so the
/// settings file of a run that changed nothing holds no key of these. On reading, a missing key or one that
/// holds no valid value leaves the model's value as it is.
class AttributeSettings {
public:
    static void readPen(QtPen *pen, const QSettings &settings);
    static void writePen(const QtPen &pen, QSettings &settings);
    static void readBrush(QtBrush *brush, const QSettings &settings);
    static void writeBrush(const QtBrush &brush, QSettings &settings);
    static void readFont(QtFont *font, const QSettings &settings);
    static void writeFont(const QtFont &font, QSettings &settings);
};
