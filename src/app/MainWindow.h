#pragma once

#include "ActionTable.h"
#include "AttributeDocks.h"
#include "DecodeResult.h"
#include "SaveOptions.h"

#include <QMainWindow>
#include <QPointer>
#include <QVector>
#include <map>

class ImageOpener;
class QMenu;
class QMimeData;
class QToolButton;
class QtActionGroup;
class QtDockWidgetHistory;
class QtBrush;
class QtFont;
class QtMdiArea;
class QtMdiWindow;
class QtPen;
class QtStatusBar;
class QtTool;
class QtToolBar;
class QtWidgetImage;
class RecentFiles;
class RecoveryStore;

/// The main window: document area, menus and tool bars, status bar and the docks of the drawing attributes.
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
    /// Offers the unsaved work of editors that ended without closing their documents (at start).
    void offerRecovery();
    /// Opens `fileName`, or activates the document that shows that file under any name. The image is decoded
    /// off the GUI thread within the size budget; this returns once its document is there, or it was refused
    /// (the user is told why) or cancelled, running the event loop meanwhile.
    void openFile(const QString &fileName);
    /// The absolute name without links, "." or "..", by which the editor keeps and compares a file.
    static QString canonicalName(const QString &fileName);
    void openImage(const QImage &image);
    /// Opens what a drop or the clipboard carries: an image as an untitled document, else each local file.
    /// Image bytes from other programs take the same bounded decoding as files.
    void openMimeData(const QMimeData *mimeData);
    ImageOpener *imageOpener() const;
    RecoveryStore *recoveryStore() const;
    /// How files are written: the last quality or compression chosen per format, kept in the settings file.
    SaveOptions &saveOptions() { return m_saveOptions; }
    /// Enables every action, menu and tool bar by its rule for the active document and follows its state.
    void updateActions();
    /// The action of `id`; null before the window is first shown (the menus are built then).
    QAction *action(ActionId id) const;
    QMenu *subMenu(SubMenuId id) const;
    /// Tells the user something in the status bar, for a while, without interrupting the work.
    void showMessage(const QString &message);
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
    void undo();
    void redo();
    /// Undoes or redoes the active document to its history's state `index` in one step, as Undo and Redo do.
    void goToState(int index);
    /// Runs the transform `id` (a QtTransformMediator::TransformId) on the active document.
    void runTransform(int id);
    /// Makes a new tool of `id` (a QtToolMediator::ToolId) active on the active document, as its tool action
    /// does, and checks that action. Returns the tool, or null without a document.
    QtTool *activateTool(int id);
    void addRecentFile(const QString &fileName);
    void clearRecentFiles();
    /// Files of the Recent menu from top (newest) to bottom.
    QStringList recentFiles() const;

    QtMdiArea *mdiArea() const;
    QtStatusBar *statusBarWidget() const;
    QtMdiWindow *activeWindow() const;
    QtWidgetImage *activeCanvas() const;
    /// The docks' models, which every tool draws with.
    QtPen *qtPen() const;
    QtBrush *qtBrush() const;
    QtFont *qtFont() const;
    const AttributeDocks &docks() const;
    QtDockWidgetHistory *historyDock() const;
    QMenu *recentMenu() const;
    QToolButton *recentButton() const;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void buildMenus();
    /// Enables every ruled action, menu and tool bar for the active document as it is now.
    void applyRules();
    QAction *addRow(QMenu *menu, const ActionRow &row);
    void addToolRows(QMenu *menu);
    void addTransformRows(QMenu *menu);
    void fillToolBarMenu();
    void showRecentFiles();
    void triggerTool(QAction *action, bool checked);
    QtMdiWindow *addDocumentWindow(QtMdiWindow *window);
    void openDecoded(const DecodeResult &result);

    struct RuledAction {
        QAction *action;
        ActionRule rule;
    };
    struct RuledMenu {
        QMenu *menu;
        ActionRule rule;
    };
    struct RuledWidget {
        QPointer<QWidget> widget;
        ActionRule rule;
    };

    bool m_menusBuilt = false;
    bool m_geometryRestored = false;
    QtMdiArea *m_mdiArea;
    QPointer<QtMdiWindow> m_activeWindow;
    QPointer<QtWidgetImage> m_activeCanvas;
    QVector<QtToolBar *> m_toolBars;
    QtStatusBar *m_statusBar;
    AttributeDocks m_docks;
    QtDockWidgetHistory *m_history;
    /// The tool chosen last (a tool number, or one without a tool: none), kept in the settings file.
    int m_lastTool = -1;
    /// The tool the first document of the run starts with: the last one of the run before.
    int m_startTool = -1;

    std::map<ActionId, QAction *> m_actions;
    std::map<SubMenuId, QMenu *> m_subMenus;
    std::map<SubMenuId, QToolButton *> m_subButtons;
    QVector<RuledAction> m_ruledActions;
    QVector<RuledMenu> m_ruledMenus;
    QVector<RuledWidget> m_ruledWidgets;
    QVector<QAction *> m_toolActions;
    RecentFiles *m_recentFiles;
    SaveOptions m_saveOptions;
    QMenu *m_recentMenu = nullptr;
    QToolButton *m_recentButton = nullptr;
    QMenu *m_filesMenu = nullptr;

    ImageOpener *m_opener;
    RecoveryStore *m_recovery;
    QtActionGroup *m_toolGroup = nullptr;
    QtActionGroup *m_windowGroup = nullptr;
};
