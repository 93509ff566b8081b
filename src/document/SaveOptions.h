#pragma once

#include <QByteArray>

class QImageWriter;
class QSettings;

/// How lossy and compressed formats are written: the JPEG and WebP quality (WebP also lossless) and the PNG
/// compression level. One value per format, the last one the user chose, kept in the settings file.
struct SaveOptions {
    /// What a format lets the user choose.
    enum Choice { Nothing, Quality, QualityOrLossless, Compression };

    int jpegQuality = 90;
    int webpQuality = 90;
    bool webpLossless = false;
    /// zlib's level, 0 (fastest) to 9 (smallest); 6 is what PNG writers use unasked.
    int pngCompression = 6;

    static Choice choiceFor(const QByteArray &format);
    /// Sets `writer`'s quality or compression for `format`; formats without a choice are left as they are.
    void apply(QImageWriter &writer, const QByteArray &format) const;

    /// The values under the settings file's keys; a missing or out-of-range value keeps its default.
    static SaveOptions read(const QSettings &settings);
    /// Writes the values that differ from the defaults and removes the keys of the others.
    void write(QSettings &settings) const;
    /// These values with each one out of its range replaced by its default.
    SaveOptions valid() const;

    bool operator==(const SaveOptions &other) const;
    bool operator!=(const SaveOptions &other) const { return !(*this == other); }
};
