#pragma once

#include "DisplaySettings.h"

#include <QApplication>
#include <QColor>

/// The application object; holds the display settings shared by the canvases and the selection tools.
class QtApplication : public QApplication {
    Q_OBJECT
public:
    QtApplication(int &argc, char **argv);
    ~QtApplication() override;

    /// The INI settings file to read (SettingsLocation): for a copy run where it was built, beside the
    /// executable, or in the user's configuration folder when the executable's folder (or the file there)
    /// cannot be written and the user's folder already holds one; for an installed copy, the user's folder.
    static QString settingsFileName();
    /// Where the settings are written: beside the executable when that can be written and the copy is not an
    /// installed one, else the user's configuration folder (created when missing).
    static QString settingsWriteFileName();

    static QtApplication *instance();
    /// The application's name as the user sees it: "Quillmark".
    static QString displayName();

    /// The shared display values; set() on it announces a change so that every canvas repaints at once.
    static DisplaySettings *displaySettings();

    // The five display values by name, read and written in place in the shared set.
    QColor &selectColor1 = DisplaySettings::instance()->stored().selectColor1;
    QColor &selectColor2 = DisplaySettings::instance()->stored().selectColor2;
    QColor &transparentColor1 = DisplaySettings::instance()->stored().transparentColor1;
    QColor &transparentColor2 = DisplaySettings::instance()->stored().transparentColor2;
    int &transparentDimension = DisplaySettings::instance()->stored().transparentDimension;
};
