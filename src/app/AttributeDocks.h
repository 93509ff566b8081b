#pragma once

class QAction;
class QDockWidget;
class QMainWindow;
class QSettings;
class QtDockWidgetBrush;
class QtDockWidgetFont;
class QtDockWidgetPen;

/// The pen, brush and font docks of the main window: created as its children and placed at its sides (pen and
/// brush on the left, the brush below the pen, the font on the right), their geometry kept in the settings file,
/// and each shown or hidden by a checkable action that also follows the dock when it is closed another way.
class AttributeDocks {
public:
    explicit AttributeDocks(QMainWindow *window);

    QtDockWidgetPen *pen() const { return m_pen; }
    QtDockWidgetBrush *brush() const { return m_brush; }
    QtDockWidgetFont *font() const { return m_font; }

    /// Ties each action to its dock both ways: triggering shows or hides the dock, and showing or closing the dock
    /// (its own close button, a restored window state) checks or clears the action.
    void connectToggles(QAction *pen, QAction *brush, QAction *font);
    /// Opacity can be edited only for images with an alpha channel; every call resets it to 1.0.
    void setOpacityEnabled(bool enabled);

    /// The three dock geometry keys; a missing key restores nothing.
    void readGeometry(const QSettings &settings);
    void writeGeometry(QSettings &settings) const;
    /// The attributes of the three models (AttributeSettings), shown in the docks once read.
    void readAttributes(const QSettings &settings);
    void writeAttributes(QSettings &settings) const;

    /// Ties one dock to its action both ways, as connectToggles does for the three.
    static void connectToggle(QDockWidget *dock, QAction *action);

private:
    QtDockWidgetPen *m_pen;
    QtDockWidgetBrush *m_brush;
    QtDockWidgetFont *m_font;
};
