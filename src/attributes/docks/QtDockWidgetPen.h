#pragma once

#include "QtDockWidget.h"

class QDoubleSpinBox;
class QLabel;
class QtPen;
class QtPushButtonColor;

/// "Pen": owns the pen model the drawing tools stroke with and edits its colour, width, cap, join, style,
/// opacity, antialiasing and pick flag.
class QtDockWidgetPen : public QtDockWidget {
    Q_OBJECT

public:
    explicit QtDockWidgetPen(QWidget *parent);
    ~QtDockWidgetPen() override;

    QtPen *qtPen() const { return m_pen; }
    /// Opacity editable only for images with an alpha channel; resets it to 1.0 either way.
    void setOpacityEnabled(bool enabled);

private:
    QtPen *m_pen;
    QtPushButtonColor *m_colorButton;
    QLabel *m_opacityLabel;
    QDoubleSpinBox *m_opacityBox;
};
