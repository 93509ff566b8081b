#pragma once

#include <QApplication>
#include <QColor>

/// The application object; holds the display settings shared by the canvases and the selection tools.
class QtApplication : public QApplication {
    Q_OBJECT
public:
    QtApplication(int &argc, char **argv);
    ~QtApplication() override;

    /// The INI settings file to read: beside the executable, or in the user's configuration folder when the
    /// executable's folder (or the file there) cannot be written and the user's folder already holds one.
    static QString settingsFileName();
    /// Where the settings are written: beside the executable when that can be written, else the user's
    /// configuration folder (created when missing).
    static QString settingsWriteFileName();

    static QtApplication *instance();

    QColor selectColor1 = Qt::black;
    QColor selectColor2 = Qt::blue;
    QColor transparentColor1 = Qt::gray;
    QColor transparentColor2 = Qt::darkGray;
    int transparentDimension = 2;
};
