/*
 * A horizontal slider from -100 to 100 that starts in the middle and returns there on a double
 * click.
 */
#include "QtSliderControl.h"

QtSliderControl::QtSliderControl(QWidget *parent)
    : QSlider(Qt::Horizontal, parent)
{
    setObjectName(QStringLiteral("QtSliderControl"));
    setRange(-100, 100);
    setTickInterval(100);
    setTickPosition(QSlider::TicksBelow);
    setValue(0);
}

void QtSliderControl::mouseDoubleClickEvent(QMouseEvent *event)
{
    QSlider::mouseDoubleClickEvent(event);
    // The base class handles a double click as a press, which can move the slider, so the reset
    // comes after it.
    setValue(0);
}
