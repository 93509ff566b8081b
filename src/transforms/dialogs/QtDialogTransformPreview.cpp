/*
 * Runs the live preview: refreshPreview() samples the pixels the viewer can show, has the
 * subclass's computePreview() transform them and gives the result to the viewer. A subclass calls
 * finishPreview() once its settings are built; an image comes in through setSourceImage() and
 * shows at the next refresh.
 */
#include "QtDialogTransformPreview.h"

#include "PixelRows.h"
#include "QtWidgetImageViewer.h"

#include <QEvent>

QtDialogTransformPreview::QtDialogTransformPreview(QWidget *parent, const QString &title)
    : QtDialogTransform(parent, title)
{
}

QtDialogTransformPreview::~QtDialogTransformPreview() = default;

QtWidgetImageViewer *QtDialogTransformPreview::viewer() const { return m_viewer; }

const QImage &QtDialogTransformPreview::imagePreview() const { return m_imagePreview; }

void QtDialogTransformPreview::setSourceImage(const QImage *image)
{
    m_image = image;
    // Forces a new sample even when the same image is set again.
    m_shownValid = false;
}

const QImage *QtDialogTransformPreview::sourceImage() const { return m_image; }

void QtDialogTransformPreview::finishPreview()
{
    // Until this is set refreshPreview() returns at once, so signals fired while a subclass builds
    // its settings do nothing.
    m_viewer = addPreview();
    m_viewer->installEventFilter(this);
    finish();
}

QImage::Format QtDialogTransformPreview::resultFormat(const QImage &image) const
{
    return PixelRows::resultFormat(image);
}

bool QtDialogTransformPreview::previewReady() const { return true; }

void QtDialogTransformPreview::refreshPreview()
{
    if (!m_viewer)
        return;
    // Released first, so that the result is written into the memory it had (the shown form may share it).
    m_imagePreview = QImage();
    m_viewer->setImage(nullptr);
    if (!m_image || m_image->isNull() || !previewReady())
        return;
    const QImage::Format drawn = resultFormat(*m_image);
    if (!m_sampling.matches(m_image->size(), drawn, m_viewer->size(), deviceFormat)) {
        m_sampling = PreviewSampling(m_image->size(), drawn, m_viewer->size(), deviceFormat);
        m_shownValid = false;
    }
    if (m_sampling.rect().isEmpty())
        return;
    // The cache key also catches an image edited behind the same pointer, since QImage changes the
    // key when its pixels are modified.
    if (!m_shownValid || m_shownKey != m_image->cacheKey()) {
        m_sampling.sample(*m_image, &m_shown);
        m_shownKey = m_image->cacheKey();
        m_shownValid = true;
        ++m_shownVersion;
    }
    computePreview(m_shown, m_sampling, &m_result);
    m_imagePreview = PreviewSampling::viewerForm(m_result);
    if (!m_imagePreview.isNull())
        m_viewer->setImage(&m_imagePreview);
}

bool QtDialogTransformPreview::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_viewer && event->type() == QEvent::Resize)
        refreshPreview();
    // The event is passed on after the refresh, so the viewer's own resize handling is not cut off
    // here.
    return QtDialogTransform::eventFilter(watched, event);
}
