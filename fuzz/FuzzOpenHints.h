#pragma once

#include <cstddef>

/// The first byte of a fuzz input picks the format hint the rest is opened with, as a file's suffix or a
/// dropped image's type would; the seed corpus is written with the same table.
namespace FuzzOpenHints {

constexpr const char *hints[] = { "", "png", "jpg", "gif", "bmp", "tga", "tif", "webp", "ico", "ppm", "pgm",
    "pbm", "xpm", "xbm", "wbmp", "icns", "cur", "mng" };
constexpr std::size_t count = sizeof(hints) / sizeof(hints[0]);

}
