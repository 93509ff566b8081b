/*
 * Blends a second image with the current one at the chosen opacity and previews the outcome. Call
 * setImage() first and setSecondImage() after it, because the second call is the one that
 * refreshes the preview.
 */
#include "QtDialogTransformCombine.h"

#include <QDoubleSpinBox>
#include <QGridLayout>

QtDialogTransformCombine::QtDialogTransformCombine(QWidget *parent)
    : QtDialogTransformPreview(parent, tr("Combine"))
    , m_opacitySpinBox(new QDoubleSpinBox(this))
{
    setObjectName(QStringLiteral("QtDialogTransformCombine"));
    m_opacitySpinBox->setObjectName(QStringLiteral("opacitySpinBox"));
    m_opacitySpinBox->setAlignment(Qt::AlignRight);
    m_opacitySpinBox->setDecimals(1);
    m_opacitySpinBox->setRange(0.0, 1.0);
    m_opacitySpinBox->setSingleStep(0.1);
    m_opacitySpinBox->setValue(0.5);
    QGridLayout *grid = settingsGrid();
    addRow(grid, 0, tr("Opacity:"), m_opacitySpinBox, tr("Opacity for the combine algorithm"));
    grid->setAlignment(Qt::AlignTop);
    connect(m_opacitySpinBox, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
        &QtDialogTransformCombine::refreshPreview);
    finishPreview();
}

void QtDialogTransformCombine::setImage(const QImage *image)
{
    setSourceImage(image);
    if (!image)
        m_sampler.clear();
}

void QtDialogTransformCombine::setSecondImage(const QImage *image)
{
    m_secondImage = image;
    if (!image)
        m_sampler.clear();
    // Without a second image previewReady() is false, so this refresh just empties the viewer.
    refreshPreview();
}

const QImage *QtDialogTransformCombine::secondImage() const { return m_secondImage; }

double QtDialogTransformCombine::opacity() const { return m_opacitySpinBox->value(); }

QDoubleSpinBox *QtDialogTransformCombine::opacitySpinBox() const { return m_opacitySpinBox; }

QImage::Format QtDialogTransformCombine::resultFormat(const QImage &) const { return QImage::Format_ARGB32; }

// Must stay false while there is no second image, since computePreview() dereferences it;
// refreshPreview() checks the current image itself.
bool QtDialogTransformCombine::previewReady() const { return m_secondImage != nullptr; }

// The shown pixels go unused: the sampler is given both whole images and the sampling that says
// which pixels to take.
void QtDialogTransformCombine::computePreview(const QImage &, const PreviewSampling &sampling, QImage *into)
{
    m_sampler.sample(*sourceImage(), *m_secondImage, opacity(), true, sampling, into);
}
