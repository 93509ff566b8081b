#pragma once

#include <QByteArray>
#include <QColor>
#include <QCoreApplication>
#include <QMap>
#include <QString>

class QIODevice;

/// The gradient file (.grd): little-endian, a signed 32-bit pair count followed by one 24-byte record per pair
/// (an 8-byte double position, then the colour as the toolkit stores it: a 32-bit colour model, alpha and four
/// 16-bit components, 2 bytes of padding).
///
/// Files come from outside, so reading trusts nothing: a file is taken only when it is exactly a count and that
/// many whole records, every position a finite number in 0..1 and every colour one the toolkit can hold. Anything
/// else is refused as a whole with the reason, and the caller's pairs stay as they were. Nothing is allocated from
/// the count. Extended-RGB records (model 5, half-float components) are read as RGB colours, components clamped
/// to 0..1.
class GradientFile {
    Q_DECLARE_TR_FUNCTIONS(GradientFile)

public:
    using Pairs = QMap<qreal, QColor>;

    static constexpr int countSize = 4;
    static constexpr int recordSize = 24;

    /// The whole file for pairs, in ascending position order.
    static QByteArray encode(const Pairs &pairs);
    /// Writes encode(pairs) to device; false with the device's reason when not every byte was taken.
    static bool write(QIODevice *device, const Pairs &pairs, QString *errorString);
    /// Replaces the file atomically: a temporary file in the target's folder is renamed over it only when every
    /// byte reached the disk, so a failed save leaves the old file as it was.
    static bool save(const QString &fileName, const Pairs &pairs, QString *errorString);

    /// Parses a whole file. On success *pairs holds exactly the file's pairs (of two equal positions the later
    /// wins); on failure *pairs is untouched and *errorString says why.
    static bool decode(const QByteArray &bytes, Pairs *pairs, QString *errorString);
    /// As decode, reading device from its current position to its end.
    static bool read(QIODevice *device, Pairs *pairs, QString *errorString);
    /// As read, from a regular file only: a folder, pipe, device or socket is refused with the reason.
    static bool load(const QString &fileName, Pairs *pairs, QString *errorString);
};
