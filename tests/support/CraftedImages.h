#pragma once

#include <QByteArray>
#include <QPair>
#include <QSize>
#include <QVector>

/// Small files whose headers claim huge images (decompression bombs), built in memory so no large sample
/// files are needed. Each is a well-formed header in its format followed by a little pixel data.
namespace CraftedImages {

/// Followed by `zeroBytes` of compressed zero rows (filter bytes included).
QByteArray png(int width, int height, int zeroBytes = 1 << 20);
/// A baseline JPEG, or a progressive one (colour, chroma halved both ways).
QByteArray jpeg(int width, int height, bool progressive = false);
/// A grey baseline JPEG of three components whose scans each hold one component.
QByteArray jpegScanPerComponent(int width, int height);
QByteArray webp(int width, int height);
/// Uncompressed true-colour TGA cut short after `dataBytes` of pixels, with the TrueVision footer.
QByteArray tga(int width, int height, int dataBytes = 12000);
QByteArray tiff(int width, int height);
/// The logical screen is `width` × `height`; the first frame is as large unless `frame` says otherwise.
QByteArray gif(int width, int height, const QSize &frame = QSize());
QByteArray bmp(int width, int height);

/// An MNG whose header names a `frameWidth` × `frameHeight` frame, holding one image of `image`'s size with
/// `zeroBytes` of compressed zero rows in a single data chunk (a few bytes when the image is 1 × 1).
QByteArray mng(int frameWidth, int frameHeight, const QSize &image = QSize(1, 1), int zeroBytes = 5);
/// An MNG of one frame the size of `png`, holding the chunks of that PNG file.
QByteArray mngHolding(const QByteArray &png);
/// An icon (`cursor`: a cursor) whose one directory entry says 256 × 256 and points to `image`.
QByteArray ico(const QByteArray &image, bool cursor = false);
/// A Windows bitmap header of `width` × `height` (the height given doubled, as icons hold it) and a few pixels.
QByteArray iconBitmap(int width, int height);
/// An Apple icon file of one element of `type` ("ic08") holding `data`; its header says it is `declaredLength`
/// bytes long where that is given.
QByteArray icns(const char *type, const QByteArray &data, quint32 declaredLength = 0);
/// The header of a JPEG 2000 file (signature, file type, image header) of `width` × `height`.
QByteArray jpeg2000(int width, int height);
/// An X bitmap whose defines claim `width` × `height`, followed by `bytes` bytes of pixels.
QByteArray xbm(int width, int height, int bytes = 16);

/// The TIFF structure of an EXIF block holding only an orientation tag of `orientation` (1 to 8, or any value
/// to test), in the byte order `bigEndian` asks for.
QByteArray exifOrientation(int orientation, bool bigEndian = false);
/// Damaged or odd EXIF TIFF structures, named, built on an orientation tag of `orientation`: cut short, offsets
/// and counts past the end, no byte order, orientations out of range, garbage, nothing.
QVector<QPair<QByteArray, QByteArray>> damagedExif(int orientation);
/// `jpeg` (a JPEG file) with an EXIF block holding `tiff` (taken as it is, damaged or not) after its start marker.
QByteArray withExif(const QByteArray &jpeg, const QByteArray &tiff);

/// The checksum a PNG chunk carries, over its type and data.
quint32 pngCrc(const QByteArray &typeAndData);

}
