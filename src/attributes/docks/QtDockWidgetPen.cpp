/*
 * Builds the controls that edit one pen model and wires them to it. Controls are created from the
 * model's current values and connected afterwards, so construction writes none of those values
 * back. User edits then reach the pen directly, and a colour set elsewhere comes back to the
 * colour button through colorChanged. The function given to setModelView() copies the pen's values
 * into the controls when showModel() asks for it.
 */
#include "QtDockWidgetPen.h"

#include "QtPen.h"
#include "QtPushButtonColor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QSpinBox>

namespace {

// Fills a combo box by calling name for rows 0 to count - 1, so row numbers match the pen's index
// functions. The current row is chosen before the caller connects anything, so no slot sees that
// change.
QComboBox *nameCombo(QWidget *parent, int count, QString (*name)(int), int current)
{
    auto *combo = new QComboBox(parent);
    for (int i = 0; i < count; ++i)
        combo->addItem(name(i));
    combo->setCurrentIndex(current);
    return combo;
}

} // namespace

QtDockWidgetPen::QtDockWidgetPen(QWidget *parent)
    : QtDockWidget(tr("Pen"), parent)
    , m_pen(new QtPen(this))
{
    auto *box = new QGroupBox(this);
    auto *grid = new QGridLayout(box);

    m_colorButton = new QtPushButtonColor(m_pen->color(), box);
    addRow(grid, 0, tr("Color:"), m_colorButton, tr("Choose pen color"));
    auto *width = new QSpinBox(box);
    width->setAlignment(Qt::AlignRight);
    // A pen width outside the range shows as the nearest end, so 0 would show as 1; the pen itself
    // changes only when the box reports an edit.
    width->setRange(1, 1000);
    width->setSingleStep(1);
    width->setSuffix(tr(" [px]"));
    width->setValue(m_pen->width());
    addRow(grid, 1, tr("Width:"), width, tr("Choose pen width"));
    auto *cap = nameCombo(box, QtPen::capStyleCount(), &QtPen::capStyleName, m_pen->capStyleIndex());
    addRow(grid, 2, tr("Cap style:"), cap, tr("Choose pen cap style"));
    auto *join = nameCombo(box, QtPen::joinStyleCount(), &QtPen::joinStyleName, m_pen->joinStyleIndex());
    addRow(grid, 3, tr("Join style:"), join, tr("Choose pen join style"));
    auto *style = nameCombo(box, QtPen::styleCount(), &QtPen::styleName, m_pen->styleIndex());
    addRow(grid, 4, tr("Style:"), style, tr("Choose pen style"));
    m_opacityBox = makeOpacityBox(box);
    m_opacityLabel = addRow(grid, 5, tr("Opacity:"), m_opacityBox, tr("Choose the pen opacity"));
    auto *antialiasing = new QCheckBox(tr("AntiAliasing"), box);
    antialiasing->setChecked(m_pen->antialiasing());
    addWideRow(grid, 6, antialiasing, tr("Activate pen antialiasing hint"));
    auto *pick = new QCheckBox(tr("Pick"), box);
    pick->setChecked(m_pen->pick());
    addWideRow(grid, 7, pick, tr("Use tool picker in pen color"));

    // Needs the opacity label and box, and must precede the connections only in the sense that it
    // does not rely on them: it sets the pen's opacity itself.
    setOpacityEnabled(false);
    finish(box);

    QtPen *pen = m_pen;
    connect(m_colorButton, &QtPushButtonColor::colorChanged, pen, &QtPen::setColor);
    // setWidth() belongs to QPen, which is not a QObject, so it cannot be connected as a slot
    // directly. Passing pen as the context ends the connection when the pen is destroyed.
    connect(width, qOverload<int>(&QSpinBox::valueChanged), pen, [pen](int value) { pen->setWidth(value); });
    connect(cap, qOverload<int>(&QComboBox::currentIndexChanged), pen, &QtPen::setCapStyleIndex);
    connect(join, qOverload<int>(&QComboBox::currentIndexChanged), pen, &QtPen::setJoinStyleIndex);
    connect(style, qOverload<int>(&QComboBox::currentIndexChanged), pen, &QtPen::setStyleIndex);
    connect(m_opacityBox, qOverload<double>(&QDoubleSpinBox::valueChanged), pen, &QtPen::setOpacity);
    connect(antialiasing, &QCheckBox::clicked, pen, &QtPen::setAntialiasing);
    connect(pick, &QCheckBox::clicked, pen, &QtPen::setPick);
    // Closes the colour loop quietly: the button updates its face and emits nothing, so the pen is
    // not set a second time.
    connect(pen, &QtPen::colorChanged, m_colorButton, &QtPushButtonColor::setColor);
    setModelView([this, pen, width, cap, join, style, antialiasing, pick] {
        m_colorButton->setColor(pen->color());
        width->setValue(pen->width());
        cap->setCurrentIndex(pen->capStyleIndex());
        join->setCurrentIndex(pen->joinStyleIndex());
        // A custom dash pattern shows as the last row. Because showModel() blocks signals, that
        // row is not sent to setStyleIndex() and the pattern stays in the pen.
        style->setCurrentIndex(pen->styleIndex());
        antialiasing->setChecked(pen->antialiasing());
        pick->setChecked(pen->pick());
    });
}

// The pen is a child of the dock; deleting it here takes it off the child list before the base
// class deletes the rest. Pointers obtained from qtPen() are invalid from this point on.
QtDockWidgetPen::~QtDockWidgetPen() { delete m_pen; }

void QtDockWidgetPen::setOpacityEnabled(bool enabled)
{
    resetOpacity(m_opacityLabel, m_opacityBox, enabled);
    // The box emits nothing when it already shows 1.0.
    m_pen->setOpacity(1.0);
}
