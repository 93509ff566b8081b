/*
 * Builds the controls that edit one text font model, including the text itself. The constructor
 * fills the controls from the model before connecting them, so setting up the dock does not write
 * to the model. Later edits go directly to the model's setters, and a colour set elsewhere returns
 * to the colour button through colorChanged. The function given to setModelView() refreshes
 * controls after the model is changed without them.
 */
#include "QtDockWidgetFont.h"

#include "QtFont.h"
#include "QtPushButtonColor.h"
#include "QtPushButtonFont.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

#include <climits>

namespace {

// Makes a right-aligned box for whole numbers from 0 up, used for both the margin and the
// rotation.
QSpinBox *pixelBox(QWidget *parent, const QString &suffix, int value)
{
    auto *box = new QSpinBox(parent);
    box->setAlignment(Qt::AlignRight);
    // The range must come before the value: a new spin box ends at 99, so a value of 250 set first
    // would be cut to 99.
    box->setRange(0, INT_MAX);
    box->setSuffix(suffix);
    box->setValue(value);
    return box;
}

} // namespace

QtDockWidgetFont::QtDockWidgetFont(QWidget *parent)
    : QtDockWidget(tr("Font"), parent)
    , m_font(new QtFont(this))
{
    auto *box = new QGroupBox(this);
    auto *grid = new QGridLayout(box);

    // The button copies the font it is given, so later font changes have to be passed to it
    // through setChosenFont().
    auto *fontButton = new QtPushButtonFont(*m_font, box);
    addRow(grid, 0, tr("Font:"), fontButton, tr("Choose text font"));
    m_colorButton = new QtPushButtonColor(m_font->color(), box);
    addRow(grid, 1, tr("Color:"), m_colorButton, tr("Choose text color"));
    // No control here: the row is a heading for the two alignment rows below it.
    addRow(grid, 2, tr("Alignment:"), nullptr, QString());
    auto *horizontal = new QComboBox(box);
    // The order of the entries matters, since the row number itself is exchanged with the model as
    // the alignment index: 0 is left, 1 is centre, 2 is right.
    horizontal->addItems({ tr("Left"), tr("Center"), tr("Right") });
    horizontal->setCurrentIndex(m_font->horizontalIndex());
    addRow(grid, 3, tr("- Horizontal:"), horizontal, tr("Choose text horizontal alignment"));
    auto *vertical = new QComboBox(box);
    vertical->addItems({ tr("Top"), tr("Center"), tr("Bottom") });
    vertical->setCurrentIndex(m_font->verticalIndex());
    addRow(grid, 4, tr("- Vertical:"), vertical, tr("Choose text vertical alignment"));
    m_opacityBox = makeOpacityBox(box);
    m_opacityLabel = addRow(grid, 5, tr("Opacity:"), m_opacityBox, tr("Choose the text opacity"));
    auto *bounding = new QCheckBox(tr("Bounding rectangle"), box);
    bounding->setChecked(m_font->boundingRectangle());
    addWideRow(grid, 6, bounding, tr("Draw bounding rectangle around the text"));
    auto *margin = pixelBox(box, tr(" [px]"), m_font->margin());
    addRow(grid, 7, tr("Margin:"), margin, tr("Adjust bounding rectangle margin"));
    // The model holds the angle as a floating-point number, while the box shows whole degrees from
    // 0 up: 45.6 shows as 46 and -30.4 shows as 0. The model keeps its exact angle until the user
    // edits the box.
    auto *rotation = pixelBox(box, tr(" [°]"), qBound(0, qRound(m_font->rotation()), INT_MAX));
    addRow(grid, 8, tr("Rotation:"), rotation, tr("Adjust text rotation"));
    auto *text = new QLineEdit(m_font->text(), box);
    addWideRow(grid, 9, text, tr("Write your text here"));
    auto *antialiasing = new QCheckBox(tr("AntiAliasing"), box);
    antialiasing->setChecked(m_font->antialiasing());
    addWideRow(grid, 10, antialiasing, tr("Activate text antialiasing hint"));
    auto *pick = new QCheckBox(tr("Pick"), box);
    pick->setChecked(m_font->pick());
    addWideRow(grid, 11, pick, tr("Use tool picker in text color"));

    // Called once the opacity label and box exist, as it uses both, and before finish() measures
    // the finished grid.
    setOpacityEnabled(false);
    finish(box);

    QtFont *font = m_font;
    // Assigns into the existing model instead of replacing the object, so pointers obtained from
    // qtFont() stay valid.
    connect(fontButton, &QtPushButtonFont::fontChanged, font, [font](const QFont &chosen) { *font = chosen; });
    connect(m_colorButton, &QtPushButtonColor::colorChanged, font, &QtFont::setColor);
    connect(horizontal, qOverload<int>(&QComboBox::currentIndexChanged), font, &QtFont::setHorizontalIndex);
    connect(vertical, qOverload<int>(&QComboBox::currentIndexChanged), font, &QtFont::setVerticalIndex);
    connect(m_opacityBox, qOverload<double>(&QDoubleSpinBox::valueChanged), font, &QtFont::setOpacity);
    connect(bounding, &QCheckBox::clicked, font, &QtFont::setBoundingRectangle);
    connect(margin, qOverload<int>(&QSpinBox::valueChanged), font, &QtFont::setMargin);
    // The lambda widens the box's whole degrees to the double the model takes.
    connect(rotation, qOverload<int>(&QSpinBox::valueChanged), font,
        [font](int degrees) { font->setRotation(double(degrees)); });
    connect(text, &QLineEdit::textChanged, font, &QtFont::setText);
    connect(antialiasing, &QCheckBox::clicked, font, &QtFont::setAntialiasing);
    connect(pick, &QCheckBox::clicked, font, &QtFont::setPick);
    connect(font, &QtFont::colorChanged, m_colorButton, &QtPushButtonColor::setColor);
    setModelView([this, font, fontButton, horizontal, vertical, bounding, margin, rotation, antialiasing, pick] {
        fontButton->setChosenFont(*font);
        m_colorButton->setColor(font->color());
        horizontal->setCurrentIndex(font->horizontalIndex());
        vertical->setCurrentIndex(font->verticalIndex());
        bounding->setChecked(font->boundingRectangle());
        margin->setValue(font->margin());
        // Rounds and bounds exactly as at construction. With signals blocked by showModel(), an
        // angle of 45.6 shown as 46 is not written back as 46.
        rotation->setValue(qBound(0, qRound(font->rotation()), INT_MAX));
        antialiasing->setChecked(font->antialiasing());
        pick->setChecked(font->pick());
    });
}

// Deleting the child model here removes it from the dock's children, so the base class does not
// delete it again, and its connections are gone before the controls are destroyed.
QtDockWidgetFont::~QtDockWidgetFont() { delete m_font; }

// The model is set as well as the box, because the box emits nothing when its value does not
// change and is not yet connected when the constructor calls this.
void QtDockWidgetFont::setOpacityEnabled(bool enabled)
{
    resetOpacity(m_opacityLabel, m_opacityBox, enabled);
    m_font->setOpacity(1.0);
}
