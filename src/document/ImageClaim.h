#pragma once

#include "DecodeBudget.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QImage>
#include <QSize>
#include <QString>

class QIODevice;

/// What an image file claims before any reader sees it: which reader is to read it and, for the formats whose
/// readers cannot tell the size, tell a smaller one, or allocate and decode before they tell it, the size of
/// the picture and the memory decoding takes besides. Everything comes from headers; nothing is allocated from
/// what they say, so a file the budget refuses never reaches a reader.
///
/// The other formats (PNG, BMP, TIFF, WebP, the portable maps, XPM, WBMP) are sized by their readers before
/// they decode; of those, JPEG and TGA are looked at here as well, for the coefficient memory of a progressive
/// JPEG and for a TGA too short for its pixels.
class ImageClaim {
    Q_DECLARE_TR_FUNCTIONS(ImageClaim)
public:
    /// The MNG reader sets up its canvas and each image in one go that nothing can stop; larger frames and
    /// images are not opened, so that a cancel takes effect within about a second.
    static constexpr qint64 mngMaxPixels = qint64(1) << 24;

    /// The reader for the bytes of `device` (open for reading; its position is kept). An unmistakable signature
    /// wins over `formatHint`; then a hint naming an installed reader; then weaker signatures. Empty when
    /// nothing tells: only readers that size their images themselves may then be tried.
    static QByteArray identify(QIODevice *device, const QByteArray &formatHint);
    /// Whether a reader of `format` must not be created before this class has sized the file.
    static bool measuredHere(const QByteArray &format);
    /// What the bytes of `device` claim when read as `format` (a reader's name); the position is kept.
    static ImageClaim examine(QIODevice *device, const QByteArray &format);

    /// Invalid when the reader is left to tell.
    QSize size() const;
    /// Memory decoding takes besides the picture itself.
    qint64 workingBytes() const;
    /// Why the file is not decoded whatever the budget (damaged, cut short, or of a measured format and not
    /// sized); empty otherwise.
    QString failure() const;
    /// Empty when decoding a picture of `size` in `format` fits `budget`, the working memory included, and
    /// the reader's own limits; otherwise the one reason to tell the user.
    QString refusal(const DecodeBudget &budget, const QSize &size, QImage::Format format) const;

private:
    class Bytes;

    static ImageClaim gif(const Bytes &bytes);
    static ImageClaim jpeg(const Bytes &bytes);
    static ImageClaim tga(const Bytes &bytes);
    static ImageClaim mng(const Bytes &bytes);
    static ImageClaim ico(const Bytes &bytes);
    static ImageClaim icns(const Bytes &bytes);
    static ImageClaim xbm(const Bytes &bytes);
    /// The size an embedded PNG or JPEG 2000 stream at `at` declares; invalid when it is neither.
    static QSize embeddedSize(const Bytes &bytes, qint64 at, qint64 length);

    static ImageClaim unreadable();
    static ImageClaim cutShort();

    QSize m_size;
    qint64 m_workingBytes = 0;
    /// The MNG reader's largest uninterruptible piece of work, in pixels; 0 for other readers.
    qint64 m_largestPart = 0;
    QString m_failure;
};
