/*
 * Wires a chart to its controls: the component box and the radio buttons call the histogram's
 * setters directly, and the dialog keeps no copy of either choice. The starting states are read
 * from the histogram, which therefore has to be created first.
 */
#include "QtDialogHistogram.h"

#include "DialogFrame.h"
#include "PixelComponent.h"
#include "QtHistogram.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>

QtDialogHistogram::QtDialogHistogram(QtWidgetImage *canvas, QWidget *parent)
    : QDialog(parent)
    , m_canvas(canvas)
{
    setObjectName(QStringLiteral("QtDialogHistogram"));
    setWindowTitle(tr("Histogram"));
    QGridLayout *grid = DialogFrame::begin(this);

    m_histogram = new QtHistogram(canvas, grid->parentWidget());
    // The chart spans all six columns; the row below it holds the component choice, then the
    // caption in column 2 and the radio buttons in columns 3 to 5.
    grid->addWidget(m_histogram, 0, 0, 1, 6);

    auto *components = new QComboBox(grid->parentWidget());
    for (const QString &name : PixelComponent::names())
        components->addItem(tr(qPrintable(name)));
    // Set before the signal is connected, so opening the dialog does not count the pixels a second
    // time.
    components->setCurrentIndex(m_histogram->component());
    DialogFrame::addRow(grid, 1, tr("Pixel component:"), components,
        tr("Choose pixel component to calculate the high of the image surface"));

    auto *labelCaption = new QLabel(tr("Label:"), grid->parentWidget());
    grid->addWidget(labelCaption, 1, 2, Qt::AlignRight);
    const QString modes[] = { tr("Don't show"), tr("Coordinates"), tr("Value") };
    // The loop index doubles as the QtHistogram::LabelMode value, so the order of the texts must
    // follow that enum. Mode 2 selects "Value" and lands in column 5.
    for (int mode = 0; mode < 3; ++mode) {
        auto *button = new QRadioButton(modes[mode], grid->parentWidget());
        button->setChecked(mode == m_histogram->labelMode());
        grid->addWidget(button, 1, 3 + mode);
        connect(button, &QRadioButton::clicked, m_histogram, [this, mode] { m_histogram->setLabelMode(mode); });
    }
    connect(components, QOverload<int>::of(&QComboBox::currentIndexChanged), m_histogram, &QtHistogram::setComponent);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    QPushButton *ok = buttons->button(QDialogButtonBox::Ok);
    ok->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    ok->setWhatsThis(tr("Close the dialog"));
    connect(ok, &QPushButton::clicked, this, &QWidget::close);
    auto *copyButton = buttons->addButton(tr("Copy"), QDialogButtonBox::ActionRole);
    copyButton->setIcon(QIcon(QStringLiteral(":/icon/copy.png")));
    copyButton->setWhatsThis(tr("Copy to clipboarb"));
    connect(copyButton, &QPushButton::clicked, this, &QtDialogHistogram::copy);
    // The cast relies on the dialog's own layout being a grid, which DialogFrame::begin() has to
    // provide.
    static_cast<QGridLayout *>(layout())->addWidget(buttons, 1, 0);
}

QtWidgetImage *QtDialogHistogram::canvas() const { return m_canvas; }

QtHistogram *QtDialogHistogram::histogram() const { return m_histogram; }

// grab() renders the widget through paintEvent(), which adds the read-out; image() would give the
// chart without it.
void QtDialogHistogram::copy() { QGuiApplication::clipboard()->setPixmap(m_histogram->grab(), QClipboard::Clipboard); }
