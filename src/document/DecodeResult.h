#pragma once

#include "PhotoMetadata.h"
#include <QByteArray>

#include <QImage>
#include <QMetaType>
#include <QString>

/// The outcome of one bounded decode: the image, or why there is none.
struct DecodeResult {
    enum Status {
        Decoded, ///< `image` holds the picture.
        Refused, ///< The claimed size is beyond the budget; nothing was allocated.
        Failed, ///< Not readable: missing, not an image, damaged.
        Cancelled, ///< Stopped on request; `image` is null.
    };

    Status status = Failed;
    QImage image;
    /// One sentence for the user when there is no image (empty after a cancel).
    QString reason;
    /// The file read, empty for bytes.
    QString fileName;
    /// The format the reader used ("png", "jpeg", …), empty when none could read it.
    QByteArray format;
    /// The size the file claimed before decoding, invalid when its reader cannot tell.
    QSize claimedSize;
    /// The photo's EXIF, XMP and IPTC, for the document to write back.
    PhotoMetadata metadata;
    /// Why metadata the file has was left out (damaged); empty otherwise.
    QString metadataProblem;
};

Q_DECLARE_METATYPE(DecodeResult)
