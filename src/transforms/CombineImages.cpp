#include "CombineImages.h"

#include "PixelRows.h"
#include "PreviewSampling.h"
#include "RowBandProgress.h"
#include "RowBandRunner.h"

#include <QPainter>

#include <algorithm>

void CombineImages::paint(const QImage &first, const QImage &second, double opacity, QImage *target)
{
    QPainter painter(target);
    painter.drawImage(QPoint(0, 0), first);
    painter.setOpacity(1.0 - opacity);
    painter.drawImage(QPoint(0, 0), second);
}

void CombineImages::paintBands(const QImage &first, const QImage &second, double opacity, QImage *target, int bandCount)
{
    paintBands(first, second, opacity, target, RowBandRunner::plain(), bandCount);
}

bool CombineImages::paintBands(
    const QImage &first, const QImage &second, double opacity, QImage *target, RowBandRunner *runner, int bandCount)
{
    const QImage::Format format = target->format();
    if (target->isNull() || format == QImage::Format_Mono || format == QImage::Format_MonoLSB
        || format == QImage::Format_Indexed8)
        return true;
    // A one-pixel-wide band would be a one-pixel source, which QPainter fills as a solid colour with other
    // rounding; such narrow images are painted whole.
    if (first.width() == 1 || second.width() == 1) {
        paint(first, second, opacity, target);
        return true;
    }
    PixelRows::prepareTarget(target);
    return runner->run(
        target->height(),
        [&](const RowBand &band, RowBandProgress &progress) {
            {
                // The band's rows of the target, the same memory: every pixel sees the painter the whole
                // image would see.
                QImage rows(
                    PixelRows::line(target, band.first), target->width(), band.count(), target->bytesPerLine(), format);
                QPainter painter(&rows);
                if (band.first < first.height())
                    painter.drawImage(QPoint(0, 0), first,
                        QRect(0, band.first, first.width(), qMin(band.end, first.height()) - band.first));
                painter.setOpacity(1.0 - opacity);
                if (band.first < second.height())
                    painter.drawImage(QPoint(0, 0), second,
                        QRect(0, band.first, second.width(), qMin(band.end, second.height()) - band.first));
            }
            progress.rowDone(band.count());
        },
        bandCount);
}

QImage CombineImages::combine(const QImage &first, const QImage &second, double opacity)
{
    QImage target(first.size(), QImage::Format_ARGB32);
    target.fill(Qt::transparent);
    paintBands(first, second, opacity, &target);
    return target;
}

QImage CombineImages::preview(const QImage &first, const QImage &second, double opacity)
{
    // Shared with first until paintBands detaches it.
    QImage target = first.convertToFormat(PixelRows::resultFormat(first));
    paintBands(first, second, opacity, &target);
    return target;
}

QImage CombineImages::sampled(
    const QImage &first, const QImage &second, double opacity, bool transparentStart, const PreviewSampling &sampling)
{
    QImage result;
    sampled(first, second, opacity, transparentStart, sampling, &result);
    return result;
}

void CombineImages::sampled(const QImage &first, const QImage &second, double opacity, bool transparentStart,
    const PreviewSampling &sampling, QImage *into)
{
    const QVector<int> &columns = sampling.columns();
    const QVector<int> &rows = sampling.rows();
    if (columns.isEmpty() || rows.isEmpty()) {
        *into = QImage();
        return;
    }
    const QImage::Format format = transparentStart ? QImage::Format_ARGB32 : PixelRows::resultFormat(first);
    if (first.width() == 1 || second.width() == 1) {
        const QImage whole = transparentStart ? combine(first, second, opacity) : preview(first, second, opacity);
        sampling.sample(whole, into);
        return;
    }
    PixelRows::reuseTarget(into, QSize(columns.size(), rows.size()), format);
    QImage &result = *into;
    PixelRows::prepareTarget(&result);
    const int bytes = result.depth() / 8;
    RowBands::run(rows.size(), [&](const RowBand &band) {
        QImage row(first.width(), 1, format);
        for (int j = band.first; j < band.end; ++j) {
            uchar *out = PixelRows::line(&result, j);
            const int y = rows[j];
            if (j > band.first && rows[j - 1] == y) {
                std::copy(
                    PixelRows::line(&result, j - 1), PixelRows::line(&result, j - 1) + columns.size() * bytes, out);
                continue;
            }
            if (transparentStart)
                row.fill(Qt::transparent);
            else if (first.format() == format)
                std::copy(first.constScanLine(y), first.constScanLine(y) + first.width() * bytes, row.scanLine(0));
            else
                row = first.copy(0, y, first.width(), 1).convertToFormat(format);
            {
                QPainter painter(&row);
                painter.drawImage(QPoint(0, 0), first, QRect(0, y, first.width(), 1));
                painter.setOpacity(1.0 - opacity);
                if (y < second.height())
                    painter.drawImage(QPoint(0, 0), second, QRect(0, y, second.width(), 1));
            }
            const uchar *in = row.constScanLine(0);
            for (int i = 0; i < columns.size(); ++i)
                std::copy(in + columns[i] * bytes, in + (columns[i] + 1) * bytes, out + i * bytes);
        }
    });
}
