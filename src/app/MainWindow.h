#pragma once

#include <QMainWindow>
#include <QPointer>
#include <array>

class QMenu;
class QMimeData;
class QToolButton;
class QtActionGroup;
class QtBrush;
class QtFont;
class QtMdiArea;
class QtMdiWindow;
class QtPen;
class QtStatusBar;
class QtToolBar;
class QtWidgetImage;

/// The main window: document area, menus and tool bars, status bar and the drawing attribute models.
/// Everything in it follows the active document window (updateActions).
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

    /// Shows the window and opens the files named on a command line.
    void start(const QStringList &files);
    /// Opens `fileName`, or activates the document that shows that file under any name.
    void openFile(const QString &fileName);
    /// The absolute name without links, "." or "..", by which the editor keeps and compares a file.
    static QString canonicalName(const QString &fileName);
    void openImage(const QImage &image);
    /// Opens what a drop or the clipboard carries: an image as an untitled document, else each local file.
    void openMimeData(const QMimeData *mimeData);
    void updateActions();
    /// Tells the user something in the status bar, for a while, without interrupting the work.
    void showMessage(const QString &message);
    void enableDocumentActions(bool enabled);
    void readSettings();
    void writeSettings();

    void newImage();
    void openFiles();
    void saveImage();
    void saveImageAs();
    void printImage();
    void printPreview();
    void showProperties();
    void pasteClipboard();
    void addRecentFile(const QString &fileName);
    void clearRecentFiles();
    /// Files of the Recent menu from top (newest) to bottom.
    QStringList recentFiles() const;

    QtMdiArea *mdiArea() const;
    QtStatusBar *statusBarWidget() const;
    QtMdiWindow *activeWindow() const;
    QtWidgetImage *activeCanvas() const;
    QtPen *qtPen() const;
    QtBrush *qtBrush() const;
    QtFont *qtFont() const;
    QMenu *recentMenu() const;
    QToolButton *recentButton() const;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void buildMenus();
    void buildFileMenu();
    void buildEditMenu();
    void buildViewMenu();
    void buildToolMenu();
    void buildTransformMenu();
    void buildWindowMenu();
    void buildHelpMenu();
    QAction *createAction(QMenu *menu, const QIcon &icon, const QString &text, const QKeySequence &shortcut,
        const QString &whatsThis, const QString &objectName);
    void triggerTool(QAction *action, int id, bool checked);
    QtMdiWindow *addDocumentWindow(QtMdiWindow *window);

    bool m_menusBuilt = false;
    bool m_geometryRestored = false;
    QtMdiArea *m_mdiArea;
    QPointer<QtMdiWindow> m_activeWindow;
    QPointer<QtWidgetImage> m_activeCanvas;
    std::array<QtToolBar *, 7> m_toolBars {};
    QtStatusBar *m_statusBar;
    QtPen *m_pen;
    QtBrush *m_brush;
    QtFont *m_font;

    QMenu *m_recentMenu = nullptr;
    QToolButton *m_recentButton = nullptr;
    QMenu *m_toolMenu = nullptr;
    QMenu *m_transformMenu = nullptr;
    QMenu *m_zoomMenu = nullptr;
    QToolButton *m_zoomButton = nullptr;
    QMenu *m_windowMenu = nullptr;
    QMenu *m_filesMenu = nullptr;

    QAction *m_saveAction = nullptr;
    QAction *m_saveAsAction = nullptr;
    QAction *m_printAction = nullptr;
    QAction *m_printPreviewAction = nullptr;
    QAction *m_propertiesAction = nullptr;
    QAction *m_undoAction = nullptr;
    QAction *m_redoAction = nullptr;
    QAction *m_copyAction = nullptr;
    QAction *m_tabbedAction = nullptr;
    QAction *m_histogramAction = nullptr;
    QAction *m_view3dAction = nullptr;
    std::array<QAction *, 12> m_toolActions {};
    std::array<int, 12> m_toolIds {};
    QAction *m_alphaChannelAction = nullptr;
    QAction *m_invertRgbaAction = nullptr;
    QAction *m_rgbToBgrAction = nullptr;
    std::array<QAction *, 3> m_dockActions {};
    std::array<QAction *, 7> m_toolBarActions {};

    QtActionGroup *m_toolGroup = nullptr;
    QtActionGroup *m_windowGroup = nullptr;
};
