#pragma once

#include <QImage>

class RowBandRunner;

/// Pixel work of the format and channel transforms. Every function leaves its source alone and returns a new
/// image with the toolkit's result for that operation (null when its memory cannot be had or the run was
/// cancelled), computed line by line in parallel bands through `runner` (plain blocking runner when null).
namespace ImageChannels {

/// Mono and indexed images in the 32-bit format that holds their colours (ARGB32 when the colour table has
/// alpha, RGB32 otherwise); other images as they are.
QImage trueColor(const QImage &image);

/// Whether the image keeps its colours in a colour table (mono, mono LSB, indexed).
bool isIndexed(QImage::Format format);

/// Red, green and blue (and with QImage::InvertRgba alpha) inverted, as QImage::invertPixels on a copy:
/// premultiplied formats are inverted unpremultiplied and premultiplied again. Differences from the toolkit,
/// both mending wrong results: mono and indexed images get their colour table inverted (the toolkit inverts
/// the indices, which point past a short table), and InvertRgba on a format without alpha inverts only
/// the colours (the toolkit writes alpha 0 into RGBX64).
QImage inverted(const QImage &source, QImage::InvertMode mode, RowBandRunner *runner = nullptr);

/// Red and blue exchanged, as QImage::rgbSwapped (mono and indexed: in the colour table).
QImage rgbSwapped(const QImage &source, RowBandRunner *runner = nullptr);

/// The toolkit's conversion with default flags, as QImage::convertToFormat(format, Qt::AutoColor): in pieces
/// of rows, each converted by the toolkit, except for mono and indexed results, which the toolkit makes from
/// the whole image and which are made in one piece (RowBandRunner::runWhole()).
QImage converted(const QImage &source, QImage::Format format, RowBandRunner *runner = nullptr);

}
