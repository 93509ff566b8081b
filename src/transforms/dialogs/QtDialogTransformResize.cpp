/*
 * Lets the user give a new image size in pixels or in percent, on two tabs built by one loop.
 * setImageSize() supplies the current size, which the pixel coupling and the percent calculation
 * both depend on, so it has to come before newSize() is used. The aspect check boxes connect and
 * disconnect the width and height boxes of their own tab, and newSize() reads the tab that is
 * open.
 */
#include "QtDialogTransformResize.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <limits>

namespace {

QSpinBox *spinBox(QWidget *parent, int maximum, const QString &suffix)
{
    auto *box = new QSpinBox(parent);
    // The minimum of 1 also catches coupled results of 0: for a 1000 x 1 image a width of 500
    // gives 500 * 1 / 1000 = 0, and the height box shows 1.
    box->setRange(1, maximum);
    box->setSuffix(suffix);
    box->setAlignment(Qt::AlignRight);
    return box;
}

// Limits a 64-bit result to the int range, where a plain cast would drop the high bits.
int clampedToInt(qint64 value)
{
    return int(qBound<qint64>(std::numeric_limits<int>::min(), value, std::numeric_limits<int>::max()));
}

}

QtDialogTransformResize::QtDialogTransformResize(QWidget *parent)
    : QtDialogTransform(parent, tr("Resize"))
    , m_tabWidget(new QTabWidget(this))
{
    setObjectName(QStringLiteral("QtDialogTransformResize"));
    const QString widthHelp[]
        = { tr("New width for the image"), tr("New width for the image as percent of the current") };
    const QString heightHelp[]
        = { tr("New height for the image"), tr("New height for the image as percent of the current") };
    QSpinBox *widths[2];
    QSpinBox *heights[2];
    QCheckBox *aspects[2];
    for (int page = 0; page < 2; ++page) {
        auto *widget = new QWidget(m_tabWidget);
        auto *grid = new QGridLayout(widget);
        const int maximum = page == 0 ? std::numeric_limits<int>::max() : 1000;
        const QString suffix = page == 0 ? QStringLiteral(" [px]") : QStringLiteral(" [%]");
        widths[page] = spinBox(widget, maximum, suffix);
        heights[page] = spinBox(widget, maximum, suffix);
        addRow(grid, 0, tr("Width:"), widths[page], widthHelp[page]);
        addRow(grid, 1, tr("Height:"), heights[page], heightHelp[page]);
        aspects[page] = new QCheckBox(tr("Maintain aspect ratio"), widget);
        aspects[page]->setWhatsThis(tr("Keep the width/height ratio of the current image"));
        grid->addWidget(aspects[page], 2, 0, 1, 2);
        m_tabWidget->addTab(widget, page == 0 ? tr("Pixel") : tr("Percent"));
    }
    m_widthPixel = widths[0];
    m_heightPixel = heights[0];
    m_widthPercent = widths[1];
    m_heightPercent = heights[1];
    m_aspectPixel = aspects[0];
    m_aspectPercent = aspects[1];
    // Unlike toggled, clicked is not emitted by setChecked(), so ticking the box from code leaves
    // the coupling as it was.
    connect(m_aspectPixel, &QCheckBox::clicked, this, &QtDialogTransformResize::couplePixel);
    connect(m_aspectPercent, &QCheckBox::clicked, this, &QtDialogTransformResize::couplePercent);
    setSettingsWidget(m_tabWidget);
    finish();
}

void QtDialogTransformResize::couplePixel(bool on)
{
    // Clears whatever listens to the two valueChanged signals before connecting again, so repeated
    // calls do not stack up handlers. Turning the coupling on changes no value by itself; the next
    // edit does.
    disconnect(m_widthPixel, QOverload<int>::of(&QSpinBox::valueChanged), nullptr, nullptr);
    disconnect(m_heightPixel, QOverload<int>::of(&QSpinBox::valueChanged), nullptr, nullptr);
    if (!on)
        return;
    // 64-bit products: a width near the spin box's maximum times a height overflows 32 bits.
    connect(m_widthPixel, QOverload<int>::of(&QSpinBox::valueChanged), this, [this](int value) {
        // Guards the division below while no image size is set.
        if (m_imageSize.width() <= 0)
            return;
        // Without the blocker the other handler would answer and rounding would alter the typed
        // value: for a 300 x 200 image a width of 100 gives height 66, and 66 would give back
        // width 99.
        const QSignalBlocker blocker(m_heightPixel);
        m_heightPixel->setValue(clampedToInt(qint64(value) * m_imageSize.height() / m_imageSize.width()));
    });
    connect(m_heightPixel, QOverload<int>::of(&QSpinBox::valueChanged), this, [this](int value) {
        if (m_imageSize.height() <= 0)
            return;
        const QSignalBlocker blocker(m_widthPixel);
        m_widthPixel->setValue(clampedToInt(qint64(value) * m_imageSize.width() / m_imageSize.height()));
    });
}

void QtDialogTransformResize::couplePercent(bool on)
{
    disconnect(m_widthPercent, QOverload<int>::of(&QSpinBox::valueChanged), nullptr, nullptr);
    disconnect(m_heightPercent, QOverload<int>::of(&QSpinBox::valueChanged), nullptr, nullptr);
    if (!on)
        return;
    // Equal percentages keep the ratio, so the value is copied and the image size is not needed.
    connect(m_widthPercent, QOverload<int>::of(&QSpinBox::valueChanged), this, [this](int value) {
        const QSignalBlocker blocker(m_heightPercent);
        m_heightPercent->setValue(value);
    });
    connect(m_heightPercent, QOverload<int>::of(&QSpinBox::valueChanged), this, [this](int value) {
        const QSignalBlocker blocker(m_widthPercent);
        m_widthPercent->setValue(value);
    });
}

void QtDialogTransformResize::setImageSize(const QSize &size)
{
    // Stored before the boxes are set, because with the coupling on their handlers compute with
    // it. If the old size were 100 x 100, setting a width of 300 would force the height to 300 as
    // well.
    m_imageSize = size;
    m_heightPixel->setValue(size.height());
    m_heightPercent->setValue(100);
    m_widthPixel->setValue(size.width());
    m_widthPercent->setValue(100);
}

QSize QtDialogTransformResize::newSize() const
{
    // Tab 1 is Percent. The product is formed in 64 bits before dividing, and fractions are cut
    // off: 333 pixels at 50 percent give 166.
    if (m_tabWidget->currentIndex() == 1)
        return QSize(clampedToInt(qint64(m_imageSize.width()) * m_widthPercent->value() / 100),
            clampedToInt(qint64(m_imageSize.height()) * m_heightPercent->value() / 100));
    return QSize(m_widthPixel->value(), m_heightPixel->value());
}

QTabWidget *QtDialogTransformResize::tabWidget() const { return m_tabWidget; }
QSpinBox *QtDialogTransformResize::widthPixel() const { return m_widthPixel; }
QSpinBox *QtDialogTransformResize::heightPixel() const { return m_heightPixel; }
QSpinBox *QtDialogTransformResize::widthPercent() const { return m_widthPercent; }
QSpinBox *QtDialogTransformResize::heightPercent() const { return m_heightPercent; }
QCheckBox *QtDialogTransformResize::aspectPixel() const { return m_aspectPixel; }
QCheckBox *QtDialogTransformResize::aspectPercent() const { return m_aspectPercent; }
