#pragma once

#include <QEvent>
#include <QObject>
#include <QPaintEvent>
#include <QRegion>
#include <QWidget>
#include <utility>

// Collects the regions a widget is painted in, as the window system's backing store receives them. render()
// paints through the same events, so take() what came before the step to be measured.
class PaintedRegions : public QObject {
public:
    explicit PaintedRegions(QWidget *widget) { widget->installEventFilter(this); }
    QRegion take() { return std::exchange(m_region, QRegion()); }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            m_region += static_cast<QPaintEvent *>(event)->region();
        return false;
    }

private:
    QRegion m_region;
};
