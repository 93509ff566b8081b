/*
 * Shows the image's pixel format and lets the user pick another. setImage() and desiredFormat()
 * translate between QImage::Format values and combo box rows, which differ by one.
 */
#include "QtDialogTransformFormat.h"

#include "QtImage.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>

QtDialogTransformFormat::QtDialogTransformFormat(QWidget *parent)
    : QtDialogTransform(parent, tr("Format"))
    , m_formatLabel(new QLabel(this))
    , m_formatComboBox(new QComboBox(this))
{
    setObjectName(QStringLiteral("QtDialogTransformFormat"));
    // Starts at 1 to leave out Format_Invalid, which is 0, so a format sits in the row one below
    // its number: Format_RGB32 is 4 and sits in row 3.
    for (int format = 1; format < QtImage::formatCount(); ++format)
        m_formatComboBox->addItem(QtImage::formatName(QImage::Format(format)));
    QGridLayout *grid = settingsGrid();
    addRow(grid, 0, tr("Current format:"), m_formatLabel, tr("Current image format"));
    addRow(grid, 1, tr("Desired format:"), m_formatComboBox, tr("Desired image format"));
    // Sized for the longest name, so the label does not need to grow later.
    m_formatLabel->setMinimumWidth(m_formatComboBox->sizeHint().width());
    finish();
}

void QtDialogTransformFormat::setImage(QImage *image)
{
    m_image = image;
    const QImage::Format format = image ? image->format() : QImage::Format_Invalid;
    m_formatLabel->setText(QtImage::formatName(format));
    // Without an image the format is 0 and the index -1, which clears the selection.
    m_formatComboBox->setCurrentIndex(int(format) - 1);
}

QImage::Format QtDialogTransformFormat::desiredFormat() const
{
    // No selection is index -1, which becomes 0 and is turned away by the range check below.
    const int format = m_formatComboBox->currentIndex() + 1;
    if (format < 1 || format >= QtImage::formatCount())
        return QImage::Format_Invalid;
    return QImage::Format(format);
}

QLabel *QtDialogTransformFormat::formatLabel() const { return m_formatLabel; }

QComboBox *QtDialogTransformFormat::formatComboBox() const { return m_formatComboBox; }
