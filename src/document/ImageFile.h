#pragma once

#include "PhotoMetadata.h"
#include "SaveOptions.h"

#include <QCoreApplication>
#include <QImage>
#include <QString>
#include <functional>

/// Reading and writing image files, with the reason of a failure in words the user can act on.
class ImageFile {
    Q_DECLARE_TR_FUNCTIONS(ImageFile)
public:
    /// Decodes `fileName` within DecodeBudget::defaults() (blocking; the open paths decode off the GUI thread
    /// through ImageDecoder). A file that cannot be read or claims more than the budget gives a null image and,
    /// in `error`, the reason.
    static QImage read(const QString &fileName, QString *error = nullptr);

    /// Writes `image` in the format that the suffix of `fileName` names, at the quality or compression
    /// `options` give that format. The file is replaced only when every byte reached the disk; otherwise the old
    /// file stays as it was, nothing is left behind, and `error` holds the reason, the operating system's where
    /// there is one.
    /// `metadata` goes into formats that hold it (PhotoMetadata::embedInto); where it cannot, the image is
    /// written without it and `metadataNote` says so.
    static bool write(const QImage &image, const QString &fileName, QString *error = nullptr,
        const SaveOptions &options = SaveOptions(), const PhotoMetadata &metadata = PhotoMetadata(),
        QString *metadataNote = nullptr);

    /// Runs in write() after the last byte is flushed and before the file is renamed over the old one, with the
    /// name written to: lets a test make that last step fail. Empty (the default) runs nothing.
    static void setBeforeCommit(std::function<void(const QString &fileName)> hook);

    /// Whether files named like `fileName` keep transparency when written.
    static bool keepsAlpha(const QString &fileName);

    /// Whether `image` has a pixel that is not fully opaque.
    static bool hasTransparentPixels(const QImage &image);
};
