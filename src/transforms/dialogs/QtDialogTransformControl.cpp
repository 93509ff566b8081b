/*
 * Builds four tabs of four sliders from one table and turns the current tab into a live colour
 * preview. A slider move or tab change runs the inherited refreshPreview(), which calls
 * computePreview(); that reads model() and offsets() and applies them to pixels already converted
 * to the model. The converted pixels are kept between refreshes, keyed by the model and the
 * version of the shown pixels.
 */
#include "QtDialogTransformControl.h"

#include "PixelRows.h"
#include "QtSliderControl.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QTabWidget>

QtDialogTransformControl::QtDialogTransformControl(QWidget *parent)
    : QtDialogTransformPreview(parent, tr("Control"))
    , m_tabWidget(new QTabWidget(this))
    , m_control(ColorControl::Cmyk, ColorControl::Offsets())
{
    setObjectName(QStringLiteral("QtDialogTransformControl"));
    m_tabWidget->setObjectName(QStringLiteral("tabWidget"));
    // All four tabs in view: the settings box is as wide as they need.
    m_tabWidget->setUsesScrollButtons(false);
    struct Row {
        Slider slider;
        const char *name;
        QString label;
        QString help;
    };
    struct Page {
        QString title;
        Row rows[4];
    };
    // The page order must follow the model numbers of ColorControl, because model() returns the
    // tab index as it stands. With two pages swapped, the visible sliders would go unread and
    // those of a hidden page would be applied.
    const Page pages[] = {
        { QStringLiteral("Cmyk"),
            { { Black, "sliderBlack", tr("Black:"), tr("Black control") },
                { Cyan, "sliderCyan", tr("Cyan:"), tr("Cyan control") },
                { Magenta, "sliderMagenta", tr("Magenta:"), tr("Magenta control") },
                { Yellow, "sliderYellow", tr("Yellow:"), tr("Yellow control") } } },
        { QStringLiteral("Hsl"),
            { { HslAlpha, "sliderHslAlpha", tr("Alpha:"), tr("Alpha  control") },
                { HslHue, "sliderHslHue", tr("Hue:"), tr("Hue control") },
                { HslLightness, "sliderHslLightness", tr("Lightness:"), tr("Lightness control") },
                { HslSaturation, "sliderHslSaturation", tr("Saturation:"), tr("Saturation control") } } },
        { QStringLiteral("Hsv"),
            { { HsvAlpha, "sliderHsvAlpha", tr("Alpha:"), tr("Alpha control") },
                { HsvHue, "sliderHsvHue", tr("Hue:"), tr("Hue control") },
                { HsvSaturation, "sliderHsvSaturation", tr("Saturation:"), tr("Saturation control") },
                { HsvValue, "sliderHsvValue", tr("Value:"), tr("Value control") } } },
        { QStringLiteral("Rgb"),
            { { RgbAlpha, "sliderRgbAlpha", tr("Alpha:"), tr("Alpha control") },
                { RgbBlue, "sliderRgbBlue", tr("Blue:"), tr("Blue control") },
                { RgbGreen, "sliderRgbGreen", tr("Green:"), tr("Green control") },
                { RgbRed, "sliderRgbRed", tr("Red:"), tr("Red control") } } },
    };
    for (const Page &page : pages) {
        auto *widget = new QWidget(m_tabWidget);
        auto *grid = new QGridLayout(widget);
        grid->setAlignment(Qt::AlignTop);
        for (int i = 0; i < 4; ++i) {
            const Row &row = page.rows[i];
            auto *slider = new QtSliderControl(widget);
            slider->setObjectName(QLatin1String(row.name));
            // Filed by enum value, not by row: row 2 is HslLightness on one page and HsvSaturation
            // on the next. The array has no initial values, so each enum value before SliderCount
            // needs its row in the table.
            m_sliders[row.slider] = slider;
            addRow(grid, i, row.label, slider, row.help);
            connect(slider, &QSlider::valueChanged, this, &QtDialogTransformControl::refreshPreview);
        }
        m_tabWidget->addTab(widget, page.title);
    }
    // Connected after the tabs are added, because the first addTab() already emits currentChanged.
    // A switch needs a refresh since another model's sliders take over.
    connect(m_tabWidget, &QTabWidget::currentChanged, this, &QtDialogTransformControl::refreshPreview);
    QGridLayout *settings = settingsGrid();
    settings->addWidget(m_tabWidget, 0, 0);
    settings->parentWidget()->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    finishPreview();
}

QtDialogTransformControl::~QtDialogTransformControl() = default;

void QtDialogTransformControl::setImage(const QImage *image)
{
    setSourceImage(image);
    // A missing image counts as one without alpha, so the three alpha sliders are disabled then
    // too.
    const bool alpha = image && image->hasAlphaChannel();
    for (Slider slider : { HslAlpha, HsvAlpha, RgbAlpha })
        m_sliders[slider]->setEnabled(alpha);
    refreshPreview();
}

int QtDialogTransformControl::model() const { return m_tabWidget->currentIndex(); }

ColorControl::Offsets QtDialogTransformControl::offsets() const
{
    // Slider steps are hundredths: a position of 25 gives an offset of 0.25.
    auto at = [this](Slider slider) { return m_sliders[slider]->value() * 0.01; };
    ColorControl::Offsets offsets;
    // Fields shared by two models, such as hue and saturation, are filled from whichever of the
    // Hsl and Hsv pages is open.
    switch (model()) {
    case ColorControl::Cmyk:
        offsets.black = at(Black);
        offsets.cyan = at(Cyan);
        offsets.magenta = at(Magenta);
        offsets.yellow = at(Yellow);
        break;
    case ColorControl::Hsl:
        offsets.alpha = at(HslAlpha);
        offsets.hue = at(HslHue);
        offsets.saturation = at(HslSaturation);
        offsets.lightness = at(HslLightness);
        break;
    case ColorControl::Hsv:
        offsets.alpha = at(HsvAlpha);
        offsets.hue = at(HsvHue);
        offsets.saturation = at(HsvSaturation);
        offsets.value = at(HsvValue);
        break;
    case ColorControl::Rgb:
        offsets.alpha = at(RgbAlpha);
        offsets.blue = at(RgbBlue);
        offsets.green = at(RgbGreen);
        offsets.red = at(RgbRed);
        break;
    // QTabWidget reports -1 when it has no current tab; the offsets then keep their initial
    // values.
    default:
        break;
    }
    return offsets;
}

QtSliderControl *QtDialogTransformControl::slider(Slider slider) const { return m_sliders[slider]; }

QTabWidget *QtDialogTransformControl::tabWidget() const { return m_tabWidget; }

void QtDialogTransformControl::computePreview(const QImage &shown, const PreviewSampling &, QImage *into)
{
    const int current = model();
    // The offsets are read afresh at each refresh, so they are no part of the key for the kept
    // colours.
    m_control.reset(current, offsets());
    // The shown pixels are converted to the model once; a slider step only converts back.
    if (m_modelColorsVersion != shownVersion() || m_modelColorsModel != current) {
        // Dragging a slider on Hsl leaves version and model equal and skips this. Going on to Rgb
        // changes the model from 1 to 3 and converts; going back converts again, as one model's
        // colours are held at a time. The initial model of -1 matches no tab, so the first preview
        // converts as well.
        ColorControl::toModel(current, shown, &m_modelColors);
        m_modelColorsVersion = shownVersion();
        m_modelColorsModel = current;
    }
    PixelRows::reuseTarget(into, shown.size(), PixelRows::resultFormat(shown));
    m_control.fromModel(m_modelColors, into);
}
