#pragma once

// A main window per test over a folder of small image files, for the tests of the main window's commands.
// Test classes derive from it and QtTest runs its initTestCase, init and cleanup for them; a class that needs
// more declares its own slot of that name and calls the fixture's.

#include "MainWindow.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

class QAction;
class QtMdiWindow;

/// A picture with distinct pixels in `format`; for ARGB32 one pixel is fully transparent.
QImage patternImage(QImage::Format format, QRgb seed);

QByteArray readAll(const QString &fileName);

/// The display settings every test starts from.
void resetApplicationValues();

class MainWindowFixture : public QObject {
    Q_OBJECT

protected slots:
    /// Writes rgb.png, argb.png, indexed.png, photo.jpg, picture.bmp, the unreadable empty.png, truncated.png
    /// and notes.txt, and the folder "folder".
    void initTestCase();
    void init();
    void cleanup();

protected:
    /// A new main window, shown, exposed and active; null when the display does not give it that.
    MainWindow *showWindow();
    /// `image` saved in the test folder; the file's name, or an empty one when it could not be written.
    QString writeImage(const QString &name, const QImage &image, const char *format = nullptr);
    QList<QtMdiWindow *> documents() const;
    QStringList documentNames() const;
    QAction *action(const QString &name) const;
    /// A fresh copy of rgb.png, opened and changed once.
    QtMdiWindow *openEdited(const QString &name);

    QTemporaryDir m_dir;
    QString m_startFolder;
    std::unique_ptr<MainWindow> m_window;
};

/// The main of a main-window test: the toolkit's own dialogs, 96 dpi, the user's configuration folder a test
/// one, and an application that outlives its last window.
#define QUILLMARK_MAINWINDOW_TEST_MAIN(TestClass)                                                                      \
    int main(int argc, char **argv)                                                                                    \
    {                                                                                                                  \
        QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);                                                   \
        QtApplication app(argc, argv);                                                                                 \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                                       \
        QStandardPaths::setTestModeEnabled(true);                                                                      \
        app.setQuitOnLastWindowClosed(false);                                                                          \
        TestClass test;                                                                                                \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                     \
        return QTest::qExec(&test, argc, argv);                                                                        \
    }
