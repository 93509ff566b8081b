#pragma once

#include <QByteArray>

/// Small files whose headers claim huge images (decompression bombs), built in memory so no large sample
/// files are needed. Each is a well-formed header in its format followed by a little pixel data.
namespace CraftedImages {

/// Followed by `zeroBytes` of compressed zero rows (filter bytes included).
QByteArray png(int width, int height, int zeroBytes = 1 << 20);
QByteArray jpeg(int width, int height);
QByteArray webp(int width, int height);
/// Uncompressed true-colour TGA cut short after `dataBytes` of pixels, with the TrueVision footer.
QByteArray tga(int width, int height, int dataBytes = 12000);
QByteArray tiff(int width, int height);
QByteArray gif(int width, int height);
QByteArray bmp(int width, int height);

}
