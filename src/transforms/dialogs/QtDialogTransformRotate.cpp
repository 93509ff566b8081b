/*
 * Lays out a form with one number box for the angle and a row of buttons that fill it. The box
 * holds the only angle there is: a button writes its number there and does nothing else, so
 * angle() reads the same place whether the value was typed or clicked.
 */
#include "QtDialogTransformRotate.h"

#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>

QtDialogTransformRotate::QtDialogTransformRotate(QWidget *parent)
    : QtDialogTransform(parent, tr("Rotate"))
    , m_angle(new QDoubleSpinBox(this))
{
    setObjectName(QStringLiteral("QtDialogTransformRotate"));
    m_angle->setDecimals(1);
    // The box clamps to this range, so angle() cannot return less than 0.0 or more than 360.0.
    m_angle->setRange(0.0, 360.0);
    m_angle->setSuffix(QStringLiteral(" [°]"));
    m_angle->setAlignment(Qt::AlignRight);
    m_angle->setValue(45.0);
    QGridLayout *grid = settingsGrid();
    addRow(grid, 0, tr("Angle:"), m_angle, tr("Angle to be rotated"));

    // The angle turns counter-clockwise: a clockwise quarter turn is 270 degrees.
    const struct {
        const char *text;
        double angle;
        const char *name;
    } presets[] = { { QT_TR_NOOP("90° clockwise"), 270.0, "presetClockwise" },
        { QT_TR_NOOP("90° counter-clockwise"), 90.0, "presetCounterClockwise" },
        { QT_TR_NOOP("180°"), 180.0, "presetHalfTurn" } };
    auto *row = new QWidget(grid->parentWidget());
    auto *buttons = new QHBoxLayout(row);
    buttons->setContentsMargins(0, 0, 0, 0);
    for (const auto &preset : presets) {
        // QT_TR_NOOP only marks the texts for translation; the lookup happens here.
        auto *button = new QPushButton(tr(preset.text), row);
        button->setObjectName(QLatin1String(preset.name));
        // Enter in the angle box still means OK.
        button->setAutoDefault(false);
        // Copied by value because presets is a local array that is gone by the time a button is
        // clicked.
        const double angle = preset.angle;
        connect(button, &QPushButton::clicked, m_angle, [this, angle] { m_angle->setValue(angle); });
        buttons->addWidget(button);
        m_presets.append(button);
    }
    addRow(grid, 1, tr("Quarter turns:"), row,
        tr("Put a quarter or half turn into the angle; whole quarter turns keep every pixel as it is"));
    finish();
}

double QtDialogTransformRotate::angle() const { return m_angle->value(); }

QDoubleSpinBox *QtDialogTransformRotate::angleBox() const { return m_angle; }

QVector<QPushButton *> QtDialogTransformRotate::presetButtons() const { return m_presets; }
