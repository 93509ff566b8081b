#pragma once

#include "QtDockWidget.h"

class QDoubleSpinBox;
class QLabel;
class QtBrush;
class QtPushButtonColor;

/// "Brush": owns the brush model the drawing tools fill with; chooses between its colour and pattern and its
/// gradient, and edits opacity, corner radius, antialiasing and the pick flag.
class QtDockWidgetBrush : public QtDockWidget {
    Q_OBJECT

public:
    explicit QtDockWidgetBrush(QWidget *parent);
    ~QtDockWidgetBrush() override;

    QtBrush *qtBrush() const { return m_brush; }
    /// Opacity editable only for images with an alpha channel; resets it to 1.0 either way.
    void setOpacityEnabled(bool enabled);

private:
    QtBrush *m_brush;
    QtPushButtonColor *m_colorButton;
    QLabel *m_opacityLabel;
    QDoubleSpinBox *m_opacityBox;
};
