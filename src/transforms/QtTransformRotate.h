#pragma once

#include "QtTransform.h"

/// Turns the image counter-clockwise by an angle on the square of its diagonal and crops it to the pixels
/// that differ from the background (ImageGeometry::rotated); the zoom is reset afterwards. A turn that
/// leaves no such pixel, and one whose outline is beyond the budget of opening, are refused. Exactly 90, 180
/// and 270 degrees move every pixel unchanged instead (QuarterTurn), keeping the size and the format.
class QtTransformRotate : public QtTransform {
    Q_OBJECT
public:
    explicit QtTransformRotate(QtWidgetImage *widgetImage);
    void setAngle(double angle);
    QString title() const override;
    QString historyLabel(const QImage &source) const override;

protected:
    QImage compute(const QImage &source, RowBandRunner *runner) override;
    bool changesSize() const override;

private:
    double m_angle = 0.0;
};
