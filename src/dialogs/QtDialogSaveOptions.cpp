/*
 * Builds one of two forms, a compression level or a quality, from the choice that
 * SaveOptions::choiceFor() gives for the format. A slider and a spin box show the same number, and
 * the spin box is the one read back. options() starts from a copy of the stored values and
 * overwrites just the fields of the chosen format, so those of the other formats pass through.
 */
#include "QtDialogSaveOptions.h"

#include "DialogFrame.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QSlider>
#include <QSpinBox>

QtDialogSaveOptions::QtDialogSaveOptions(const QByteArray &format, const SaveOptions &options, QWidget *parent)
    : QDialog(parent)
    , m_choice(SaveOptions::choiceFor(format))
    , m_options(options.valid())
{
    setObjectName(QStringLiteral("QtDialogSaveOptions"));
    setWindowTitle(tr("Save options"));
    QGridLayout *grid = DialogFrame::begin(this);
    auto *row = new QWidget(grid->parentWidget());
    auto *rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    auto *slider = new QSlider(Qt::Horizontal, row);
    slider->setMinimumWidth(160);
    m_value = new QSpinBox(row);
    m_value->setAlignment(Qt::AlignRight);
    rowLayout->addWidget(slider);
    rowLayout->addWidget(m_value);
    // Each control sets the other. This does not loop, because both emit valueChanged only when
    // the value really changes.
    connect(slider, &QSlider::valueChanged, m_value, &QSpinBox::setValue);
    connect(m_value, QOverload<int>::of(&QSpinBox::valueChanged), slider, &QSlider::setValue);

    if (m_choice == SaveOptions::Compression) {
        m_value->setRange(0, 9);
        slider->setRange(0, 9);
        m_value->setValue(m_options.pngCompression);
        DialogFrame::addRow(grid, 0, tr("Compression level:"), row,
            tr("0 writes fastest, 9 writes the smallest file; the pixels are the same at every level"));
    } else {
        const bool webp = m_choice == SaveOptions::QualityOrLossless;
        // WebP at 100 would be lossless, which has a box of its own.
        const int top = webp ? 99 : 100;
        // The range comes before the value: a spin box starts with 0 to 99, so a JPEG quality of
        // 100 set first would be cut to 99. The slider needs the same limits, or the two would
        // disagree.
        m_value->setRange(1, top);
        slider->setRange(1, top);
        m_value->setValue(webp ? m_options.webpQuality : m_options.jpegQuality);
        DialogFrame::addRow(grid, 0, tr("Quality:"), row,
            tr("Higher keeps more detail and makes a larger file; lower makes a smaller file with visible loss"));
        if (webp) {
            // Created for WebP only and null otherwise, so options() may read it only for
            // QualityOrLossless.
            m_lossless = new QCheckBox(tr("Lossless"), grid->parentWidget());
            m_lossless->setChecked(m_options.webpLossless);
            m_lossless->setWhatsThis(tr("Keeps every pixel exactly; the quality does not apply"));
            grid->addWidget(m_lossless, 1, 1);
            const auto follow = [this, slider](bool lossless) {
                m_value->setEnabled(!lossless);
                slider->setEnabled(!lossless);
            };
            connect(m_lossless, &QCheckBox::toggled, this, follow);
            // The box got its state before the connection was made, so the first enabling is done
            // by hand.
            follow(m_options.webpLossless);
        }
    }
    DialogFrame::end(this, true);
    m_value->setFocus();
    // Typing then replaces the whole number.
    m_value->selectAll();
}

SaveOptions QtDialogSaveOptions::options() const
{
    SaveOptions chosen = m_options;
    switch (m_choice) {
    case SaveOptions::Quality:
        chosen.jpegQuality = m_value->value();
        break;
    case SaveOptions::QualityOrLossless:
        // Taken even when lossless is checked: the disabled spin box still holds its number, so
        // the quality is not lost.
        chosen.webpQuality = m_value->value();
        chosen.webpLossless = m_lossless->isChecked();
        break;
    case SaveOptions::Compression:
        chosen.pngCompression = m_value->value();
        break;
    case SaveOptions::Nothing:
        break;
    }
    return chosen;
}
