#include "QtDialogSettings.h"

#include "DialogFrame.h"
#include "QtApplication.h"
#include "QtPushButtonColor.h"

#include <QSpinBox>

QtDialogSettings::QtDialogSettings(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("QtDialogSettings"));
    // Without the application object (tests of other parts) the toolkit's defaults of the widgets stay.
    const QtApplication *app = QtApplication::instance();
    QGridLayout *grid = DialogFrame::begin(this);
    QWidget *box = grid->parentWidget();

    m_dimension = new QSpinBox(box);
    m_dimension->setAlignment(Qt::AlignRight);
    m_dimension->setRange(1, 100);
    m_dimension->setSuffix(tr(" [mm]"));
    if (app)
        m_dimension->setValue(app->transparentDimension);
    m_transparentColor1 = new QtPushButtonColor(app ? app->transparentColor1 : QColor(), box);
    m_transparentColor2 = new QtPushButtonColor(app ? app->transparentColor2 : QColor(), box);
    m_selectColor1 = new QtPushButtonColor(app ? app->selectColor1 : QColor(), box);
    m_selectColor2 = new QtPushButtonColor(app ? app->selectColor2 : QColor(), box);

    DialogFrame::addRow(
        grid, 0, tr("Transparent grid dimension:"), m_dimension, tr("Dimension for the transparent background grid"));
    const QString gridColors = tr("Colors for the transparent background grid");
    DialogFrame::addRow(grid, 1, tr("Transparent grid colors:"), m_transparentColor1, gridColors);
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
