#include "QtTableViewDialogBrushGradient.h"

#include "QtPushButtonColor.h"
#include "QtTableViewBrushGradient.h"

#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

QtTableViewDialogBrushGradient::QtTableViewDialogBrushGradient(QtTableViewBrushGradient *table)
    : QDialog(table, Qt::WindowTitleHint | Qt::WindowSystemMenuHint)
{
    setObjectName(QStringLiteral("QtTableViewDialogBrushGradient"));
    setWindowTitle(tr("Brush gradient value"));
    auto *box = new QGroupBox(this);
    auto *grid = new QGridLayout(box);
    m_position = new QDoubleSpinBox(box);
    m_position->setAlignment(Qt::AlignRight);
    m_position->setRange(0.0, 1.0);
    m_color = new QtPushButtonColor(Qt::black, box);
    grid->addWidget(new QLabel(tr("Position:"), box), 0, 0);
    grid->addWidget(m_position, 0, 1);
    grid->addWidget(new QLabel(tr("Color:"), box), 1, 0);
    grid->addWidget(m_color, 1, 1);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    const QIcon okIcon = style()->standardIcon(QStyle::SP_DialogOkButton);
    buttons->button(QDialogButtonBox::Ok)->setIcon(okIcon);
    buttons->button(QDialogButtonBox::Cancel)->setIcon(okIcon);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QGridLayout(this);
    layout->addWidget(box, 0, 0);
    layout->addWidget(buttons, 1, 0);
    adjustSize();
    setFixedSize(size());
}

void QtTableViewDialogBrushGradient::setPositionEnabled(bool enabled) { m_position->setEnabled(enabled); }

double QtTableViewDialogBrushGradient::position() const { return m_position->value(); }

void QtTableViewDialogBrushGradient::setPosition(double position) { m_position->setValue(position); }

QColor QtTableViewDialogBrushGradient::color() const { return m_color->color(); }

void QtTableViewDialogBrushGradient::setColor(const QColor &color) { m_color->setColor(color); }
