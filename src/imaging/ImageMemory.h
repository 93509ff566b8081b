#pragma once

#include <QImage>
#include <QString>

/// Memory for transform results: sizes checked before anything is allocated, and large images placed on
/// memory that the system hands out in big pages, because touching fresh memory page by page costs more
/// here than the pixel work itself.
namespace ImageMemory {

/// Bytes an image of `size` and `format` occupies, or -1 when the toolkit cannot represent it at all
/// (empty size, invalid format, a line longer than the toolkit allows).
qint64 bytesFor(const QSize &size, QImage::Format format);

/// Bytes that can still be allocated without pushing the system into swapping or killing processes: the
/// smaller of the machine's available memory and what this process's control group still allows.
qint64 available();

/// Replaces available() by a fixed budget; a negative value restores the system's figure.
void setBudget(qint64 bytes);

/// Empty when `count` images of `size` and `format` fit into the available memory now; otherwise a text for
/// the user that says why the result cannot be made.
QString refusal(const QSize &size, QImage::Format format, int count = 1);

/// A new image of `size` and `format` whose pixels are not initialised (indexed formats get an empty colour
/// table). Null when it cannot be represented or the memory cannot be had. Callers check refusal() first.
QImage allocate(const QSize &size, QImage::Format format);

/// Copies what describes the image but is not pixels: colour table, resolution, offset, text.
void copyMetadata(QImage &target, const QImage &source);

}
