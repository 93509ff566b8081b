#pragma once

#include <cstddef>

/// The first byte of a fuzz input picks how the rest is opened: with a format hint, as a file's suffix gives one,
/// or offered under an image type, as a paste or a drop offers it (the hint then comes from the type the way
/// pasting takes it). The seed corpus is written with the same tables.
namespace FuzzOpenHints {

constexpr const char *hints[] = { "", "png", "jpg", "gif", "bmp", "tga", "tif", "webp", "ico", "ppm", "pgm", "pbm",
    "xpm", "xbm", "wbmp", "icns", "cur", "mng" };
constexpr std::size_t count = sizeof(hints) / sizeof(hints[0]);

/// Image types programs put on the clipboard and into drops, for the formats the image plug-ins read and a few
/// they do not.
constexpr const char *mimeTypes[] = { "image/png", "image/jpeg", "image/gif", "image/bmp", "image/x-bmp", "image/tiff",
    "image/webp", "image/x-mng", "image/vnd.microsoft.icon", "image/x-icon", "image/x-icns", "image/x-xbitmap",
    "image/x-xpixmap", "image/x-portable-bitmap", "image/x-portable-graymap", "image/x-portable-pixmap", "image/x-tga",
    "image/vnd.wap.wbmp", "image/svg+xml", "image/x-win-bitmap" };
constexpr std::size_t mimeCount = sizeof(mimeTypes) / sizeof(mimeTypes[0]);

/// Hints first, then types.
constexpr std::size_t choices = count + mimeCount;

}
