/*
 * Runs the editor's main window: documents in an MDI area, surrounded by menus, tool bars, docks
 * and a status bar. The constructor makes the parts that exist before the first show; the first
 * showEvent() builds the menus from tables, reads the settings and only then allows them to be
 * written back. Images arrive from ImageOpener in openDecoded() or openImage(), and
 * addDocumentWindow() ties each new document to the shared parts. updateActions() takes the active
 * window and canvas from the MDI area and brings everything in line with them, while applyRules()
 * is the lighter pass that only enables and disables.
 */
#include "MainWindow.h"

#include "ActionTable.h"
#include "DialogFolders.h"
#include "DisplaySettings.h"
#include "HistoryBudget.h"
#include "ImageOpener.h"
#include "QtActionGroup.h"
#include "QtApplication.h"
#include "QtBrush.h"
#include "QtDialogNew.h"
#include "QtDialogProperties.h"
#include "QtDockWidgetBrush.h"
#include "QtDockWidgetFont.h"
#include "QtDockWidgetHistory.h"
#include "QtDockWidgetPen.h"
#include "QtFileDialogOpenS.h"
#include "QtFont.h"
#include "QtImage.h"
#include "QtImageList.h"
#include "QtMdiArea.h"
#include "QtMdiWindow.h"
#include "QtPen.h"
#include "QtPrintPreviewDialog.h"
#include "QtStatusBar.h"
#include "QtTool.h"
#include "QtToolBar.h"
#include "QtToolMediator.h"
#include "QtTransformMediator.h"
#include "QtWidgetImage.h"
#include "RecentFiles.h"
#include "RecoveryOffer.h"
#include "RecoveryStore.h"
#include "RecoveryWatch.h"
#include "RegularFile.h"
#include "ToolTable.h"
#include "TransformTable.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QMenuBar>
#include <QMimeData>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QSettings>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QWhatsThis>

// Q_INIT_RESOURCE cannot be used inside a namespace, so this function stands at global scope. The
// call makes sure the icons are registered even when they are linked in from a static library.
static void initResources() { Q_INIT_RESOURCE(quillmark); }

namespace {
// The settings key of the last tool, shared by readSettings() and writeSettings().
const QString toolKey = QStringLiteral("Tool");
}

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent, Qt::WindowFlags())
    , m_docks(this)
{
    initResources();
    setObjectName(QStringLiteral("MainWindow"));
    setWindowIcon(QIcon(QStringLiteral(":/icon/quillmark.png")));
    m_mdiArea = new QtMdiArea(this);
    setCentralWidget(m_mdiArea);

    m_statusBar = new QtStatusBar(this);
    setStatusBar(m_statusBar);

    // Below the font dock; it lists the active document's history.
    m_history = new QtDockWidgetHistory(this);
    addDockWidget(Qt::RightDockWidgetArea, m_history);
    connect(m_history, &QtDockWidgetHistory::stateChosen, this, &MainWindow::goToState);

    m_recentFiles = new RecentFiles(this);
    connect(m_recentFiles, &RecentFiles::changed, this, &MainWindow::showRecentFiles);
    connect(m_recentFiles, &RecentFiles::fileChosen, this, &MainWindow::openFile);
    // Read here only for the decode and history limits. The other settings wait for readSettings()
    // at the first show, when the bars and menus they apply to exist.
    const QSettings settings(QtApplication::settingsFileName(), QSettings::IniFormat);
    m_opener = new ImageOpener(DecodeBudget::fromSettings(settings), this);
    connect(m_opener, &ImageOpener::opened, this, &MainWindow::openDecoded);
    // Both signals lead to the same slot, which tells the cases apart by the status in the result.
    connect(m_opener, &ImageOpener::unreadable, this, &MainWindow::openDecoded);
    connect(m_opener, &ImageOpener::refused, this, &MainWindow::showMessage);
    m_recovery = new RecoveryStore(RecoveryStore::defaultFolder(), this);
    connect(m_recovery, &RecoveryStore::snapshotFailed, this, &MainWindow::showMessage);
    HistoryBudget *history = HistoryBudget::shared();
    history->setMaxBytes(HistoryBudget::bytesFromSettings(settings));
    connect(history, &HistoryBudget::limitReached, this, [this](qint64 maxBytes) {
        // Shifting right by 20 bits divides by 1048576, so 268435456 bytes are shown as 256 MB.
        showMessage(tr("The undo history of all images reached %1 MB: the oldest steps are let go to stay within it.")
                        .arg(maxBytes >> 20));
    });
}

MainWindow::~MainWindow()
{
    // Done while the bars and docks are still whole, since their state and geometry are part of
    // what is written.
    writeSettings();
    // Documents go first, while everything they report to still exists.
    disconnect(m_mdiArea, nullptr, this, nullptr);
    delete m_mdiArea;
    m_mdiArea = nullptr;
    // Both groups are created without a parent, so nothing else deletes them.
    delete m_windowGroup;
    delete m_toolGroup;
}

// Measured in logical inches, four wide and one high: at 96 dpi that is 384 x 96 pixels, and
// sizeHint() doubles it to 768 x 192.
QSize MainWindow::minimumSizeHint() const { return QSize(4 * logicalDpiX(), logicalDpiY()); }

QSize MainWindow::sizeHint() const { return minimumSizeHint() * 2; }

// ---------------------------------------------------------------- documents

QtMdiWindow *MainWindow::addDocumentWindow(QtMdiWindow *window)
{
    QtWidgetImage *canvas = window->canvas();
    // The signal only tells of changes, so updateActions() sets the zoom again when another
    // document becomes active.
    connect(canvas, &QtWidgetImage::zoomChanged, m_statusBar, &QtStatusBar::setZoom);
    // The selection commands follow the active document's selection as it comes and goes.
    connect(canvas->toolMediator(), &QtToolMediator::selectionChanged, this, [this, canvas] {
        // A document in the background can report as well, but the commands describe the active
        // one. Only the enabled states depend on the selection, so applyRules() is enough and the
        // window list is not rebuilt.
        if (canvas == m_activeCanvas)
            applyRules();
    });
    // A selection dropped onto the document is outlined with the shared pen, as the selection tools are.
    window->canvas()->setPenModel(qtPen());
    // The tools' single-key shortcuts work while the canvas has the focus.
    for (QAction *tool : qAsConst(m_toolActions))
        window->canvas()->addAction(tool);
    connect(
        window->canvas()->transformMediator(), &QtTransformMediator::transformFailed, this, &MainWindow::showMessage);
    // The editor makes no image that it would refuse to open, and Combine reads within the same budget.
    window->canvas()->transformMediator()->setBudget(m_opener->budget());
    // offerRecovery() looks this watch up as a direct child of the canvas, so the canvas has to
    // remain its parent.
    new RecoveryWatch(m_recovery, window->canvas());
    // The first document of a run picks up where the last run left off; later ones start without a tool, as the
    // tool actions show once all documents are closed.
    if (ToolTable::row(m_startTool))
        window->canvas()->toolMediator()->setTool(m_startTool, qtPen(), qtBrush(), qtFont());
    m_startTool = QtToolMediator::NoTool;
    // Comes after the wiring above: once the window becomes active, updateActions() reads the
    // canvas's tool and shows it in the tool actions.
    m_mdiArea->addSubWindow(window);
    return window;
}

void MainWindow::start(const QStringList &files)
{
    show();
    // Opened from the running event loop, as the Open dialog does: a document maximized before the window
    // has been laid out and activated never brings its title and window buttons to the main window.
    QTimer::singleShot(0, this, [this, files] {
        // openFile() comes back only when its file has been dealt with, so the documents appear in
        // the order given.
        for (const QString &fileName : files)
            openFile(fileName);
    });
}

QString MainWindow::canonicalName(const QString &fileName)
{
    // The same file under any name (relative, with "..", through a link) is one document, and the Recent list
    // names it the same way.
    return RecentFiles::canonicalName(fileName);
}

void MainWindow::openFile(const QString &name)
{
    // The canonical name is used for comparing, opening and the pending check, while messages show
    // the name as the caller gave it.
    const QString fileName = canonicalName(name);
    for (QMdiSubWindow *sub : m_mdiArea->subWindowList(QMdiArea::CreationOrder)) {
        auto *window = qobject_cast<QtMdiWindow *>(sub);
        // The test for an empty name keeps it from matching a document that was made without a
        // file.
        if (window && !fileName.isEmpty() && window->canvas()->fileName() == fileName) {
            m_mdiArea->setActiveSubWindow(window);
            return;
        }
    }
    // The pending check is needed because the wait below runs the event loop: the user can ask for
    // the same file again before its document exists, and a second request would open it twice.
    if (fileName.isEmpty() || m_opener->isPending(fileName) || RegularFile::isMissing(fileName))
        return;
    // Only regular files are read: a folder would open as an empty document named after it, and a pipe would
    // be waited on for good.
    const QString problem = RegularFile::problem(fileName);
    if (!problem.isEmpty()) {
        showMessage(tr("\"%1\" cannot be opened. %2").arg(name, problem));
        return;
    }
    // Holds up the caller but not the window. On return the slots for the result have run: the
    // document is there, a message was shown, or the request was cancelled.
    m_opener->wait(m_opener->openFile(fileName));
}

void MainWindow::openDecoded(const DecodeResult &result)
{
    // An image that came as bytes has no file name: it opens as an unnamed document and does not
    // enter the Recent list.
    if (result.fileName.isEmpty()) {
        openImage(result.image);
        return;
    }
    QtMdiWindow *window = addDocumentWindow(new QtMdiWindow(result.fileName, result.image, this));
    window->canvas()->setMetadata(result.metadata);
    // A file that does not decode still opens, empty, so the user can see which file it was.
    if (result.status != DecodeResult::Decoded)
        window->canvas()->reportMessage(tr("\"%1\" could not be read: %2").arg(result.fileName, result.reason));
    else if (!result.metadataProblem.isEmpty())
        window->canvas()->reportMessage(tr("\"%1\": %2").arg(result.fileName, result.metadataProblem));
    window->showMaximized();
    addRecentFile(result.fileName);
    updateActions();
}

void MainWindow::offerRecovery()
{
    // RecoveryOffer::run() is handed the way to open a document: the callback builds the window,
    // puts the image in as unsaved work and returns the RecoveryWatch of the new canvas. The
    // problems it gives back are joined into one message, because separate calls of showMessage()
    // would replace each other and leave only the last to be read.
    const QStringList problems = RecoveryOffer::run(
        *m_recovery, m_opener->budget(), this, [this](const QImage &image, const QString &fileName) -> RecoveryWatch * {
            QtMdiWindow *window = addDocumentWindow(
                fileName.isEmpty() ? new QtMdiWindow(image, this) : new QtMdiWindow(fileName, image, this));
            window->canvas()->restoreUnsaved(image, fileName);
            window->updateTitle();
            window->showMaximized();
            updateActions();
            return window->canvas()->findChild<RecoveryWatch *>(QString(), Qt::FindDirectChildrenOnly);
        });
    if (!problems.isEmpty())
        showMessage(problems.join(QLatin1Char(' ')));
}

void MainWindow::openImage(const QImage &image)
{
    // openMimeData() passes a null image on after telling the user why; no document is made for
    // it.
    if (image.isNull())
        return;
    addDocumentWindow(new QtMdiWindow(image, this))->showMaximized();
}

void MainWindow::openMimeData(const QMimeData *mimeData)
{
    if (!mimeData)
        return;
    // Three forms are tried and the first that applies wins: encoded bytes, which go through the
    // decode budget, then an image object, then URLs. Data that offers both image bytes and a file
    // URL therefore opens as an unnamed image and the URL is not looked at.
    QByteArray formatHint;
    const QByteArray encoded = ImageOpener::encodedImage(*mimeData, &formatHint);
    if (!encoded.isEmpty()) {
        m_opener->wait(m_opener->openData(encoded, formatHint, tr("The pasted or dropped image")));
    } else if (mimeData->hasImage()) {
        // Handed over inside this process: already decoded.
        const QVariant data = mimeData->imageData();
        QImage image = data.value<QImage>();
        if (image.isNull() && data.canConvert<QImage>())
            image = qvariant_cast<QImage>(data);
        if (image.isNull())
            showMessage(tr("The image could not be taken: it cannot be read or there is not enough memory."));
        openImage(QtImage(image));
    } else if (mimeData->hasUrls()) {
        // toLocalFile() gives an empty name for a URL that is not a local file, so nothing is
        // fetched from the network here.
        for (const QUrl &url : mimeData->urls())
            openFile(url.toLocalFile());
    }
}

void MainWindow::showMessage(const QString &message)
{
    // Long enough to be read after a stroke or a save; the next message replaces it.
    constexpr int shownMs = 15000;
    m_statusBar->showMessage(message, shownMs);
}

QtMdiArea *MainWindow::mdiArea() const { return m_mdiArea; }

ImageOpener *MainWindow::imageOpener() const { return m_opener; }

RecoveryStore *MainWindow::recoveryStore() const { return m_recovery; }

QtStatusBar *MainWindow::statusBarWidget() const { return m_statusBar; }

QtMdiWindow *MainWindow::activeWindow() const { return m_activeWindow; }

QtWidgetImage *MainWindow::activeCanvas() const { return m_activeCanvas; }

// The pen, brush and font models belong to the docks and are shared by the documents:
// addDocumentWindow() and triggerTool() hand out the same ones, so a change in a dock is not tied
// to a single canvas.
QtPen *MainWindow::qtPen() const { return m_docks.pen()->qtPen(); }

QtBrush *MainWindow::qtBrush() const { return m_docks.brush()->qtBrush(); }

QtFont *MainWindow::qtFont() const { return m_docks.font()->qtFont(); }

const AttributeDocks &MainWindow::docks() const { return m_docks; }

QtDockWidgetHistory *MainWindow::historyDock() const { return m_history; }

QMenu *MainWindow::recentMenu() const { return m_recentMenu; }

QToolButton *MainWindow::recentButton() const { return m_recentButton; }

// ---------------------------------------------------------------- actions

void MainWindow::updateActions()
{
    // Documents can be opened before the first show, when buildMenus() has not run and there is
    // nothing to update; showEvent() calls this again once the menus exist.
    if (!m_filesMenu)
        return;
    // The current window, not only the active one: right after a modal dialog closes the main window is not
    // active again yet, and the document's actions must not go grey under the user.
    m_activeWindow = qobject_cast<QtMdiWindow *>(m_mdiArea->currentSubWindow());
    m_activeCanvas = m_activeWindow ? m_activeWindow->canvas() : nullptr;
    // Without a document the dock is given null, so it does not go on pointing at the history of
    // one that has closed.
    m_history->setImageList(m_activeCanvas ? m_activeCanvas->imageList() : nullptr);
    // The window list is rebuilt from scratch on each call. clear() also deletes the old entries,
    // because the menu is their parent.
    m_filesMenu->clear();
    const bool hasRecent = !m_recentFiles->isEmpty();
    m_recentMenu->setEnabled(hasRecent);
    m_recentButton->setEnabled(hasRecent);

    const QtImage *image = m_activeCanvas ? m_activeCanvas->currentImage() : nullptr;
    const bool alpha = image && image->hasAlphaChannel();
    // Placed before the early return below, so that closing the last document also disables the
    // commands that need one.
    applyRules();

    if (!m_activeCanvas) {
        // With a document these two are handed to its canvas through setUndoRedoActions(); without
        // one they are switched off by hand.
        action(ActionId::Undo)->setEnabled(false);
        action(ActionId::Redo)->setEnabled(false);
        // No document, no tool: a tool button left checked would still be drawn pressed, though disabled.
        for (QAction *tool : qAsConst(m_toolActions))
            tool->setChecked(false);
        return;
    }

    // The old group belonged to the entries just cleared; the new one takes the entries made
    // below.
    delete m_windowGroup;
    m_windowGroup = new QtActionGroup(nullptr);
    for (QMdiSubWindow *sub : m_mdiArea->subWindowList(QMdiArea::CreationOrder)) {
        auto *window = qobject_cast<QtMdiWindow *>(sub);
        if (!window)
            continue;
        auto *action = new QAction(window->canvas()->fileName(), m_filesMenu);
        action->setCheckable(true);
        action->setChecked(window == m_activeWindow);
        // A window can be closed while its entry is still in the menu. The guarded pointer is null
        // then, and choosing the entry does nothing.
        QPointer<QtMdiWindow> target = window;
        connect(action, &QAction::triggered, this, [this, target] {
            if (target)
                m_mdiArea->setActiveSubWindow(target);
        });
        m_windowGroup->addAction(action);
        m_filesMenu->addAction(action);
    }

    // Each document has a tool of its own, so the tool buttons are set anew whenever another
    // document becomes active.
    const int toolId = m_activeCanvas->toolMediator()->toolId();
    QtTool *activeTool = m_activeCanvas->toolMediator()->tool();
    for (QAction *tool : qAsConst(m_toolActions)) {
        const bool active = tool->data().toInt() == toolId;
        // setChecked() does not emit triggered(), so the button shows the canvas's tool without
        // choosing it a second time through triggerTool().
        tool->setChecked(active);
        // A selection dropped onto the document came without its action: a right click must uncheck this one.
        if (active && activeTool && !activeTool->action())
            activeTool->setAction(tool);
    }

    // The same two actions serve all documents in turn; the call passes them to the canvas that is
    // now active.
    m_activeCanvas->setUndoRedoActions(action(ActionId::Undo), action(ActionId::Redo));
    m_docks.setOpacityEnabled(alpha);

    m_statusBar->setFileSize(m_activeCanvas->fileName());
    if (image)
        m_statusBar->setImageSize(*image);
    m_statusBar->setZoom(m_activeCanvas->zoom());
}

void MainWindow::applyRules()
{
    const QtImage *image = m_activeCanvas ? m_activeCanvas->currentImage() : nullptr;
    const QImage::Format format = image ? image->format() : QImage::Format_Invalid;
    const bool alpha = image && image->hasAlphaChannel();
    // Pixels in these three formats are single bits or indexes into a colour table, not separate
    // colour channels. Without an image the format is Format_Invalid and this comes out true,
    // which is why the rules are also told whether there is a document.
    const bool channels
        = format != QImage::Format_Mono && format != QImage::Format_MonoLSB && format != QImage::Format_Indexed8;
    const bool document = m_activeCanvas;
    const bool selection = m_activeCanvas && m_activeCanvas->toolMediator()->hasSelection();
    // Actions, widgets and menus are judged with the same values in one pass, so a sub-menu and
    // its drop-down button, which are listed with the same rule, change together.
    for (const RuledAction &ruled : m_ruledActions)
        ruled.action->setEnabled(ActionTable::enabled(ruled.rule, document, alpha, channels, selection));
    for (const RuledWidget &ruled : m_ruledWidgets) {
        if (ruled.widget)
            ruled.widget->setEnabled(ActionTable::enabled(ruled.rule, document, alpha, channels, selection));
    }
    for (const RuledMenu &ruled : m_ruledMenus)
        ruled.menu->setEnabled(ActionTable::enabled(ruled.rule, document, alpha, channels, selection));
}

// Gives null for an id that no table row carries, and for Tool and Transform, which addRow()
// leaves out of the map. The callers here that use the result without a test rely on the tables
// holding their ids.
QAction *MainWindow::action(ActionId id) const
{
    const auto found = m_actions.find(id);
    return found == m_actions.end() ? nullptr : found->second;
}

QMenu *MainWindow::subMenu(SubMenuId id) const
{
    const auto found = m_subMenus.find(id);
    return found == m_subMenus.end() ? nullptr : found->second;
}

static QIcon resourceIcon(const char *name) { return QIcon(QStringLiteral(":/icon/") + QLatin1String(name)); }

// The one way from a table row to an action: it sets the texts, icon and shortcuts, connects the
// handler, and files the action under its rule and id. The window is the parent, so the action
// lives as long as the window whatever happens to the menu.
QAction *MainWindow::addRow(QMenu *menu, const ActionRow &row)
{
    // The row's own icon goes first, then an icon of the desktop style; SP_CustomBase in the row
    // means that it names neither.
    const QIcon icon = row.icon                     ? resourceIcon(row.icon)
        : row.standardIcon != QStyle::SP_CustomBase ? style()->standardIcon(row.standardIcon)
                                                    : QIcon();
    auto *action = new QAction(icon, QCoreApplication::translate("ActionTable", row.text), this);
    action->setObjectName(QLatin1String(row.objectName));
    QList<QKeySequence> keys { row.shortcut };
    if (row.extraShortcut) {
        // The extra key is translated text, so in some language it can equal the standard one; it
        // is then listed only once.
        const QKeySequence extra(QCoreApplication::translate("ActionTable", row.extraShortcut));
        if (!keys.contains(extra))
            keys.append(extra);
    }
    // A row without a main shortcut gets an empty list rather than a list holding an empty key
    // sequence.
    action->setShortcuts(row.shortcut.isEmpty() ? QList<QKeySequence>() : keys);
    action->setWhatsThis(QCoreApplication::translate("ActionTable", row.whatsThis));
    action->setCheckable(row.checkable);
    if (row.handler) {
        // Copied so that the lambda does not refer to row, which may be a local variable of the
        // caller. Handlers have the form of the functions in EditActions and HelpActions: the
        // window first, then the action that was triggered.
        const auto handler = row.handler;
        connect(action, &QAction::triggered, this, [this, action, handler] { handler(*this, action); });
    }
    // Rows marked Owner are switched by other code. They are kept off this list, which is the one
    // applyRules() walks, so that it does not overrule that code.
    if (row.rule != ActionRule::Owner)
        m_ruledActions.append({ action, row.rule });
    // Many rows share these two ids, so in the map each would overwrite the one before.
    if (row.id != ActionId::Tool && row.id != ActionId::Transform)
        m_actions[row.id] = action;
    menu->addAction(action);
    return action;
}

void MainWindow::buildMenus()
{
    setMenuBar(new QMenuBar(this));
    // Each table gives one menu and one tool bar, so m_toolBars ends up in the order of menus().
    // fillToolBarMenu() depends on this when it uses one index for both.
    const QVector<MenuTable> &menus = ActionTable::menus();
    for (int m = 0; m < menus.size(); ++m) {
        const MenuTable &table = menus.at(m);
        const QString title = QCoreApplication::translate("ActionTable", table.title);
        QMenu *menu = menuBar()->addMenu(title);
        menu->setObjectName(QLatin1String(table.objectName));
        // The two lists grow in step: the first tells the tool bar which sub-menus get a button,
        // the second keeps the table item for the button that comes back at the same index. An
        // append to one without the other would give buttons the wrong id and rule.
        QList<QPair<QMenu *, int>> dropDowns;
        QList<const MenuItem *> dropDownItems;
        // A generated menu gets its rows from the tool or transform table first; items listed in
        // its own table follow them.
        if (table.generated) {
            m_subMenus[table.generatedFrom] = menu;
            if (table.generatedFrom == SubMenuId::Tool)
                addToolRows(menu);
            else
                addTransformRows(menu);
        }
        for (const MenuItem &item : table.items) {
            switch (item.kind) {
            case MenuItem::Kind::Action:
                addRow(menu, item.row);
                break;
            case MenuItem::Kind::Separator:
                menu->addSeparator();
                break;
            case MenuItem::Kind::SubMenu: {
                // Taken before addMenu(), when the number of entries equals the index the sub-menu
                // is about to get: after two actions and a separator it is 3.
                const int position = menu->actions().size();
                QMenu *sub = menu->addMenu(item.subIcon ? resourceIcon(item.subIcon) : QIcon(),
                    QCoreApplication::translate("ActionTable", item.subText));
                sub->setObjectName(QLatin1String(item.subObjectName));
                for (const ActionRow &row : item.subRows)
                    addRow(sub, row);
                m_subMenus[item.subMenu] = sub;
                if (item.subRule != ActionRule::Owner)
                    m_ruledMenus.append({ sub, item.subRule });
                if (item.dropDown) {
                    dropDowns.append(qMakePair(sub, position));
                    dropDownItems.append(&item);
                }
                break;
            }
            }
        }
        // A menu that is always available starts enabled and needs no entry, since nothing here
        // would ever disable it.
        if (table.rule != ActionRule::Always)
            m_ruledMenus.append({ menu, table.rule });

        auto *bar = new QtToolBar(title, this);
        // The object name stays the untranslated title: the saved window state finds the bar by it.
        bar->setObjectName(QLatin1String(table.title));
        if (table.toolBarBreak)
            addToolBarBreak(table.toolBarArea);
        addToolBar(table.toolBarArea, bar);
        m_toolBars.append(bar);
        if (table.rule != ActionRule::Always)
            m_ruledWidgets.append({ bar, table.rule });
        const QList<QToolButton *> buttons = bar->addMenuActions(menu, dropDowns);
        for (int i = 0; i < buttons.size(); ++i) {
            const MenuItem *item = dropDownItems.at(i);
            m_subButtons[item->subMenu] = buttons.at(i);
            if (item->subRule != ActionRule::Owner)
                m_ruledWidgets.append({ buttons.at(i), item->subRule });
        }
    }
    // updateActions() and showRecentFiles() use the Recent menu and its button without testing the
    // button, so the tables have to go on listing Recent as a sub-menu with a drop-down, and Files
    // as a sub-menu.
    m_recentMenu = subMenu(SubMenuId::Recent);
    m_recentButton = m_subButtons[SubMenuId::Recent];
    m_filesMenu = subMenu(SubMenuId::Files);
    m_filesMenu->setWhatsThis(tr("Show window"));
    action(ActionId::Undo)->setEnabled(false);
    action(ActionId::Redo)->setEnabled(false);
    action(ActionId::TabbedView)->setChecked(m_mdiArea->viewMode() == QMdiArea::TabbedView);
    // Needs all the bars as well as the sub-menu that lists them, so it can run only after the
    // loop.
    fillToolBarMenu();
}

void MainWindow::addToolRows(QMenu *menu)
{
    m_toolGroup = new QtActionGroup(nullptr);
    for (const ToolRow &tool : ToolTable::rows()) {
        // Lets addRow() do the common work. The handler is null because the connection below also
        // passes on the checked state, and the last value makes the action checkable.
        ActionRow row { ActionId::Tool, "", tool.icon, tool.text, QKeySequence(), tool.whatsThis,
            ActionRule::WithDocument, nullptr, true };
        QAction *action = addRow(menu, row);
        // Tool rows carry their texts in the tool table's context.
        action->setText(QCoreApplication::translate("ToolTable", tool.text));
        action->setWhatsThis(QCoreApplication::translate("ToolTable", tool.whatsThis));
        action->setObjectName(QStringLiteral("actionTool%1").arg(tool.id));
        // The id travels with the action: updateActions(), triggerTool() and activateTool()
        // recognise a tool by this value and not by its place in the menu.
        action->setData(int(tool.id));
        if (tool.shortcut) {
            const QKeySequence key(QCoreApplication::translate("ToolTable", tool.shortcut));
            action->setShortcut(key);
            // A bare letter must not take typing from a text field: it counts only while a canvas has the
            // keyboard focus, and every canvas carries these actions for it (addDocumentWindow).
            action->setShortcutContext(Qt::WidgetShortcut);
            action->setToolTip(tr("%1 (%2)").arg(action->text(), key.toString(QKeySequence::NativeText)));
        }
        connect(action, &QAction::triggered, this, [this, action](bool checked) { triggerTool(action, checked); });
        m_toolGroup->addAction(action);
        m_toolActions.append(action);
    }
}

void MainWindow::addTransformRows(QMenu *menu)
{
    const QVector<TransformRow> &rows = TransformTable::rows();
    for (int i = 0; i < rows.size(); ++i) {
        const TransformRow &transform = rows.at(i);
        // Indexed by transform.needs, so the order has to follow the enumerators of that type and
        // a new enumerator needs an entry here. A value of 1, for example, picks WithoutAlpha.
        static const ActionRule rules[]
            = { ActionRule::WithDocument, ActionRule::WithoutAlpha, ActionRule::WithAlpha, ActionRule::ChannelFormat };
        ActionRow row { ActionId::Transform, "", transform.icon, transform.text, QKeySequence(), transform.whatsThis,
            rules[int(transform.needs)], nullptr };
        QAction *action = addRow(menu, row);
        action->setText(QCoreApplication::translate("TransformTable", transform.text));
        action->setWhatsThis(QCoreApplication::translate("TransformTable", transform.whatsThis));
        // The object name counts the rows, whereas the data holds the transform's id, and the id
        // is what runTransform() receives.
        action->setObjectName(QStringLiteral("actionTransform%1").arg(i));
        action->setData(int(transform.id));
        connect(action, &QAction::triggered, this, [this, action] { runTransform(action->data().toInt()); });
    }
}

void MainWindow::fillToolBarMenu()
{
    QMenu *toolBarMenu = subMenu(SubMenuId::ToolBar);
    // Matched to the bars by position, so a change in the order of ActionTable::menus() has to be
    // repeated here. QT_TR_NOOP only marks the texts for translation; tr() looks them up below.
    const char *barHelp[] = { QT_TR_NOOP("Hide/show toolbar file"), QT_TR_NOOP("Hide/show toolbar edit"),
        QT_TR_NOOP("Hide/show toolbar view"), QT_TR_NOOP("Hide/show toolbar tool"),
        QT_TR_NOOP("Hide/show toolbar transform"), QT_TR_NOOP("Hide/show toolbar window"),
        QT_TR_NOOP("Hide/show toolbar help") };
    const QVector<MenuTable> &menus = ActionTable::menus();
    for (int i = 0; i < m_toolBars.size(); ++i) {
        QtToolBar *bar = m_toolBars.at(i);
        auto *action = new QAction(bar->windowTitle(), this);
        action->setObjectName(QStringLiteral("actionToolBar%1").arg(bar->objectName()));
        // The quotient is the number of texts, 7, so bars 0 to 6 get one and a further bar would
        // get an empty help text instead of a read past the end.
        action->setWhatsThis(i < int(sizeof barHelp / sizeof *barHelp) ? tr(barHelp[i]) : QString());
        action->setCheckable(true);
        action->setChecked(bar->isVisible());
        toolBarMenu->addAction(action);
        // triggered() comes from the user's choice and not from setChecked(), so the answer
        // through visibilityChanged below does not come back here.
        connect(action, &QAction::triggered, bar, &QWidget::setVisible);
        // The document-only bars report back only while a document is open.
        const bool documentOnly = menus.at(i).rule != ActionRule::Always;
        connect(bar, &QToolBar::visibilityChanged, this, [this, action, documentOnly](bool visible) {
            if (!documentOnly || m_activeWindow)
                action->setChecked(visible);
        });
    }
}

void MainWindow::triggerTool(QAction *action, bool checked)
{
    if (!m_activeCanvas)
        return;
    QtToolMediator *mediator = m_activeCanvas->toolMediator();
    const int id = action->data().toInt();
    // This is what writeSettings() keeps for the next run. Unchecking a tool, or an id the tool
    // table does not know, is remembered as no tool.
    m_lastTool = checked && ToolTable::row(id) ? id : int(QtToolMediator::NoTool);
    if (checked && id != QtToolMediator::NoTool) {
        mediator->setTool(id, qtPen(), qtBrush(), qtFont());
        if (QtTool *tool = mediator->tool())
            tool->setAction(action);
        m_activeCanvas->update();
    } else {
        // Reached when the action was unchecked or stands for no tool; the models are not needed
        // then.
        mediator->setTool(QtToolMediator::NoTool, nullptr, nullptr, nullptr);
    }
}

// Chooses a tool from code with the effect of a click. setChecked() alone would only change the
// button, so triggerTool() is called as well. Returns the tool now set on the canvas, or null when
// there is no document or no action carries the id; EditActions::selectAll() goes on to use the
// tool it gets back.
QtTool *MainWindow::activateTool(int id)
{
    if (!m_activeCanvas)
        return nullptr;
    for (QAction *action : qAsConst(m_toolActions)) {
        if (action->data().toInt() == id) {
            action->setChecked(true);
            triggerTool(action, true);
            return m_activeCanvas->toolMediator()->tool();
        }
    }
    return nullptr;
}

void MainWindow::runTransform(int id)
{
    if (!m_activeCanvas)
        return;
    // Should run() let events through, the document can be closed before it returns. The guarded
    // pointer then reads null and the update is skipped.
    QPointer<QtWidgetImage> canvas = m_activeCanvas;
    canvas->transformMediator()->run(QtTransformMediator::TransformId(id));
    // Format, size and alpha may have changed: the rules and the status bar follow.
    if (canvas)
        updateActions();
}

// Like redo() and goToState(), this can bring back an image of another size or format, so it ends
// in updateActions() to refresh the rules and the status bar.
void MainWindow::undo()
{
    if (m_activeCanvas) {
        m_activeCanvas->undo();
        updateActions();
    }
}

void MainWindow::redo()
{
    if (m_activeCanvas) {
        m_activeCanvas->redo();
        updateActions();
    }
}

void MainWindow::goToState(int index)
{
    if (m_activeCanvas) {
        m_activeCanvas->moveToState(index);
        updateActions();
    }
}

// ---------------------------------------------------------------- file commands

void MainWindow::newImage()
{
    QtDialogNew dialog(this, m_opener->budget());
    // Accepting the dialog is not enough: a non-empty refusal() ends the command as well, before
    // memory for the image is asked for.
    if (dialog.exec() != QDialog::Accepted || !dialog.refusal().isEmpty())
        return;
    QtImage image(dialog.size(), QImage::Format_ARGB32);
    // QImage comes out null when its memory cannot be had. ARGB32 takes 4 bytes a pixel, so 10000
    // x 10000 pixels need 400 million bytes.
    if (image.isNull()) {
        showMessage(tr("Not enough memory for a new image of %1 x %2 pixels.")
                        .arg(dialog.size().width())
                        .arg(dialog.size().height()));
        return;
    }
    // QImage does not initialise its pixels, so without this the document would start with
    // whatever the memory held.
    image.fill(Qt::transparent);
    openImage(image);
}

void MainWindow::openFiles()
{
    QtFileDialogOpenS dialog(this);
    QStringList patterns;
    for (const QByteArray &format : QImageReader::supportedImageFormats()) {
        // A format such as "PNG" becomes "*.png". Lower case can make two entries alike, hence the
        // test before appending.
        const QString pattern = QStringLiteral("*.") + QString::fromLatin1(format).toLower();
        if (!patterns.contains(pattern))
            patterns.append(pattern);
    }
    dialog.setNameFilters({ tr("Image files (*.bmp *.png *.jpg *.jpeg)"),
        tr("All images (%1)").arg(patterns.join(QLatin1Char(' '))), tr("All files (*)") });
    DialogFolders::instance().startIn(dialog, DialogFolders::open);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Remembered before the files are opened, so the folder is kept even when none of them can be
    // read.
    if (!dialog.selectedFiles().isEmpty())
        DialogFolders::instance().remember(DialogFolders::open, dialog.selectedFiles().constFirst());
    for (const QString &fileName : dialog.selectedFiles())
        openFile(fileName);
}

void MainWindow::saveImage()
{
    if (m_activeWindow)
        m_activeWindow->save();
}

void MainWindow::saveImageAs()
{
    if (m_activeWindow)
        m_activeWindow->saveAs();
}

void MainWindow::printImage()
{
    if (!m_activeCanvas)
        return;
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    // The dialog runs an event loop, during which the document can go away, so the canvas is
    // tested again.
    if (dialog.exec() == QDialog::Accepted && m_activeCanvas)
        m_activeCanvas->print(&printer);
}

void MainWindow::printPreview()
{
    if (!m_activeCanvas)
        return;
    QPrinter printer(QPrinter::HighResolution);
    QtPrintPreviewDialog dialog(&printer, this);
    // The preview asks for its pages again whenever it has to redraw them. It keeps to the
    // document that was active when it opened, and paints nothing once that one is gone.
    QPointer<QtWidgetImage> canvas = m_activeCanvas;
    connect(&dialog, &QPrintPreviewDialog::paintRequested, this, [canvas](QPrinter *target) {
        if (canvas)
            canvas->print(target);
    });
    dialog.exec();
}

void MainWindow::showProperties()
{
    if (!m_activeCanvas)
        return;
    QtDialogProperties dialog(m_activeCanvas->fileName(), this);
    dialog.exec();
}

// Also what EditActions::pasteInto() falls back on when no document is open.
void MainWindow::pasteClipboard() { openMimeData(QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard)); }

void MainWindow::addRecentFile(const QString &fileName)
{
    // Before the first show there is no Recent menu yet; files opened then are not remembered.
    if (m_recentMenu)
        m_recentFiles->add(fileName);
}

void MainWindow::clearRecentFiles() { m_recentFiles->clear(); }

QStringList MainWindow::recentFiles() const { return m_recentFiles->files(); }

void MainWindow::showRecentFiles()
{
    // The list can change before the first show, when the menu does not exist yet. Menu and button
    // are made together in buildMenus(), so one test covers both.
    if (!m_recentMenu)
        return;
    m_recentFiles->rebuildMenu(m_recentMenu);
    m_recentMenu->setEnabled(!m_recentFiles->isEmpty());
    m_recentButton->setEnabled(!m_recentFiles->isEmpty());
}

// ---------------------------------------------------------------- settings

void MainWindow::readSettings()
{
    const QString fileName = QtApplication::settingsFileName();
    // On a first run there is no file: the start values stand, and showEvent() chooses the size of
    // the window.
    if (!QFile::exists(fileName))
        return;
    QSettings settings(fileName, QSettings::IniFormat);
    m_geometryRestored = restoreGeometry(settings.value(QStringLiteral("WindowGeometry")).toByteArray());
    // Bars and docks are found by their object names and must exist by now, which is why
    // showEvent() builds the menus first. The version 0 has to match the one given to saveState().
    restoreState(settings.value(QStringLiteral("WindowState")).toByteArray(), 0);
    m_docks.readGeometry(settings);
    m_docks.readAttributes(settings);
    DisplaySettings::instance()->set(DisplaySettings::Values::read(settings));
    m_saveOptions = SaveOptions::read(settings);
    m_recentFiles->read(settings);
    DialogFolders::instance().read(settings);
    bool isNumber = false;
    // A missing key, text that is not a number and an id without a row in the tool table all end
    // as no tool. The result is kept twice: m_lastTool to be saved again, and m_startTool for the
    // first document, which uses it up.
    const int tool = settings.value(toolKey).toInt(&isNumber);
    m_lastTool = isNumber && ToolTable::row(tool) ? tool : int(QtToolMediator::NoTool);
    m_startTool = m_lastTool;
}

void MainWindow::writeSettings()
{
    // A window that was never shown has read no settings either; writing then would replace the
    // stored ones with start values.
    if (!m_menusBuilt)
        return;
    QSettings settings(QtApplication::settingsWriteFileName(), QSettings::IniFormat);
    settings.setValue(QStringLiteral("WindowGeometry"), saveGeometry());
    settings.setValue(QStringLiteral("WindowState"), saveState(0));
    m_docks.writeGeometry(settings);
    m_docks.writeAttributes(settings);
    DisplaySettings::instance()->values().write(settings);
    m_saveOptions.write(settings);
    m_recentFiles->write(settings);
    DialogFolders::instance().write(settings);
    // No tool is stored as a missing key, which readSettings() turns back into no tool.
    if (!ToolTable::row(m_lastTool))
        settings.remove(toolKey);
    else
        settings.setValue(toolKey, m_lastTool);
    settings.sync();
}

// ---------------------------------------------------------------- window events

void MainWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // Show events come again, for instance after the window was hidden; the set-up below must run
    // only once, or menus and connections would double.
    if (m_menusBuilt)
        return;
    // The order matters: the toggles need the actions made here, and they are tied before
    // readSettings() so that docks shown or hidden by the restored state take their check marks
    // along.
    buildMenus();
    m_docks.connectToggles(action(ActionId::DockPen), action(ActionId::DockBrush), action(ActionId::DockFont));
    AttributeDocks::connectToggle(m_history, action(ActionId::DockHistory));
    connect(m_mdiArea, &QMdiArea::subWindowActivated, this, &MainWindow::updateActions);
    readSettings();
    // Without a saved geometry the first window starts maximised: between the tool bars and the docks the
    // document area has room only on the whole screen. It also fills the screen where no window manager
    // maximises it. Whether a geometry was restored is asked directly: a saved one may equal the start one.
    if (!m_geometryRestored && screen()) {
        setGeometry(screen()->availableGeometry());
        setWindowState(windowState() | Qt::WindowMaximized);
    } else if (screen() && !screen()->availableGeometry().contains(frameGeometry())) {
        // Saved on a larger screen: shrunk and moved onto this one, so that no edge is out of reach.
        const QRect frame = frameGeometry();
        // The space between the inner rectangle and the frame is the window's decoration.
        // setGeometry() places the inner rectangle, so the decoration is taken off the screen area
        // first.
        const QRect inner = geometry();
        const QMargins margins(inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
            frame.bottom() - inner.bottom());
        // With a screen of 1920 x 1080 at the origin and margins of 4 left, 30 top, 4 right and 4
        // bottom, the room is 1912 x 1046 and its x runs from 4 to 1915.
        const QRect room = screen()->availableGeometry().marginsRemoved(margins);
        QRect placed(inner.topLeft(), inner.size().boundedTo(room.size()));
        // The + 1 is there because QRect::right() is left + width - 1. In a room from 4 to 1915, a
        // window 1000 wide saved at 2500 moves to 916 and ends exactly at 1915. The size was cut
        // to the room before, so the upper bound cannot fall below the lower one, as qBound()
        // requires.
        placed.moveLeft(qBound(room.left(), placed.left(), room.right() - placed.width() + 1));
        placed.moveTop(qBound(room.top(), placed.top(), room.bottom() - placed.height() + 1));
        setGeometry(placed);
    }
    m_menusBuilt = true;
    // Catches up with documents opened before this show, when the menus and the connection to
    // subWindowActivated did not exist.
    updateActions();
    // Said at once: otherwise the user would learn that nothing was kept only after a crash.
    if (!m_recovery->isActive())
        showMessage(tr("Unsaved work cannot be kept for recovery after a crash: %1").arg(m_recovery->errorString()));
}

void MainWindow::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    // A maximized document lends the window its title, "name [*]". Unmodified, that would show as "name "
    // with the desktop's " — Quillmark" after it: two spaces. The mark goes straight after the name instead.
    static const QString spacedMark = QStringLiteral(" [*]");
    // setWindowTitle() brings this event again, but each pass takes a space away, so the nesting
    // ends: "photo.png [*]" becomes "photo.png[*]", which no longer matches.
    if (event->type() == QEvent::WindowTitleChange && windowTitle().endsWith(spacedMark))
        setWindowTitle(windowTitle().chopped(spacedMark.size()) + QStringLiteral("[*]"));
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // Documents are closed one by one, and the first that declines stops the window from closing;
    // those closed before it stay closed. The list is a copy, so windows may leave the area during
    // the loop.
    for (QMdiSubWindow *sub : m_mdiArea->subWindowList(QMdiArea::CreationOrder)) {
        if (!sub->close()) {
            event->ignore();
            return;
        }
    }
    event->accept();
}
