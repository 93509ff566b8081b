#!/usr/bin/env bash
# Writes the seed corpora into the folder given (default build-fuzz/corpus), one subfolder per fuzz program.
# open/: a small picture in every format the image plug-ins write, hand-made GIF, TGA, MNG, ICO, ICNS, XBM and
# JPEG files (some turned by an EXIF orientation), and the crafted decompression bombs of the decoder tests, named
# and offered under image types as a paste offers them; each file starts with the byte that picks its format hint or type (fuzz/FuzzOpenHints.h).
# gradient/: gradient files of a few shapes, from the editor's own writer. recovery/: recovery files of several
# pixel formats from the editor's own writer, whole and with changes appended, one of the first release's
# version, one cut inside its last change, and whole ones whose header claims pixel bytes, a height or a line
# length that does not match the pixels it holds.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
out=${1:-"$here/../build-fuzz/corpus"}
mkdir -p "$out/open" "$out/gradient" "$out/recovery"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat > "$work/seeds.cpp" <<'CPP'
#include "CraftedImages.h"
#include "FuzzOpenHints.h"
#include "GradientFile.h"
#include "RecoveryFile.h"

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

static void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

static void seed(const QString &folder, const QString &name, const char *hint, const QByteArray &bytes)
{
    writeFile(folder + QStringLiteral("/open/") + name, char(hintIndex(hint)) + bytes);
}

static void pasteSeed(const QString &folder, const QString &name, const char *type, const QByteArray &bytes)
{
    for (std::size_t i = 0; i < FuzzOpenHints::mimeCount; ++i)
        if (std::strcmp(FuzzOpenHints::mimeTypes[i], type) == 0)
            writeFile(folder + QStringLiteral("/open/pasted-") + name, char(FuzzOpenHints::count + i) + bytes);
}

static void gradientSeeds(const QString &folder)
{
    GradientFile::Pairs two;
    two.insert(0.0, QColor(0, 0, 0));
    two.insert(1.0, QColor(255, 255, 255, 128));
    GradientFile::Pairs many;
    for (int i = 0; i <= 8; ++i)
        many.insert(i / 8.0, QColor::fromHsv(i * 40, 200, 255 - i * 20, 255 - i * 10));
    many.insert(0.5, QColor::fromCmyk(10, 20, 30, 40));
    const QString gradients = folder + QStringLiteral("/gradient/");
    writeFile(gradients + QStringLiteral("empty.grd"), GradientFile::encode({}));
    writeFile(gradients + QStringLiteral("two.grd"), GradientFile::encode(two));
    writeFile(gradients + QStringLiteral("many.grd"), GradientFile::encode(many));
}

static QImage recoveryPicture(QImage::Format format, const QSize &size)
{
    QImage image(size, format);
    if (format == QImage::Format_Indexed8)
        for (int i = 0; i < 16; ++i)
            image.setColor(i, qRgba(i * 16, 255 - i * 16, i * 5, i ? 255 : 0));
    if (format == QImage::Format_Mono)
        image.setColorTable({ qRgb(0, 0, 0), qRgb(255, 255, 255) });
    for (int y = 0; y < size.height(); ++y) {
        uchar *line = image.scanLine(y);
        for (int i = 0; i < image.bytesPerLine(); ++i)
            line[i] = uchar(format == QImage::Format_Indexed8 ? (i + y) % 16 : i * 29 + y * 3);
    }
    return image;
}

static void recoverySeeds(const QString &folder)
{
    const QString recovery = folder + QStringLiteral("/recovery/");
    const struct {
        QImage::Format format;
        QSize size;
        const char *name;
    } cases[] = { { QImage::Format_ARGB32, QSize(70, 40), "argb32" }, { QImage::Format_RGB888, QSize(67, 9), "rgb888" },
        { QImage::Format_Indexed8, QSize(130, 3), "indexed8" }, { QImage::Format_Mono, QSize(77, 70), "mono" },
        { QImage::Format_RGBA64, QSize(5, 66), "rgba64" } };
    for (const auto &c : cases) {
        QImage image = recoveryPicture(c.format, c.size);
        RecoveryFile::Header header = RecoveryFile::headerOf(image);
        header.fileName = QStringLiteral("/photos/%1.png").arg(QLatin1String(c.name));
        header.title = QStringLiteral("%1.png").arg(QLatin1String(c.name));
        header.format = "png";
        header.thumbnail = RecoveryFile::encodedThumbnail(RecoveryFile::thumbnailOf(image));
        const QString whole = recovery + QLatin1String(c.name) + QStringLiteral("-whole.qmrecovery");
        qint64 bytes = 0;
        if (!RecoveryFile::writeWhole(whole, header, image, &bytes).isEmpty())
            qFatal("cannot write %s", qPrintable(whole));
        QFile file(whole);
        if (!file.open(QIODevice::ReadOnly))
            qFatal("cannot read %s", qPrintable(whole));
        QByteArray first = file.readAll();
        // The first release wrote the same layout as version 1.
        first[11] = 1;
        writeFile(recovery + QLatin1String(c.name) + QStringLiteral("-first-release.qmrecovery"), first);

        // Headers whose pixel layout does not add up, each file holding the bytes its header claims: a line more
        // and a line less than the image, a height past the pixels, lines shorter than the width.
        const qint64 size = image.sizeInBytes();
        const qint32 line = qint32(image.bytesPerLine());
        const struct {
            const char *name;
            qint32 height;
            qint32 bytesPerLine;
            qint64 pixelBytes;
        } claims[] = { { "line-more", image.height(), line, size + line },
            { "line-less", image.height(), line, size - line }, { "taller", image.height() + 1, line, size },
            { "short-lines", image.height(), line - 4, qint64(line - 4) * image.height() } };
        for (const auto &claim : claims) {
            RecoveryFile::Header crafted = header;
            crafted.height = claim.height;
            crafted.bytesPerLine = claim.bytesPerLine;
            crafted.pixelBytes = quint64(claim.pixelBytes);
            const QString path = recovery + QLatin1String(c.name) + QLatin1Char('-') + QLatin1String(claim.name)
                + QStringLiteral(".qmrecovery");
            if (!RecoveryFile::writeWhole(path, crafted, image, &bytes).isEmpty())
                qFatal("cannot write %s", qPrintable(path));
            QFile written(path);
            if (!written.open(QIODevice::ReadOnly))
                qFatal("cannot read %s", qPrintable(path));
            QByteArray held = written.readAll();
            written.close();
            if (claim.pixelBytes < size)
                held.chop(int(size - claim.pixelBytes));
            else
                held += held.right(int(size)).left(int(claim.pixelBytes - size));
            writeFile(path, held);
        }

        const QString changed = recovery + QLatin1String(c.name) + QStringLiteral("-changed.qmrecovery");
        if (!RecoveryFile::writeWhole(changed, header, image, &bytes).isEmpty())
            qFatal("cannot write %s", qPrintable(changed));
        qint64 before = bytes;
        for (int step = 1; step <= 2; ++step) {
            const QRect area = step == 1 ? QRect(0, 0, 3, 3) : QRect(image.width() - 2, image.height() - 2, 2, 2);
            for (int y = area.top(); y <= area.bottom(); ++y)
                image.scanLine(y)[area.left() * image.depth() / 8] ^= 0x01;
            header.thumbnail = RecoveryFile::encodedThumbnail(RecoveryFile::thumbnailOf(image));
            RecoveryFile::Change change;
            bool stale = false;
            before = bytes;
            if (!RecoveryFile::changeOf(image, { area }, image.sizeInBytes(), &change)
                || !RecoveryFile::append(changed, &bytes, header, change, &stale).isEmpty() || stale)
                qFatal("cannot append to %s", qPrintable(changed));
        }
        QFile appended(changed);
        if (!appended.open(QIODevice::ReadOnly))
            qFatal("cannot read %s", qPrintable(changed));
        writeFile(recovery + QLatin1String(c.name) + QStringLiteral("-cut.qmrecovery"),
            appended.readAll().left(int((before + bytes) / 2)));
    }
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

    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "png");
    }
    const QByteArray bigPng = CraftedImages::png(60000, 60000, 4096);
    seed(folder, QStringLiteral("picture.mng"), "mng", CraftedImages::mngHolding(png));
    seed(folder, QStringLiteral("picture-unnamed.mng"), "", CraftedImages::mngHolding(png));
    seed(folder, QStringLiteral("zeros.mng"), "mng", CraftedImages::mng(40, 30, QSize(40, 30), 30 * 161));
    seed(folder, QStringLiteral("bomb.mng"), "mng", CraftedImages::mng(100000, 100000));
    seed(folder, QStringLiteral("bomb-wide.mng"), "mng", CraftedImages::mng(2147483647, 1));
    seed(folder, QStringLiteral("bomb-inside.mng"), "mng", CraftedImages::mng(10, 10, QSize(60000, 60000)));
    seed(folder, QStringLiteral("png.ico"), "ico", CraftedImages::ico(png));
    seed(folder, QStringLiteral("png.cur"), "cur", CraftedImages::ico(png, true));
    seed(folder, QStringLiteral("bomb.ico"), "ico", CraftedImages::ico(bigPng));
    seed(folder, QStringLiteral("bomb-bitmap.ico"), "ico", CraftedImages::ico(CraftedImages::iconBitmap(60000, 60000)));
    seed(folder, QStringLiteral("png.icns"), "icns", CraftedImages::icns("ic08", png));
    seed(folder, QStringLiteral("bomb.icns"), "icns", CraftedImages::icns("ic10", bigPng));
    seed(folder, QStringLiteral("jpeg2000.icns"), "icns", CraftedImages::icns("ic09", CraftedImages::jpeg2000(60000, 60000)));
    seed(folder, QStringLiteral("crafted.xbm"), "xbm", CraftedImages::xbm(24, 8, 24));
    seed(folder, QStringLiteral("bomb.xbm"), "xbm", CraftedImages::xbm(60000, 60000));
    seed(folder, QStringLiteral("progressive.jpg"), "jpg", CraftedImages::jpeg(40, 30, true));
    {
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "jpg");
        seed(folder, QStringLiteral("turned.jpg"), "jpg", CraftedImages::withExif(jpeg, CraftedImages::exifOrientation(6)));
        seed(folder, QStringLiteral("turned-big-endian.jpg"), "jpg",
            CraftedImages::withExif(jpeg, CraftedImages::exifOrientation(7, true)));
        pasteSeed(folder, QStringLiteral("turned.jpg"), "image/jpeg",
            CraftedImages::withExif(jpeg, CraftedImages::exifOrientation(8)));
    }
    seed(folder, QStringLiteral("scans.jpg"), "jpg", CraftedImages::jpegScanPerComponent(40, 30));
    seed(folder, QStringLiteral("frame.gif"), "gif", CraftedImages::gif(2, 2, QSize(60000, 60000)));
    pasteSeed(folder, QStringLiteral("picture.png"), "image/png", png);
    pasteSeed(folder, QStringLiteral("picture.mng"), "image/x-mng", CraftedImages::mngHolding(png));
    pasteSeed(folder, QStringLiteral("bomb.mng"), "image/x-mng", CraftedImages::mng(100000, 100000));
    pasteSeed(folder, QStringLiteral("mng-as.png"), "image/png", CraftedImages::mng(100000, 100000));
    pasteSeed(folder, QStringLiteral("png.ico"), "image/vnd.microsoft.icon", CraftedImages::ico(png));
    pasteSeed(folder, QStringLiteral("bomb.ico"), "image/x-icon", CraftedImages::ico(bigPng));
    pasteSeed(folder, QStringLiteral("png.icns"), "image/x-icns", CraftedImages::icns("ic08", png));
    pasteSeed(folder, QStringLiteral("crafted.xbm"), "image/x-xbitmap", CraftedImages::xbm(24, 8, 24));
    pasteSeed(folder, QStringLiteral("bomb.xbm"), "image/x-xbitmap", CraftedImages::xbm(60000, 60000));
    pasteSeed(folder, QStringLiteral("progressive.jpg"), "image/jpeg", CraftedImages::jpeg(40, 30, true));
    pasteSeed(folder, QStringLiteral("picture.tga"), "image/x-tga", CraftedImages::tga(3, 2, 3 * 2 * 4));
    gradientSeeds(folder);
    recoverySeeds(folder);
    return 0;
}
CPP
document="$here/../src/document"
imaging="$here/../src/imaging"
${CXX:-g++} -std=c++17 -O1 -fPIC -I"$here" -I"$here/../tests/support" -I"$here/../src/attributes/gradient" \
    -I"$document" -I"$imaging" "$work/seeds.cpp" "$here/../tests/support/CraftedImages.cpp" \
    "$here/../src/attributes/gradient/GradientFile.cpp" "$document/RegularFile.cpp" "$document/RecoveryFile.cpp" \
    "$document/DecodeBudget.cpp" "$imaging/SystemMemory.cpp" $(pkg-config --cflags --libs Qt5Gui) -o "$work/seeds"
QT_QPA_PLATFORM=offscreen "$work/seeds" "$out"
echo "$(ls "$out/open" | wc -l) seeds in $out/open, $(ls "$out/gradient" | wc -l) in $out/gradient," \
    "$(ls "$out/recovery" | wc -l) in $out/recovery"
