/*
 * Builds the controls that edit one brush model and keeps the two in step. The constructor creates
 * the model first, fills each control from it, and only then connects them, so the initial values
 * are not written back. From then on user edits go straight into the model's setters, while
 * colour, tolerance and connectivity also travel back from model to control. After the model is
 * changed in bulk, the function given to setModelView() copies its values into the controls.
 */
#include "QtDockWidgetBrush.h"

#include "QtBrush.h"
#include "QtPushButtonColor.h"
#include "QtPushButtonGradient.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>

QtDockWidgetBrush::QtDockWidgetBrush(QWidget *parent)
    : QtDockWidget(tr("Brush"), parent)
    , m_brush(new QtBrush(this))
{
    auto *box = new QGroupBox(this);
    auto *grid = new QGridLayout(box);

    // Siblings in one group box, so the two radio buttons exclude each other.
    auto *useColor = new QRadioButton(tr("Color:"), box);
    // Exactly one of the two radio buttons starts checked, because both are set from the same flag
    // with opposite sense.
    useColor->setChecked(!m_brush->useGradient());
    useColor->setWhatsThis(tr("Use brush color"));
    m_colorButton = new QtPushButtonColor(m_brush->color(), box);
    m_colorButton->setWhatsThis(tr("Choose the brush color"));
    grid->addWidget(useColor, 0, 0);
    grid->addWidget(m_colorButton, 0, 1);
    auto *style = new QComboBox(box);
    // The rows come from the model's own table in its order, so a combo box index can be passed to
    // setStyleIndex() unchanged.
    for (int i = 0; i < QtBrush::styleCount(); ++i)
        style->addItem(QtBrush::styleName(i));
    style->setCurrentIndex(m_brush->styleIndex());
    addRow(grid, 1, tr("Style:"), style, tr("Choose the brush style"));
    auto *useGradient = new QRadioButton(tr("Gradient"), box);
    useGradient->setChecked(m_brush->useGradient());
    useGradient->setWhatsThis(tr("Use brush gradient"));
    auto *gradient = new QtPushButtonGradient(m_brush, box);
    gradient->setWhatsThis(tr("Generate brush gradient"));
    grid->addWidget(useGradient, 2, 0);
    grid->addWidget(gradient, 2, 1);
    m_opacityBox = makeOpacityBox(box);
    m_opacityLabel = addRow(grid, 3, tr("Opacity:"), m_opacityBox, tr("Choose the brush opacity"));
    auto *radius = new QSpinBox(box);
    radius->setAlignment(Qt::AlignRight);
    radius->setRange(0, 100);
    radius->setSuffix(tr(" [px]"));
    radius->setValue(m_brush->radius());
    addRow(grid, 4, tr("Radius:"), radius, tr("Choose the brush radius for rectangle corners"));
    auto *antialiasing = new QCheckBox(tr("AntiAliasing"), box);
    antialiasing->setChecked(m_brush->antialiasing());
    addWideRow(grid, 5, antialiasing, tr("Activate brush antialiasing hint"));
    auto *pick = new QCheckBox(tr("Pick"), box);
    pick->setChecked(m_brush->pick());
    addWideRow(grid, 6, pick, tr("Use tool picker in brush color"));
    auto *tolerance = new QSpinBox(box);
    tolerance->setObjectName(QStringLiteral("tolerance"));
    tolerance->setAlignment(Qt::AlignRight);
    tolerance->setRange(0, 100);
    tolerance->setSuffix(tr(" [%]"));
    tolerance->setValue(m_brush->tolerance());
    addRow(grid, 7, tr("Tolerance:"), tolerance,
        tr("Choose how far a colour may be from the clicked one for the flood fill and the magic wand to take it "
           "(0 takes the clicked colour only)"));
    auto *eightConnected = new QCheckBox(tr("8-connected"), box);
    eightConnected->setObjectName(QStringLiteral("eightConnected"));
    eightConnected->setChecked(m_brush->eightConnected());
    addWideRow(grid, 8, eightConnected,
        tr("Let the flood fill and the magic wand spread across pixel corners, not only to the left, right, up and "
           "down"));

    // Needs the opacity label and box created above, and runs before the connections exist; the
    // model's opacity is therefore set directly inside it.
    setOpacityEnabled(false);
    // Comes after the last row is added, since finish() fixes the dock's height to the contents it
    // finds.
    finish(box);

    // The lambdas capture this pointer, and the model is also the receiver or context object of
    // the connections into it, so those connections end when the model is destroyed.
    QtBrush *brush = m_brush;
    // Clicking a radio button of an exclusive pair leaves it checked, so this passes false to
    // setUseGradient(). The clicked signal comes from user action and not from setChecked().
    connect(useColor, &QRadioButton::clicked, brush, [brush](bool checked) { brush->setUseGradient(!checked); });
    // An accepted colour goes to the model, and the model's colorChanged comes back to the button
    // further down. The round trip stops there because the button's setColor() emits nothing.
    connect(m_colorButton, &QtPushButtonColor::colorChanged, brush, &QtBrush::setColor);
    connect(style, qOverload<int>(&QComboBox::currentIndexChanged), brush, &QtBrush::setStyleIndex);
    connect(useGradient, &QRadioButton::clicked, brush, &QtBrush::setUseGradient);
    connect(m_opacityBox, qOverload<double>(&QDoubleSpinBox::valueChanged), brush, &QtBrush::setOpacity);
    connect(radius, qOverload<int>(&QSpinBox::valueChanged), brush, &QtBrush::setRadius);
    connect(antialiasing, &QCheckBox::clicked, brush, &QtBrush::setAntialiasing);
    connect(pick, &QCheckBox::clicked, brush, &QtBrush::setPick);
    connect(brush, &QtBrush::colorChanged, m_colorButton, &QtPushButtonColor::setColor);
    connect(tolerance, qOverload<int>(&QSpinBox::valueChanged), brush, &QtBrush::setTolerance);
    connect(eightConnected, &QCheckBox::toggled, brush, &QtBrush::setEightConnected);
    // Set elsewhere, the model still shows here; the setters emit only on a change, so there is no loop.
    connect(brush, &QtBrush::toleranceChanged, tolerance, &QSpinBox::setValue);
    connect(brush, &QtBrush::eightConnectedChanged, eightConnected, &QCheckBox::setChecked);
    setModelView(
        [this, brush, useColor, style, useGradient, gradient, radius, antialiasing, pick, tolerance, eightConnected] {
            // An exclusive radio button that is checked ignores setChecked(false). When the model
            // switches to the gradient, this line therefore does nothing and the next one checks
            // the other button, which clears this one; in the opposite case this line does the
            // work.
            useColor->setChecked(!brush->useGradient());
            useGradient->setChecked(brush->useGradient());
            m_colorButton->setColor(brush->color());
            style->setCurrentIndex(brush->styleIndex());
            // The gradient button was given the model itself at construction, so there is no value
            // to hand over, only a repaint to request.
            gradient->update();
            radius->setValue(brush->radius());
            antialiasing->setChecked(brush->antialiasing());
            pick->setChecked(brush->pick());
            tolerance->setValue(brush->tolerance());
            eightConnected->setChecked(brush->eightConnected());
        });
}

// The model is also a child of the dock, but deleting it here detaches it from its parent, so it
// is not deleted twice. It goes before the controls do, which takes the connections into it away
// first.
QtDockWidgetBrush::~QtDockWidgetBrush() { delete m_brush; }

// Sets box and model separately: a box that already shows 1.0 emits nothing, and during
// construction it is not yet connected.
void QtDockWidgetBrush::setOpacityEnabled(bool enabled)
{
    resetOpacity(m_opacityLabel, m_opacityBox, enabled);
    m_brush->setOpacity(1.0);
}
