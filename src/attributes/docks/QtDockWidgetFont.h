#pragma once

#include "QtDockWidget.h"

class QDoubleSpinBox;
class QLabel;
class QtFont;
class QtPushButtonColor;

/// "Font": owns the font model of the text tool and edits its font, colour, alignment, opacity, box, margin,
/// rotation, text, antialiasing and pick flag.
class QtDockWidgetFont : public QtDockWidget {
    Q_OBJECT

public:
    explicit QtDockWidgetFont(QWidget *parent);
    ~QtDockWidgetFont() override;

    QtFont *qtFont() const { return m_font; }
    /// Opacity editable only for images with an alpha channel; resets it to 1.0 either way.
    void setOpacityEnabled(bool enabled);

private:
    QtFont *m_font;
    QtPushButtonColor *m_colorButton;
    QLabel *m_opacityLabel;
    QDoubleSpinBox *m_opacityBox;
};
