/*
 * Offers a reduction factor on a slider and previews it by running ColorReduction on the sampled
 * pixels. Slider moves and setImage() both lead to refreshPreview(), which calls computePreview()
 * with the pixels to transform.
 */
#include "QtDialogTransformColorReduction.h"

#include "ColorReduction.h"
#include "PixelRows.h"

#include <QGridLayout>
#include <QLabel>
#include <QSlider>

QtDialogTransformColorReduction::QtDialogTransformColorReduction(QWidget *parent)
    : QtDialogTransformPreview(parent, tr("Color reduction"))
    , m_factorSlider(new QSlider(Qt::Horizontal, this))
{
    setObjectName(QStringLiteral("QtDialogTransformColorReduction"));
    m_factorSlider->setObjectName(QStringLiteral("factorSlider"));
    m_factorSlider->setRange(2, 255);
    m_factorSlider->setValue(255);
    QGridLayout *grid = settingsGrid();
    QLabel *label = addRow(grid, 0, tr("Reduction:"), m_factorSlider, tr("Reduction factor for the algorithm"));
    grid->setAlignment(label, Qt::AlignTop);
    grid->setAlignment(m_factorSlider, Qt::AlignTop);
    grid->setAlignment(Qt::AlignTop);
    // The box keeps its width and may grow in height when the dialog is resized.
    grid->parentWidget()->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    connect(m_factorSlider, &QSlider::valueChanged, this, &QtDialogTransformColorReduction::refreshPreview);
    finishPreview();
}

void QtDialogTransformColorReduction::setImage(const QImage *image)
{
    setSourceImage(image);
    // With a null image this empties the viewer and stops before computePreview() is reached.
    refreshPreview();
}

int QtDialogTransformColorReduction::factor() const { return m_factorSlider->value(); }

QSlider *QtDialogTransformColorReduction::factorSlider() const { return m_factorSlider; }

void QtDialogTransformColorReduction::computePreview(const QImage &shown, const PreviewSampling &, QImage *into)
{
    // The target gets the shown size and the result format before the reduction writes into it.
    PixelRows::reuseTarget(into, shown.size(), PixelRows::resultFormat(shown));
    ColorReduction(factor()).run(shown, into);
}
