#pragma once

#include "QtDialogTransform.h"

#include <QVector>

class QDoubleSpinBox;
class QPushButton;

/// "Rotate": the angle in degrees, counter-clockwise, 0.0 to 360.0 with one decimal; 45 at first. Below it the
/// quarter-turn presets, which put their angle into the box: 90° clockwise (270), 90° counter-clockwise (90)
/// and 180°.
class QtDialogTransformRotate : public QtDialogTransform {
    Q_OBJECT
public:
    explicit QtDialogTransformRotate(QWidget *parent);

    double angle() const;
    QDoubleSpinBox *angleBox() const;
    /// The preset buttons, in the order clockwise, counter-clockwise, 180°.
    QVector<QPushButton *> presetButtons() const;

private:
    QDoubleSpinBox *m_angle;
    QVector<QPushButton *> m_presets;
};
