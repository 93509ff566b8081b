#pragma once

#include <QMdiSubWindow>

class MainWindow;
class QtMdiArea;
class QtPen;
class QtProcedureClose;
class QtStatusBar;
class QtWidgetImage;

/// A document window: a scroll area holding one canvas, titled with the canvas's file name and " [*]".
class QtMdiWindow : public QMdiSubWindow {
    Q_OBJECT
public:
    QtMdiWindow(const QString &fileName, MainWindow *mainWindow);
    QtMdiWindow(const QImage &image, MainWindow *mainWindow);
    /// The document of `fileName`, decoded elsewhere.
    QtMdiWindow(const QString &fileName, const QImage &image, MainWindow *mainWindow);
    ~QtMdiWindow() override;

    QtWidgetImage *canvas() const;
    QtPen *pen() const;
    MainWindow *mainWindow() const;
    QtProcedureClose *procedureClose() const;
    void updateTitle();
    /// Saves in place (or asks for a name); true only when the file was written.
    bool save();
    bool saveAs();

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    explicit QtMdiWindow(MainWindow *mainWindow);
    void finish();
    void saved();

    MainWindow *m_mainWindow;
    QtMdiArea *m_mdiArea;
    QtStatusBar *m_statusBar;
    QtWidgetImage *m_canvas = nullptr;
    QtProcedureClose *m_procedureClose;
};
