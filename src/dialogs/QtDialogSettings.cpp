/*
 * Lets the user edit a copy of the shared display settings. The constructor reads the current
 * values once into a spin box and four colour buttons; from then on the widgets hold the state and
 * the getters read them directly. values() gathers the getters' results into one object.
 */
#include "QtDialogSettings.h"

#include "DialogFrame.h"
#include "DisplaySettings.h"
#include "QtPushButtonColor.h"

#include <QSpinBox>

QtDialogSettings::QtDialogSettings(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("QtDialogSettings"));
    // Used only to fill the widgets; a later change to the shared settings does not reach an open
    // dialog.
    const DisplaySettings::Values &current = DisplaySettings::instance()->values();
    QGridLayout *grid = DialogFrame::begin(this);
    QWidget *box = grid->parentWidget();

    m_dimension = new QSpinBox(box);
    m_dimension->setAlignment(Qt::AlignRight);
    // The range has to come before the value: a spin box starts with 0 to 99, so a stored 100
    // would be cut to 99.
    m_dimension->setRange(1, 100);
    m_dimension->setSuffix(tr(" [mm]"));
    m_dimension->setValue(current.transparentDimension);
    m_transparentColor1 = new QtPushButtonColor(current.transparentColor1, box);
    m_transparentColor2 = new QtPushButtonColor(current.transparentColor2, box);
    m_selectColor1 = new QtPushButtonColor(current.selectColor1, box);
    m_selectColor2 = new QtPushButtonColor(current.selectColor2, box);

    DialogFrame::addRow(
        grid, 0, tr("Transparent grid dimension:"), m_dimension, tr("Dimension for the transparent background grid"));
    const QString gridColors = tr("Colors for the transparent background grid");
    DialogFrame::addRow(grid, 1, tr("Transparent grid colors:"), m_transparentColor1, gridColors);
    // The second colour has no label of its own and bypasses addRow(), so its help text is set
    // here. It takes grid row 2, which is why the next labelled row is 3.
    m_transparentColor2->setWhatsThis(gridColors);
    grid->addWidget(m_transparentColor2, 2, 1);
    const QString selectColors = tr("Colors for the selection tools");
    DialogFrame::addRow(grid, 3, tr("Tool select colors:"), m_selectColor1, selectColors);
    m_selectColor2->setWhatsThis(selectColors);
    grid->addWidget(m_selectColor2, 4, 1);
    DialogFrame::end(this, true);
}

QColor QtDialogSettings::selectColor1() const { return m_selectColor1->color(); }

QColor QtDialogSettings::selectColor2() const { return m_selectColor2->color(); }

QColor QtDialogSettings::transparentColor1() const { return m_transparentColor1->color(); }

QColor QtDialogSettings::transparentColor2() const { return m_transparentColor2->color(); }

int QtDialogSettings::transparentDimension() const { return m_dimension->value(); }

DisplaySettings::Values QtDialogSettings::values() const
{
    // A field added to DisplaySettings::Values has to be filled here too, or the edited set would
    // carry its default.
    DisplaySettings::Values values;
    values.selectColor1 = selectColor1();
    values.selectColor2 = selectColor2();
    values.transparentColor1 = transparentColor1();
    values.transparentColor2 = transparentColor2();
    values.transparentDimension = transparentDimension();
    return values;
}
