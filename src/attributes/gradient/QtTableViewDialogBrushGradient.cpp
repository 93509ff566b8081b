#include "QtTableViewDialogBrushGradient.h"

#include "QtPushButtonColor.h"
#include "QtTableViewBrushGradient.h"

#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

namespace {
// The width a window needs for its title bar to show `title` whole: the title as the desktop shows it (followed
// by the application's name), plus room for the window's icon and buttons.
int titleBarWidth(const QString &title, const QFontMetrics &metrics)
{
    QString shown = title;
    const QString application = QGuiApplication::applicationDisplayName();
    if (!application.isEmpty() && application != title)
        shown += QStringLiteral(" \u2014 ") + application;
    // Icon and buttons are each about as wide as the bar is high.
    const int bar = 2 * metrics.height();
    return metrics.horizontalAdvance(shown) + 4 * bar;
}

}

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
    // One arrow step is one hundredth: the positions lie between 0 and 1.
    m_position->setSingleStep(0.01);
    m_color = new QtPushButtonColor(Qt::black, box);
    // After a colour is picked the button keeps the focus: Enter must still mean OK.
    m_color->setAutoDefault(false);
    grid->addWidget(new QLabel(tr("Position:"), box), 0, 0);
    grid->addWidget(m_position, 0, 1);
    grid->addWidget(new QLabel(tr("Color:"), box), 1, 0);
    grid->addWidget(m_color, 1, 1);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    const QIcon okIcon = style()->standardIcon(QStyle::SP_DialogOkButton);
    buttons->button(QDialogButtonBox::Ok)->setIcon(okIcon);
    buttons->button(QDialogButtonBox::Cancel)->setIcon(okIcon);
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QGridLayout(this);
    layout->addWidget(box, 0, 0);
    layout->addWidget(buttons, 1, 0);
    adjustSize();
    // Wide enough for the title bar to show the whole title, as the desktop shows it.
    setFixedSize(size().expandedTo(QSize(titleBarWidth(windowTitle(), fontMetrics()), 0)));
}

void QtTableViewDialogBrushGradient::setPositionEnabled(bool enabled) { m_position->setEnabled(enabled); }

double QtTableViewDialogBrushGradient::position() const { return m_position->value(); }

void QtTableViewDialogBrushGradient::setPosition(double position) { m_position->setValue(position); }

QColor QtTableViewDialogBrushGradient::color() const { return m_color->color(); }

void QtTableViewDialogBrushGradient::setColor(const QColor &color) { m_color->setColor(color); }
