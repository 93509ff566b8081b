/*
 * Makes test images from seeded generators, so equal arguments give equal pixels on every run.
 * Colours are usually drawn into an ARGB32 buffer that is converted to the requested format last;
 * for indexed and mono formats random() fills an Indexed8 image with a colour table instead. The
 * format list and the tags serve tests that run once per format.
 */
#include "TestImages.h"

#include <QRandomGenerator>
#include <QtMath>

QVector<QImage::Format> TestImages::allFormats()
{
    QVector<QImage::Format> formats;
    // Starting at Mono skips Format_Invalid, and NImageFormats is one past the last format, so
    // formats added by a newer Qt join in.
    for (int f = QImage::Format_Mono; f < QImage::NImageFormats; ++f)
        formats.append(QImage::Format(f));
    return formats;
}

QString TestImages::formatTag(QImage::Format format)
{
    // Indexed by the enum's value, so the order must follow QImage::Format: 5 gives "ARGB32".
    static const char *const names[] = { "Invalid", "Mono", "MonoLSB", "Indexed8", "RGB32", "ARGB32", "ARGB32pm",
        "RGB16", "ARGB8565pm", "RGB666", "ARGB6666pm", "RGB555", "ARGB8555pm", "RGB888", "RGB444", "ARGB4444pm",
        "RGBX8888", "RGBA8888", "RGBA8888pm", "BGR30", "A2BGR30pm", "RGB30", "A2RGB30pm", "Alpha8", "Grayscale8",
        "RGBX64", "RGBA64", "RGBA64pm", "Grayscale16", "BGR888" };
    const int index = int(format);
    if (index >= 0 && index < int(sizeof(names) / sizeof(names[0])))
        return QString::fromLatin1(names[index]);
    // Formats past the end of the table are still told apart, by number: 30 gives "30".
    return QString::number(index);
}

namespace {

QRgb randomColor(QRandomGenerator &random)
{
    const quint32 bits = random.generate();
    int alpha = int(random.bounded(256));
    // Of eight kinds, 0 to 2 make the colour opaque, 3 makes it fully transparent and 4 to 7 keep
    // the random alpha.
    const int kind = int(random.bounded(8));
    if (kind < 3)
        alpha = 255;
    else if (kind == 3)
        alpha = 0;
    return qRgba(int(bits & 255), int((bits >> 8) & 255), int((bits >> 16) & 255), alpha);
}

}

QImage TestImages::random(const QSize &size, QImage::Format format, quint32 seed)
{
    // Mixing in the format gives each format its own picture for one seed; the unsigned arithmetic
    // may wrap.
    QRandomGenerator random(seed * 2654435761u + quint32(format) * 40503u + 1u);
    if (format == QImage::Format_Indexed8 || format == QImage::Format_Mono || format == QImage::Format_MonoLSB) {
        const int colors = format == QImage::Format_Indexed8 ? 1 + int(random.bounded(256)) : 2;
        QVector<QRgb> table;
        for (int i = 0; i < colors; ++i)
            table.append(randomColor(random));
        QImage indexed(size, QImage::Format_Indexed8);
        indexed.setColorTable(table);
        for (int y = 0; y < size.height(); ++y) {
            uchar *line = indexed.scanLine(y);
            // Indices stay below the table's size, so each one names an existing entry, even in a
            // table of one colour.
            for (int x = 0; x < size.width(); ++x)
                line[x] = uchar(random.bounded(colors));
        }
        if (format == QImage::Format_Indexed8)
            return indexed;
        // Two entries only: the conversion keeps the indices and the table.
        return indexed.convertToFormat(format, table, Qt::ThresholdDither);
    }
    QImage argb(size, QImage::Format_ARGB32);
    for (int y = 0; y < size.height(); ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(argb.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            const int kind = int(random.bounded(16));
            // The first column has no left neighbour and the first row none above; there these
            // kinds fall through to a random colour.
            if (kind == 0 && x > 0) {
                line[x] = line[x - 1]; // a run of one colour
            } else if (kind == 1 && x > 0) {
                // Same lightness (largest plus smallest component) with another colour.
                const QRgb left = line[x - 1];
                // Rotating the channels keeps the largest and smallest: (10, 20, 200) becomes
                // (200, 10, 20), and their sum stays 210.
                line[x] = qRgba(qBlue(left), qRed(left), qGreen(left), int(random.bounded(256)));
            } else if (kind == 2 && y > 0) {
                line[x] = reinterpret_cast<const QRgb *>(argb.constScanLine(y - 1))[x];
            } else {
                line[x] = randomColor(random);
            }
        }
    }
    return argb.convertToFormat(format);
}

QImage TestImages::photo(const QSize &size, QImage::Format format)
{
    QImage argb(size, QImage::Format_ARGB32);
    QRandomGenerator random(12345);
    const double w = qMax(1, size.width());
    const double h = qMax(1, size.height());
    for (int y = 0; y < size.height(); ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(argb.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            const double u = x / w;
            const double v = y / h;
            // Sky-to-ground gradient, a soft disc and a hard-edged band, plus sensor-like grain.
            double r = 60 + 150 * v + 30 * qSin(9 * u);
            double g = 90 + 100 * (1 - v) + 25 * qCos(7 * v + 3 * u);
            double b = 200 - 140 * v + 20 * qSin(13 * u * v);
            const double dx = u - 0.62, dy = v - 0.38;
            // Distances are fractions of width and height, so the disc, about 0.14 in radius,
            // becomes an ellipse on a non-square image. Its red falls from 240 at the centre to
            // 234 at the rim.
            if (dx * dx + dy * dy < 0.02) {
                r = 240 - 300 * (dx * dx + dy * dy);
                g = 200;
                b = 80;
            }
            if (u > 0.2 && u < 0.25)
                r = g = b = 35;
            // Grain runs from -6 to 6 and is shared by the three channels, so it changes
            // brightness rather than tint.
            const int grain = int(random.bounded(13)) - 6;
            // Opaque up to the middle (u = 0.5), then falling: u = 0.75 gives 178, and the right
            // edge nears 102.
            const int alpha = qBound(0, int(255 * (1.6 - 1.2 * u)), 255);
            line[x] = qRgba(
                qBound(0, int(r) + grain, 255), qBound(0, int(g) + grain, 255), qBound(0, int(b) + grain, 255), alpha);
        }
    }
    return argb.convertToFormat(format);
}
