#!/usr/bin/env bash
# Writes the seed corpus of fuzz_open into the folder given (default build-fuzz/corpus/open): a small picture in
# every format the image plug-ins write, hand-made GIF and TGA files, and the crafted decompression bombs of
# the decoder tests. Each file starts with the byte that picks its format hint (fuzz/FuzzOpenHints.h).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
out=${1:-"$here/../build-fuzz/corpus/open"}
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat > "$work/seeds.cpp" <<'CPP'
#include "CraftedImages.h"
#include "FuzzOpenHints.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <cstring>

static int hintIndex(const char *hint)
{
    for (std::size_t i = 0; i < FuzzOpenHints::count; ++i)
        if (std::strcmp(FuzzOpenHints::hints[i], hint) == 0)
            return int(i);
    return 0;
}

static void seed(const QString &folder, const QString &name, const char *hint, const QByteArray &bytes)
{
    QFile file(folder + QLatin1Char('/') + name);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(file.fileName()));
    file.putChar(char(hintIndex(hint)));
    file.write(bytes);
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString folder = app.arguments().at(1);
    QImage picture(9, 7, QImage::Format_ARGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgba(x * 28, y * 36, (x ^ y) * 30, x == 0 ? 0 : 255));
    for (const char *format : { "png", "jpg", "bmp", "tif", "webp", "ico", "ppm", "pgm", "pbm", "xpm", "xbm",
             "wbmp", "icns", "cur" }) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        if (picture.save(&buffer, format)) {
            seed(folder, QStringLiteral("picture.%1").arg(QLatin1String(format)), format, bytes);
            seed(folder, QStringLiteral("picture-unnamed.%1").arg(QLatin1String(format)), "", bytes);
        }
    }
    seed(folder, QStringLiteral("picture.gif"), "gif", CraftedImages::gif(3, 2));
    seed(folder, QStringLiteral("picture.tga"), "tga", CraftedImages::tga(3, 2, 3 * 2 * 4));
    seed(folder, QStringLiteral("bomb.png"), "png", CraftedImages::png(60000, 60000, 4096));
    seed(folder, QStringLiteral("bomb.jpg"), "jpg", CraftedImages::jpeg(60000, 60000));
    seed(folder, QStringLiteral("bomb.webp"), "webp", CraftedImages::webp(60000, 60000));
    seed(folder, QStringLiteral("bomb.tga"), "tga", CraftedImages::tga(8192, 8192, 64));
    seed(folder, QStringLiteral("bomb.tif"), "tif", CraftedImages::tiff(60000, 60000));
    seed(folder, QStringLiteral("bomb.gif"), "gif", CraftedImages::gif(60000, 60000));
    seed(folder, QStringLiteral("bomb.bmp"), "bmp", CraftedImages::bmp(60000, 60000));
    return 0;
}
CPP
${CXX:-g++} -std=c++17 -O1 -fPIC -I"$here" -I"$here/../tests/support" "$work/seeds.cpp" \
    "$here/../tests/support/CraftedImages.cpp" $(pkg-config --cflags --libs Qt5Gui) -o "$work/seeds"
QT_QPA_PLATFORM=offscreen "$work/seeds" "$out"
echo "$(ls "$out" | wc -l) seeds in $out"
