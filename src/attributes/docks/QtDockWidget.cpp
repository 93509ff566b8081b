/*
 * Gives the attribute docks shared layout helpers and one way to refresh their controls from a
 * model. A subclass fills a grid, hands the group box to finish() and registers a function with
 * setModelView(); showModel() later runs that function with the controls' signals blocked, so that
 * showing a value does not write it back.
 */
#include "QtDockWidget.h"

#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QSignalBlocker>
#include <vector>

QtDockWidget::QtDockWidget(const QString &title, QWidget *parent)
    : QDockWidget(title, parent)
{
    setObjectName(title);
    setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
}

QtDockWidget::~QtDockWidget() = default;

QLabel *QtDockWidget::addRow(
    QGridLayout *grid, int row, const QString &label, QWidget *control, const QString &whatsThis)
{
    auto *caption = new QLabel(label, grid->parentWidget());
    caption->setWhatsThis(whatsThis);
    grid->addWidget(caption, row, 0);
    // A null control leaves the caption alone in its row, where it serves as a heading.
    if (control) {
        control->setWhatsThis(whatsThis);
        grid->addWidget(control, row, 1);
    }
    return caption;
}

void QtDockWidget::addWideRow(QGridLayout *grid, int row, QWidget *control, const QString &whatsThis)
{
    control->setWhatsThis(whatsThis);
    grid->addWidget(control, row, 0, 1, 2);
}

QDoubleSpinBox *QtDockWidget::makeOpacityBox(QWidget *parent)
{
    auto *box = new QDoubleSpinBox(parent);
    box->setAlignment(Qt::AlignRight);
    box->setRange(0.0, 1.0);
    box->setDecimals(1);
    box->setSingleStep(0.1);
    box->setValue(1.0);
    return box;
}

void QtDockWidget::resetOpacity(QLabel *label, QDoubleSpinBox *box, bool enabled)
{
    label->setEnabled(enabled);
    box->setValue(1.0);
    box->setEnabled(enabled);
}

void QtDockWidget::showModel()
{
    if (!m_showModel || !widget())
        return;
    // The search covers the whole tree below the group box, and the blockers live until this
    // method returns, so they span the whole m_showModel() call.
    QList<QWidget *> controls = widget()->findChildren<QWidget *>();
    std::vector<QSignalBlocker> blockers;
    blockers.reserve(size_t(controls.size()));
    for (QWidget *control : qAsConst(controls))
        blockers.emplace_back(control);
    m_showModel();
}

void QtDockWidget::setModelView(const std::function<void()> &show) { m_showModel = show; }

void QtDockWidget::finish(QGroupBox *box)
{
    // The box must already hold its rows, because the height is measured once here and then fixed.
    setWidget(box);
    adjustSize();
    setFixedHeight(height());
}
