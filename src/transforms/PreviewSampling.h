#pragma once

#include <QImage>
#include <QRect>
#include <QVector>

class QPainter;

/// The pixels a preview viewer shows of an image. The viewer draws the image scaled into a fitted, centred
/// rectangle with QPainter::drawImage and no smoothing, so each pixel it shows is one image pixel. A point
/// operation (colour control, colour reduction, combine) therefore gives the same picture when applied to
/// those pixels only: sample, apply, and draw the small result at the same rectangle, where it is drawn
/// unscaled.
///
/// Which image pixel a viewer pixel shows depends on the painter's scaling path for the drawn image's format
/// and the device's format, and differs between them in the last pixel here and there; the columns and rows
/// are therefore taken from QPainter itself, by drawing one-pixel-high and one-pixel-wide probe images of the
/// drawn format that encode their coordinates bit by bit.
class PreviewSampling {
public:
    /// The viewer's rectangle for an image: centred, aspect ratio kept, the full width or the full height of
    /// the viewer, in integer arithmetic. Empty when either size is empty.
    static QRect fittedRect(const QSize &viewer, const QSize &image);
    /// Draws the image as the viewer does: scaled into fittedRect with drawImage taking floating-point
    /// rectangles, the painter's hints as they are.
    static void drawFitted(QPainter *painter, const QSize &viewer, const QImage &image);

    PreviewSampling() = default;
    /// The sampling of an image of imageSize, drawn in drawnFormat (the format of the image the viewer will
    /// show, e.g. the transform's result) by a viewer of viewerSize painting on a device of deviceFormat (the
    /// window's backing store: RGB32 on an opaque X11 window, ARGB32_Premultiplied with an alpha visual).
    PreviewSampling(const QSize &imageSize, QImage::Format drawnFormat, const QSize &viewerSize,
        QImage::Format deviceFormat = QImage::Format_RGB32);

    /// True when this sampling was made for these arguments, so it can be kept.
    bool matches(
        const QSize &imageSize, QImage::Format drawnFormat, const QSize &viewerSize, QImage::Format deviceFormat) const;

    QRect rect() const { return m_rect; }
    /// Image column of each column of rect(), left to right; never decreasing.
    const QVector<int> &columns() const { return m_columns; }
    /// Image row of each row of rect(), top to bottom; never decreasing.
    const QVector<int> &rows() const { return m_rows; }

    /// The shown pixels of an image of the sampled size: pixel (i, j) is image pixel (columns()[i], rows()[j]),
    /// stored bits copied, format and colour table kept. Null when nothing is shown.
    QImage sample(const QImage &image) const;
    /// As sample, into an image kept between refreshes: its memory is reused when it has the size and format.
    void sample(const QImage &image, QImage *into) const;
    /// A sampled result in the form to hand to the viewer, so that drawn unscaled it shows what the full
    /// result shows drawn scaled. QPainter rounds RGBA64 otherwise when it draws it unscaled than when it
    /// scales it; the ARGB32 conversion draws as the scaled RGBA64 does. Other formats are kept.
    static QImage viewerForm(const QImage &sampledResult);
    /// For an image drawn unscaled at (0, 0) over the sampled one (combine's second image): its shown part,
    /// the shown pixels that it covers, from the top-left. Null when it covers none.
    QImage sampleCovering(const QImage &overlay) const;

private:
    void sampleArea(const QImage &image, int columnCount, int rowCount, QImage *into) const;

    QSize m_imageSize;
    QImage::Format m_drawnFormat = QImage::Format_Invalid;
    QSize m_viewerSize;
    QImage::Format m_deviceFormat = QImage::Format_Invalid;
    QRect m_rect;
    QVector<int> m_columns;
    QVector<int> m_rows;
};
