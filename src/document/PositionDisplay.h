#pragma once

class QPoint;

/// Where a canvas shows the image pixel under the mouse: the main window's status bar.
class PositionDisplay {
public:
    virtual void setPosition(const QPoint &position) = 0;

protected:
    ~PositionDisplay() = default;
};
