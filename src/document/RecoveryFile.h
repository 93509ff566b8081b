#pragma once

#include "DecodeBudget.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDateTime>
#include <QImage>
#include <QString>
#include <QVector>
#include <vector>

class QIODevice;

/// The file one document's recovery snapshots are kept in.
///
/// A file begins with a whole image: a magic, a version, a header (what reopens the document, the image's
/// geometry, colour table, resolution and a thumbnail) and the raw pixels. A version 2 file may go on with
/// changes, each appended as one record: a fresh header and the areas of pixels that changed since the snapshot
/// before, closed by a checksum. The snapshot a file holds is the whole image with every complete record applied
/// in order; the first record that is cut short or damaged (an editor killed while appending) ends the file, so
/// a crash at any point leaves the last complete snapshot. Version 1 files, a whole image alone, are read as
/// before.
///
/// Nothing read is trusted: every size is checked against the file and the budget before anything is allocated
/// or copied.
class RecoveryFile {
    Q_DECLARE_TR_FUNCTIONS(RecoveryFile)
public:
    struct Header {
        QString fileName;
        QString title;
        QByteArray format;
        QDateTime savedAt;
        qint32 width = 0;
        qint32 height = 0;
        qint32 pixelFormat = 0;
        qint32 bytesPerLine = 0;
        QVector<QRgb> colorTable;
        qint32 dotsPerMeterX = 0;
        qint32 dotsPerMeterY = 0;
        /// A small PNG.
        QByteArray thumbnail;
        quint64 pixelBytes = 0;
    };

    /// The geometry and metadata of `image`; names, time and thumbnail are left to the caller.
    static Header headerOf(const QImage &image);
    /// A picture of `image` small enough for a list, cheap enough to make on the GUI thread.
    static QImage thumbnailOf(const QImage &image);
    static QByteArray encodedThumbnail(const QImage &thumbnail);

    /// Writes `image` whole to `path` through a temporary file renamed into place; `header` is written as it
    /// is, with the time of writing. Empty on success, otherwise the system's reason. `fileBytes` receives the
    /// size of the file written.
    static QString writeWhole(const QString &path, const Header &header, const QImage &image, qint64 *fileBytes);

    /// Areas of an image's pixels, packed to be appended.
    struct Change {
        QByteArray body;
        quint32 areas = 0;
    };
    /// Packs `areas` of `image` (each is widened to whole bytes where pixels are smaller) into `change`; false,
    /// packing nothing, when that would take more than `maxBytes`.
    static bool changeOf(const QImage &image, std::vector<QRect> areas, qint64 maxBytes, Change *change);
    /// Appends one record of `header` and `change` to `path`, which must be `*fileBytes` long as its last write
    /// left it; `*fileBytes` then becomes its new size. When the file is not as left (`*stale` is set), or the
    /// write fails, nothing is appended: the file is cut back to its former size. Empty on success, otherwise
    /// the system's reason.
    static QString append(
        const QString &path, qint64 *fileBytes, const Header &header, const Change &change, bool *stale);

    /// The header of the last complete snapshot in `device`; false when it is not a recovery file.
    static bool readHeader(QIODevice &device, Header *header);
    /// The image of the last complete snapshot in `device`, checked against the file and the budget; null, with
    /// the reason in `why`, when it cannot be used.
    static QImage load(QIODevice &device, const DecodeBudget &budget, QString *why = nullptr);

    /// CRC-32 (the polynomial of zip and PNG) of `size` bytes, continuing from `crc` (0 to start).
    static quint32 checksum(const char *data, qint64 size, quint32 crc = 0);
};
