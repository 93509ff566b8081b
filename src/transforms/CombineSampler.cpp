/*
 * Produces the shown pixels of a combined image in two stages. prepare draws the first image's
 * shown rows and keeps them, along with copies of the second image's rows, for one image pair and
 * sampling. sample calls it only when matches finds a change, then draws the second image with the
 * current opacity over a fresh copy of the kept rows and assembles the output. The kept images
 * have one row per distinct shown row, so m_rowIndex leads from an output row to its kept row.
 */
#include "CombineSampler.h"

#include "CombineImages.h"
#include "PixelRows.h"
#include "PreviewSampling.h"
#include "RowBands.h"

#include <QPainter>

#include <cstring>

namespace {

// Bytes is known at compile time, so each memcpy can become a plain load and store instead of a
// call.
template <int Bytes> void pickFixed(const uchar *in, uchar *out, const int *columns, int count)
{
    for (int i = 0; i < count; ++i)
        std::memcpy(out + i * Bytes, in + columns[i] * Bytes, Bytes);
}

// Pixels `columns[0..count)` of a row into consecutive pixels of out, with a copy of constant size per pixel.
void pick(const uchar *in, uchar *out, const int *columns, int count, int bytes)
{
    switch (bytes) {
    case 1:
        pickFixed<1>(in, out, columns, count);
        break;
    case 2:
        pickFixed<2>(in, out, columns, count);
        break;
    case 3:
        pickFixed<3>(in, out, columns, count);
        break;
    case 4:
        pickFixed<4>(in, out, columns, count);
        break;
    case 6:
        pickFixed<6>(in, out, columns, count);
        break;
    case 8:
        pickFixed<8>(in, out, columns, count);
        break;
    default:
        for (int i = 0; i < count; ++i)
            std::memcpy(out + i * bytes, in + columns[i] * bytes, size_t(bytes));
        break;
    }
}

}

// QImage's cacheKey changes when an image is modified, so comparing keys finds new contents
// without reading pixels. The opacity is not compared because nothing prepare keeps depends on it.
bool CombineSampler::matches(
    const QImage &first, const QImage &second, bool transparentStart, const PreviewSampling &sampling) const
{
    return m_valid && m_firstKey == first.cacheKey() && m_secondKey == second.cacheKey()
        && m_transparentStart == transparentStart && m_columns == sampling.columns() && m_rows == sampling.rows();
}

void CombineSampler::prepare(
    const QImage &first, const QImage &second, bool transparentStart, const PreviewSampling &sampling)
{
    m_valid = true;
    m_firstKey = first.cacheKey();
    m_secondKey = second.cacheKey();
    m_transparentStart = transparentStart;
    m_columns = sampling.columns();
    m_rows = sampling.rows();
    m_format = transparentStart ? QImage::Format_ARGB32 : PixelRows::resultFormat(first);

    m_distinctRows.clear();
    // Only neighbours are compared, which relies on the rows being in ascending order. Shown rows
    // 0, 0, 1, 3, 3 give the distinct rows 0, 1, 3 and the indexes 0, 0, 1, 2, 2.
    m_rowIndex.resize(m_rows.size());
    for (int j = 0; j < m_rows.size(); ++j) {
        if (m_distinctRows.isEmpty() || m_distinctRows.last() != m_rows[j])
            m_distinctRows.append(m_rows[j]);
        m_rowIndex[j] = m_distinctRows.size() - 1;
    }
    // Counts the leading rows inside the second image, so d < m_coveredRows is the whole test
    // later. Distinct rows 0, 4, 8 and a second image 5 rows high give 2.
    m_coveredRows = 0;
    while (m_coveredRows < m_distinctRows.size() && m_distinctRows[m_coveredRows] < second.height())
        ++m_coveredRows;
    m_coverWidth = qMin(first.width(), second.width());
    // The same leading count for columns, again relying on ascending order.
    m_coveredColumns = 0;
    while (m_coveredColumns < m_columns.size() && m_columns[m_coveredColumns] < m_coverWidth)
        ++m_coveredColumns;

    // m_base holds only the shown columns, as it is never drawn on again. m_under keeps each pixel
    // up to m_coverWidth, because the second image is still to be composed over it.
    PixelRows::reuseTarget(&m_base, QSize(m_columns.size(), m_distinctRows.size()), m_format);
    PixelRows::prepareTarget(&m_base);
    if (m_coveredRows > 0) {
        PixelRows::reuseTarget(&m_under, QSize(m_coverWidth, m_coveredRows), m_format);
        PixelRows::prepareTarget(&m_under);
        // Rows are copied into m_over as raw bytes, so it needs the second image's own format and,
        // for indexed images, its colour table.
        PixelRows::reuseTarget(&m_over, QSize(second.width(), m_coveredRows), second.format());
        PixelRows::prepareTarget(&m_over);
        if (m_over.colorTable() != second.colorTable())
            m_over.setColorTable(second.colorTable());
    } else {
        m_under = QImage();
        m_over = QImage();
    }
    const int bytes = m_base.depth() / 8;
    // Used only when the first image already has m_format; for a mono image it would be 0.
    const int firstBytes = first.depth() / 8;
    RowBands::run(m_distinctRows.size(), [&](const RowBand &band) {
        // Each band has its own scratch row, reused from row to row, so the bands share no painter
        // or paint device.
        QImage row(first.width(), 1, m_format);
        for (int d = band.first; d < band.end; ++d) {
            const int y = m_distinctRows[d];
            // The row as the full result has it once the first image is drawn.
            if (transparentStart)
                row.fill(Qt::transparent);
            else if (first.format() == m_format)
                std::memcpy(row.scanLine(0), first.constScanLine(y), size_t(first.width()) * size_t(firstBytes));
            else
                row = first.copy(0, y, first.width(), 1).convertToFormat(m_format);
            {
                // For a preview the row already holds the first image's pixels and they are drawn
                // once more, as paintBands does on its converted copy. Translucent pixels depend
                // on this second drawing. The scope ends the painter before the row is read.
                QPainter painter(&row);
                painter.drawImage(QPoint(0, 0), first, QRect(0, y, first.width(), 1));
            }
            pick(row.constScanLine(0), PixelRows::line(&m_base, d), m_columns.constData(), m_columns.size(), bytes);
            if (d < m_coveredRows) {
                std::memcpy(PixelRows::line(&m_under, d), row.constScanLine(0), size_t(m_coverWidth) * size_t(bytes));
                // The two images may pad their lines differently, so the shorter line length
                // bounds the copy.
                std::memcpy(PixelRows::line(&m_over, d), second.constScanLine(y),
                    size_t(qMin(second.bytesPerLine(), m_over.bytesPerLine())));
            }
        }
    });
}

// Assigning a fresh sampler releases the kept images and resets m_valid, so the next sample
// prepares again.
void CombineSampler::clear() { *this = CombineSampler(); }

void CombineSampler::sample(const QImage &first, const QImage &second, double opacity, bool transparentStart,
    const PreviewSampling &sampling, QImage *into)
{
    if (sampling.columns().isEmpty() || sampling.rows().isEmpty()) {
        *into = QImage();
        return;
    }
    if (first.width() == 1 || second.width() == 1) {
        // Painted whole, as CombineImages paints such images (a one-pixel source is filled as a colour).
        const QImage whole = transparentStart ? CombineImages::combine(first, second, opacity)
                                              : CombineImages::preview(first, second, opacity);
        // This path neither reads nor changes the kept state.
        sampling.sample(whole, into);
        return;
    }
    if (!matches(first, second, transparentStart, sampling))
        prepare(first, second, transparentStart, sampling);

    // With no covered rows m_work is not touched, and the assembly below does not read it.
    if (m_coveredRows > 0) {
        // Drawing overwrites its target, so each refresh starts again from m_under, which itself
        // stays undrawn for the next opacity.
        PixelRows::reuseTarget(&m_work, m_under.size(), m_format);
        PixelRows::prepareTarget(&m_work);
        const size_t lineBytes = size_t(qMin(m_under.bytesPerLine(), m_work.bytesPerLine()));
        RowBands::run(m_coveredRows, [&](const RowBand &band) {
            // A few rows at a time, copied and drawn over while they are in the cache.
            constexpr int chunk = 8;
            for (int y0 = band.first; y0 < band.end; y0 += chunk) {
                const int count = qMin(chunk, band.end - y0);
                for (int y = y0; y < y0 + count; ++y)
                    std::memcpy(PixelRows::line(&m_work, y), m_under.constScanLine(y), lineBytes);
                // Wraps the chunk's lines of m_work without copying, so row y0 is row 0 for the
                // painter.
                QImage rows(PixelRows::line(&m_work, y0), m_work.width(), count, m_work.bytesPerLine(), m_format);
                QPainter painter(&rows);
                painter.setOpacity(1.0 - opacity);
                // Row y0 of m_over is the second image's row for distinct row y0, already aligned
                // with m_work. Where m_over is wider than m_work the painter clips it.
                painter.drawImage(QPoint(0, 0), m_over, QRect(0, y0, m_over.width(), count));
            }
        });
    }

    PixelRows::reuseTarget(into, QSize(m_columns.size(), m_rows.size()), m_format);
    PixelRows::prepareTarget(into);
    const int bytes = m_base.depth() / 8;
    const size_t coveredBytes = size_t(m_coveredColumns) * size_t(bytes);
    const size_t rowBytes = size_t(m_columns.size()) * size_t(bytes);
    for (int j = 0; j < m_rows.size(); ++j) {
        // Repeated output rows read the same composed row, so enlarging does not draw anything
        // twice.
        const int d = m_rowIndex[j];
        uchar *out = PixelRows::line(into, j);
        const uchar *base = m_base.constScanLine(d);
        if (d < m_coveredRows) {
            // m_work ends at m_coverWidth, so only the covered columns may be picked from it; the
            // rest come from m_base. With 10 shown columns, 6 of them covered, and 4 bytes per
            // pixel, 24 bytes are picked and the last 16 are copied from offset 24.
            pick(m_work.constScanLine(d), out, m_columns.constData(), m_coveredColumns, bytes);
            std::memcpy(out + coveredBytes, base + coveredBytes, rowBytes - coveredBytes);
        } else {
            std::memcpy(out, base, rowBytes);
        }
    }
}
