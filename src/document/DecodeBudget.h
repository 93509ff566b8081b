#pragma once

#include <QCoreApplication>
#include <QImage>
#include <QSize>

class QSettings;

/// How large an image may be before it is decoded: a pixel count and the bytes its pixels take.
/// A file claiming more is refused before anything is allocated for it.
class DecodeBudget {
    Q_DECLARE_TR_FUNCTIONS(DecodeBudget)
public:
    /// Never more than this many pixels, whatever the settings say.
    static constexpr qint64 hardMaxPixels = qint64(1) << 32;

    DecodeBudget(qint64 maxPixels, qint64 maxBytes);

    /// A quarter of the memory this process may use (physical memory, or its control group's limit), and at most
    /// one gigapixel.
    static DecodeBudget defaults();
    /// The defaults, changed by "OpenMaxPixels" and "OpenMaxMegabytes" where the settings hold sane values.
    /// Values below one, above the machine's memory or not numbers keep the default.
    static DecodeBudget fromSettings(const QSettings &settings);

    qint64 maxPixels() const;
    qint64 maxBytes() const;

    /// The memory a decoder needs for an image of `size` claimed in `format`: at least 32 bits a pixel, since
    /// most decoders produce 32-bit images whatever the file holds.
    static qint64 estimatedBytes(const QSize &size, QImage::Format format);
    /// Empty when an image of `size` in `format` fits; otherwise the one reason to tell the user.
    QString refusal(const QSize &size, QImage::Format format) const;

private:
    qint64 m_maxPixels;
    qint64 m_maxBytes;
};
