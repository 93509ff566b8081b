#pragma once

#include <QSlider>

/// The centred slider of the control dialog: -100 to 100, ticks every 100 below the groove, starting at 0;
/// a double click puts it back to 0. Read as value × 0.01, an offset from -1.0 to 1.0.
class QtSliderControl : public QSlider {
    Q_OBJECT
public:
    explicit QtSliderControl(QWidget *parent);

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override;
};
