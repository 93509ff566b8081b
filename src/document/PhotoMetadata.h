#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QSize>
#include <QString>
#include <memory>

/// The EXIF, XMP and IPTC metadata of a photo (JPEG, PNG, WebP or TIFF file), kept from opening to saving so
/// that a photo goes out with everything the user did not change. What the editor changes is brought up to
/// date when it is written: the orientation (the pixels are stored upright), the image size, and the EXIF
/// thumbnail, which is dropped rather than left showing the old picture.
///
/// Values are shared and never changed after reading, so copies are cheap and may cross threads.
class PhotoMetadata {
    Q_DECLARE_TR_FUNCTIONS(PhotoMetadata)
public:
    /// The fields Properties lists; empty where the photo does not say.
    struct Summary {
        QString camera;
        QString taken;
        QString exposure;
        bool hasGps = false;
    };

    PhotoMetadata();
    ~PhotoMetadata();
    PhotoMetadata(const PhotoMetadata &other);
    PhotoMetadata &operator=(const PhotoMetadata &other);

    /// The metadata of a file of `format` ("jpeg", "png", "webp", "tiff") from its bytes. A damaged block gives
    /// empty metadata and, in `problem`, why it was dropped; other formats and files without metadata give
    /// empty metadata and no problem.
    static PhotoMetadata read(const QByteArray &bytes, const QByteArray &format, QString *problem = nullptr);
    /// The same from a file, which is read without being loaded whole.
    static PhotoMetadata readFile(const QString &fileName, const QByteArray &format, QString *problem = nullptr);

    bool isEmpty() const;
    /// Whether files of `format` (a file suffix or format name) can hold it.
    static bool heldBy(const QByteArray &format);
    Summary summary() const;

    /// Puts the metadata into `encoded`, a file of `format` just written for an image of `size`, with the
    /// orientation 1, that size in the size tags and no thumbnail; `icc`, the image's colour profile, goes in
    /// with it (rewriting the blocks would drop the one the encoder wrote). False with the reason in `error`
    /// when it cannot be done; `encoded` is then as it was.
    bool embedInto(
        QByteArray *encoded, const QByteArray &format, const QSize &size, const QByteArray &icc, QString *error) const;

private:
    struct Blocks;
    std::shared_ptr<const Blocks> m_blocks;
};

Q_DECLARE_METATYPE(PhotoMetadata)
