#pragma once

#include "PreviewSampling.h"
#include "QtDialogTransform.h"

#include <QImage>

class QtWidgetImageViewer;

/// The frame of the dialogs with a live preview (colour reduction, combine, control): beside the settings a
/// viewer that shows the transform's result for the current values, refreshed on every change.
///
/// Only the pixels the viewer shows are computed: these transforms work pixel by pixel, so transforming
/// the shown pixels of the image gives exactly the picture the full result gives at that size
/// (PreviewSampling). The shown pixels of the image are taken again only when the image or the viewer's
/// size changes; a refresh then costs the transform of about one viewer full of pixels.
class QtDialogTransformPreview : public QtDialogTransform {
    Q_OBJECT
public:
    QtDialogTransformPreview(QWidget *parent, const QString &title);
    ~QtDialogTransformPreview() override;

    QtWidgetImageViewer *viewer() const;
    /// What the viewer shows now: the result's pixels at the viewer's size (null without an image).
    const QImage &imagePreview() const;
    /// The format of the window the viewer paints on, for which the shown pixels are chosen.
    static constexpr QImage::Format deviceFormat = QImage::Format_RGB32;

public slots:
    /// Computes the preview for the present values and shows it.
    void refreshPreview();

protected:
    /// Stores the current image (not owned), without refreshing.
    void setSourceImage(const QImage *image);
    const QImage *sourceImage() const;
    /// Changes whenever the shown pixels handed to computePreview are taken anew, so that work derived from
    /// them alone can be kept between refreshes.
    quint64 shownVersion() const { return m_shownVersion; }
    /// Adds the viewer beside the settings, then the buttons.
    void finishPreview();

    /// The format of the full result for this image.
    virtual QImage::Format resultFormat(const QImage &image) const;
    /// Whether everything the preview needs has been given.
    virtual bool previewReady() const;
    /// Writes the shown pixels of the result into `into` (memory kept between refreshes): `shown` are the
    /// image's shown pixels, `sampling` says which they are.
    virtual void computePreview(const QImage &shown, const PreviewSampling &sampling, QImage *into) = 0;

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QtWidgetImageViewer *m_viewer = nullptr;
    const QImage *m_image = nullptr;
    PreviewSampling m_sampling;
    QImage m_shown;
    bool m_shownValid = false;
    qint64 m_shownKey = 0;
    quint64 m_shownVersion = 0;
    QImage m_result;
    QImage m_imagePreview;
};
