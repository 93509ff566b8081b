#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QImage>
#include <QString>

class QColorSpace;

/// The colour profile a document carries from its file: what it is called and which pixel formats can hold it.
/// The document's pixels stay in the file's own space; only the screen shows them converted.
class ColorProfile {
    Q_DECLARE_TR_FUNCTIONS(ColorProfile)
public:
    /// "sRGB", "Display P3", "Adobe RGB (1998)", "ProPhoto RGB" or "sRGB (linear)" for the spaces those are;
    /// else the description the profile gives itself, else "Embedded profile"; "None" without a profile.
    static QString name(const QColorSpace &space);
    /// The text of the description tag ('desc', as text or multi-localised) of the ICC profile `icc`; empty
    /// when there is none or it is damaged.
    static QString description(const QByteArray &icc);
    /// Whether images of `format` can carry an RGB profile (grey formats cannot).
    static bool carriedBy(QImage::Format format);
    /// Whether a document in `space` must be converted to be shown right on an sRGB screen.
    static bool needsConversion(const QColorSpace &space);
    /// `pixels`, in `space`, as an sRGB screen must show them (ARGB32 premultiplied, or RGB32 without alpha).
    static QImage toScreen(const QImage &pixels, const QColorSpace &space);
    /// `pixels`, in `space`, for other programs, which take pixels as sRGB: converted to it (ARGB32, or RGB32
    /// without alpha) where `space` is another one, else as they are.
    static QImage forExchange(const QImage &pixels, const QColorSpace &space);
    /// `pixels`, in `from`, converted to `to` so that they look the same there (ARGB32, or RGB32 without
    /// alpha, untagged); as they are where both are the same space. An invalid space stands for sRGB.
    static QImage between(const QImage &pixels, const QColorSpace &from, const QColorSpace &to);
};
