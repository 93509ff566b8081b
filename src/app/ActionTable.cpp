/*
 * Holds the main window's menus as data and decides when their commands are enabled. buildMenus
 * assembles one MenuTable per menu with the small helpers before it, which fill only the fields
 * their kind of entry needs, and menus() keeps the result for the life of the program. Handlers
 * are plain function pointers that get the window and the action as arguments, so the tables hold
 * no window state. enabled() doesn't look at the tables: it takes a row's rule together with facts
 * about the active document and returns the answer.
 */
#include "ActionTable.h"

#include "DisplaySettings.h"
#include "EditActions.h"
#include "HelpActions.h"
#include "MainWindow.h"
#include "QtDialogSettings.h"
#include "QtMdiArea.h"
#include "QtWidgetImage.h"
#include "ViewActions.h"

#include <QAction>
#include <QWhatsThis>

namespace {
// Wraps a row as a menu entry. The sub-menu fields are filled by position with empty values, and
// an empty SubMenuId equals Recent while an empty ActionRule equals Always, so readers must check
// `kind` before they trust any of them.
MenuItem action(const ActionRow &row)
{
    return { MenuItem::Kind::Action, row, {}, nullptr, nullptr, nullptr, {}, false, {} };
}

// The row in a separator is value-initialised, which makes its id equal to ActionId::New and its
// strings null. Code that searches the tables by id has to skip entries whose kind is not Action,
// or it would take a separator for the New command.
MenuItem separator() { return { MenuItem::Kind::Separator, {}, {}, nullptr, nullptr, nullptr, {}, false, {} }; }

// `rows` stays empty for a sub-menu whose contents are filled at run time, such as Recent or
// Files; Dock and Zoom pass theirs here. Those rows are bare ActionRow values, not MenuItem ones,
// so a sub-menu can hold neither separators nor further sub-menus.
MenuItem subMenu(SubMenuId id, const char *icon, const char *text, const char *objectName, ActionRule rule,
    bool dropDown, const QVector<ActionRow> &rows = {})
{
    return { MenuItem::Kind::SubMenu, {}, id, icon, text, objectName, rule, dropDown, rows };
}

// The zoom method is a template argument, not a parameter, so that each instance is an ordinary
// function with the signature ActionRow::handler expects. A lambda that captured the method could
// not be stored in that pointer.
template <void (QtWidgetImage::*zoom)()> void zoomCanvas(MainWindow &window, QAction *)
{
    // With no active canvas the command does nothing. The rows that use this have the WithDocument
    // rule, but a handler can also be called without regard to the enabled state.
    if (QtWidgetImage *canvas = window.activeCanvas())
        (canvas->*zoom)();
}

// Only marks the literal for translation and leaves it as it is, so the tables store the source
// text and the lookup happens where the text is shown. The context given here must match the one
// used in that lookup, otherwise the text stays untranslated.
#define TR(text) QT_TRANSLATE_NOOP("ActionTable", text)

// Builds the tables from scratch at each call; menus() is the one to use. A standard key such as
// QKeySequence::New becomes the platform's first binding for it, so further bindings of the
// platform are not taken over.
QVector<MenuTable> buildMenus()
{
    using R = ActionRule;
    // MenuTable's fields go by position: title, object name, area, break, rule, generated,
    // generatedFrom, items. As `generated` is false here, the {} after it carries no meaning. Rows
    // with a null icon name a standard icon instead; that is ActionRow's last field, so they must
    // spell out checkable and extraShortcut before it. Recent has the Owner rule and no rows: both
    // its contents and its enabled state are set elsewhere.
    const MenuTable file { TR("File"), "menuFile", Qt::TopToolBarArea, false, R::Always, false, {},
        {
            action({ ActionId::New, "actionNew", nullptr, TR("New"), QKeySequence::New, TR("Create a new file"),
                R::Always, [](MainWindow &w, QAction *) { w.newImage(); }, false, nullptr, QStyle::SP_FileIcon }),
            action(
                { ActionId::Open, "actionOpen", nullptr, TR("Open"), QKeySequence::Open, TR("Open a file"), R::Always,
                    [](MainWindow &w, QAction *) { w.openFiles(); }, false, nullptr, QStyle::SP_DialogOpenButton }),
            action({ ActionId::Save, "actionSave", "save.png", TR("Save"), QKeySequence::Save, TR("Save image"),
                R::WithDocument, [](MainWindow &w, QAction *) { w.saveImage(); } }),
            action({ ActionId::SaveAs, "actionSaveAs", "saveas.png", TR("Save As..."), QKeySequence::SaveAs,
                TR("Save image with another name"), R::WithDocument,
                [](MainWindow &w, QAction *) { w.saveImageAs(); } }),
            separator(),
            action({ ActionId::Print, "actionPrint", "print.png", TR("Print"), QKeySequence::Print, TR("Print image"),
                R::WithDocument, [](MainWindow &w, QAction *) { w.printImage(); } }),
            action({ ActionId::PrintPreview, "actionPrintPreview", "printpreview.png", TR("Print preview..."),
                QKeySequence(), TR("Print image preview"), R::WithDocument,
                [](MainWindow &w, QAction *) { w.printPreview(); } }),
            separator(),
            action({ ActionId::Properties, "actionProperties", nullptr, TR("Properties..."), QKeySequence(),
                TR("File properties dialog"), R::WithDocument, [](MainWindow &w, QAction *) { w.showProperties(); },
                false, nullptr, QStyle::SP_FileDialogInfoView }),
            separator(),
            subMenu(SubMenuId::Recent, "recent.png", TR("Recent"), "menuRecent", R::Owner, true),
            separator(),
            action({ ActionId::Close, "actionClose", nullptr, TR("Close"), QKeySequence::Close, TR("Close application"),
                R::Always, [](MainWindow &w, QAction *) { w.close(); }, false, nullptr, QStyle::SP_DialogCloseButton }),
        } };
    // Undo and Redo have the Owner rule, for which enabled() returns false even with a document
    // open, so a pass that applies enabled() to the rows must leave them out. Paste and Paste into
    // are Always, since both also work with no image open, while Cut, Deselect and Crop need a
    // selection besides the document.
    const MenuTable edit { TR("Edit"), "menuEdit", Qt::TopToolBarArea, false, R::Always, false, {},
        {
            action({ ActionId::Undo, "actionUndo", "undo.png", TR("Undo"), QKeySequence::Undo, TR("Undo last action"),
                R::Owner, [](MainWindow &w, QAction *) { w.undo(); } }),
            action({ ActionId::Redo, "actionRedo", "redo.png", TR("Redo"), QKeySequence::Redo, TR("Redo last action"),
                R::Owner, [](MainWindow &w, QAction *) { w.redo(); } }),
            separator(),
            action({ ActionId::Copy, "actionCopy", "copy.png", TR("Copy"), QKeySequence::Copy,
                TR("Copy whole or selected image to clipboard"), R::WithDocument,
                [](MainWindow &w, QAction *) {
                    if (QtWidgetImage *canvas = w.activeCanvas())
                        canvas->copy();
                } }),
            action({ ActionId::Paste, "actionPaste", "paste.png", TR("Paste"), QKeySequence::Paste,
                TR("Paste clipboard image into the application"), R::Always,
                [](MainWindow &w, QAction *) { w.pasteClipboard(); } }),
            separator(),
            action({ ActionId::Settings, "actionSettings", "settings.png", TR("Settings..."),
                QKeySequence(QStringLiteral("Ctrl+K")), TR("Open settings dialog"), R::Always,
                [](MainWindow &w, QAction *) {
                    // Every canvas follows the shared values: its grid is rebuilt and repainted at once.
                    QtDialogSettings dialog(&w);
                    // exec() blocks until the dialog closes. Only an accepted dialog changes the
                    // shared settings; cancelling leaves them untouched.
                    if (dialog.exec() == QDialog::Accepted)
                        DisplaySettings::instance()->set(dialog.values());
                } }),
            separator(),
            action({ ActionId::Cut, "actionCut", "cut.png", TR("Cut"), QKeySequence(Qt::CTRL | Qt::Key_X),
                TR("Copy the selection to the clipboard and clear it in the image"), R::WithSelection,
                &EditActions::cut }),
            action({ ActionId::SelectAll, "actionSelectAll", "selectall.png", TR("Select all"),
                QKeySequence(Qt::CTRL | Qt::Key_A), TR("Select the whole image with the rectangle selection"),
                R::WithDocument, &EditActions::selectAll }),
            action({ ActionId::Deselect, "actionDeselect", "deselect.png", TR("Deselect"), QKeySequence(Qt::Key_Escape),
                TR("Drop the selection; a floating selection is stamped into the image first"), R::WithSelection,
                &EditActions::deselect }),
            action({ ActionId::CropToSelection, "actionCropToSelection", "crop.png", TR("Crop to selection"),
                QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_X),
                TR("Cut the image to the rectangle around the selection; outside an elliptic or polygonal "
                   "selection the pixels become transparent, or the brush colour in an image without alpha"),
                R::WithSelection, &EditActions::cropToSelection }),
            action({ ActionId::PasteInto, "actionPasteInto", "pasteinto.png", TR("Paste into"),
                QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_V),
                TR("Paste the clipboard image as a floating selection over the visible part of the image; "
                   "without an image open, paste it as a new one"),
                R::Always, &EditActions::pasteInto }),
        } };
    // The Dock rows have a null handler because their work is done by connections made elsewhere,
    // so code that calls handlers must test for null first. Zoom in is the one row with a second
    // key, Ctrl+=, which goes through TR because key names can be translated too.
    const MenuTable view { TR("View"), "menuView", Qt::TopToolBarArea, false, R::Always, false, {},
        {
            action({ ActionId::TabbedView, "actionTabbedView", "tabbed.png", TR("Tabbed view"), QKeySequence(),
                TR("Toggle tabbed/subwindow view"), R::WithDocument,
                [](MainWindow &w, QAction *a) {
                    // The mode follows the action's checked state, so the handler has to run after
                    // the check mark has changed: checked gives tabs, unchecked gives sub-windows.
                    w.mdiArea()->setViewMode(a->isChecked() ? QMdiArea::TabbedView : QMdiArea::SubWindowView);
                },
                true }),
            separator(),
            action({ ActionId::Histogram, "actionHistogram", "histogram.png", TR("Histogram..."), QKeySequence(),
                TR("Opens histogram view"), R::WithDocument, &ViewActions::openHistogram }),
            action({ ActionId::View3D, "action3DView", "3dview.png", TR("3D view..."), QKeySequence(),
                TR("Opens 3D image view"), R::WithDocument, &ViewActions::open3DView }),
            separator(),
            subMenu(SubMenuId::Dock, "dock.png", TR("Dock"), "menuDock", R::Always, true,
                {
                    // Each follows its dock both ways (AttributeDocks::connectToggle), also when it is closed another
                    // way.
                    { ActionId::DockPen, "actionDock0", nullptr, TR("Pen"), QKeySequence(),
                        TR("Hide/show dock widget pen"), R::Always, nullptr, true },
                    { ActionId::DockBrush, "actionDock1", nullptr, TR("Brush"), QKeySequence(),
                        TR("Hide/show dock widget brush"), R::Always, nullptr, true },
                    { ActionId::DockFont, "actionDock2", nullptr, TR("Font"), QKeySequence(),
                        TR("Hide/show dock widget font"), R::Always, nullptr, true },
                    { ActionId::DockHistory, "actionDock3", nullptr, TR("History"), QKeySequence(),
                        TR("Hide/show dock widget history"), R::Always, nullptr, true },
                }),
            separator(),
            subMenu(SubMenuId::ToolBar, "toolbar.png", TR("ToolBar"), "menuToolBar", R::Always, true),
            separator(),
            subMenu(SubMenuId::Zoom, "zoom.png", TR("Zoom"), "menuZoom", R::WithDocument, true,
                {
                    // Ctrl+= as well: most keyboards need Shift for "+".
                    { ActionId::ZoomIn, "actionZoomIn", "zoomplus.png", TR("Zoom +"), QKeySequence::ZoomIn,
                        TR("Zoom plus the image"), R::WithDocument, &zoomCanvas<&QtWidgetImage::zoomIn>, false,
                        TR("Ctrl+=") },
                    { ActionId::ZoomOut, "actionZoomOut", "zoomless.png", TR("Zoom -"), QKeySequence::ZoomOut,
                        TR("Zoom less the image"), R::WithDocument, &zoomCanvas<&QtWidgetImage::zoomOut> },
                    { ActionId::ZoomReset, "actionZoomReset", "zoomreset.png", TR("Zoom reset"),
                        QKeySequence(Qt::CTRL | Qt::Key_0), TR("Zoom the image to original size"), R::WithDocument,
                        &zoomCanvas<&QtWidgetImage::zoomReset> },
                    { ActionId::ZoomFit, "actionZoomFit", "zoomfit.png", TR("Fit to window"), QKeySequence(),
                        TR("Zoom the image so that all of it shows in the window"), R::WithDocument,
                        &zoomCanvas<&QtWidgetImage::zoomFit> },
                }),
        } };
    // A generated menu: `items` is empty and SubMenuId::Tool tells which table supplies the rows.
    const MenuTable tool { TR("Tool"), "menuTool", Qt::LeftToolBarArea, false, R::WithDocument, true, SubMenuId::Tool,
        {} };
    // Shares the left area with the Tool bar; the break flag, set for this menu alone, puts it on
    // a line of its own beside that one.
    const MenuTable transform { TR("Transform"), "menuTransform", Qt::LeftToolBarArea, true, R::WithDocument, true,
        SubMenuId::Transform, {} };
    // Each handler here passes straight to the MDI area, which does the work on its sub-windows.
    // The Files sub-menu is filled at run time, so it has no rows here.
    const MenuTable window { TR("Window"), "menuWindow", Qt::TopToolBarArea, false, R::WithDocument, false, {},
        {
            action({ ActionId::Cascade, "actionCascade", "cascade.png", TR("Cascade"), QKeySequence(),
                TR("Organize the windows in cascade"), R::WithDocument,
                [](MainWindow &w, QAction *) { w.mdiArea()->cascadeSubWindows(); } }),
            action({ ActionId::Tile, "actionTile", "tile.png", TR("Tile"), QKeySequence(),
                TR("Organize the windows in tile"), R::WithDocument,
                [](MainWindow &w, QAction *) { w.mdiArea()->tileSubWindows(); } }),
            separator(),
            subMenu(SubMenuId::Files, "files.png", TR("Files"), "menuFiles", R::WithDocument, true),
            separator(),
            action({ ActionId::Previous, "actionPrevious", "previous.png", TR("Previous"), QKeySequence(Qt::Key_PageUp),
                TR("Show previous window"), R::WithDocument,
                [](MainWindow &w, QAction *) { w.mdiArea()->activatePreviousSubWindow(); } }),
            action({ ActionId::Next, "actionNext", "next.png", TR("Next"), QKeySequence(Qt::Key_PageDown),
                TR("Show next window"), R::WithDocument,
                [](MainWindow &w, QAction *) { w.mdiArea()->activateNextSubWindow(); } }),
            action({ ActionId::CloseActive, "actionCloseActive", "closeactive.png", TR("Close active"), QKeySequence(),
                TR("Close active window"), R::WithDocument,
                [](MainWindow &w, QAction *) { w.mdiArea()->closeActiveSubWindow(); } }),
            action({ ActionId::CloseAll, "actionCloseAll", "closeall.png", TR("Close all"), QKeySequence(),
                TR("Close all windows"), R::WithDocument,
                [](MainWindow &w, QAction *) { w.mdiArea()->closeAllSubWindows(); } }),
        } };
    const MenuTable help { TR("Help"), "menuHelp", Qt::TopToolBarArea, false, R::Always, false, {},
        {
            action({ ActionId::WhatsThis, "actionWhatsThis", "whatsthis.png", TR("WhatsThis mode..."),
                QKeySequence::WhatsThis, TR("Activate context-sensitive help"), R::Always,
                [](MainWindow &, QAction *) {
                    if (!QWhatsThis::inWhatsThisMode())
                        QWhatsThis::enterWhatsThisMode();
                } }),
            action({ ActionId::Hints, "actionHints", "hints.png", TR("Hints..."), QKeySequence(), TR("Show hints"),
                R::Always, HelpActions::showHints }),
            separator(),
            action({ ActionId::About, "actionAbout", "about.png", TR("About..."), QKeySequence(),
                TR("Show about the author"), R::Always, HelpActions::showAbout }),
        } };
    // The order of this list is the order of the menus. A new table has no effect until it is
    // added here.
    return { file, edit, view, tool, transform, window, help };
}
#undef TR
}

const QVector<MenuTable> &ActionTable::menus()
{
    // Built at the first call and then shared, so the returned reference stays valid until the
    // program exits. The standard shortcuts are looked up through the platform theme, so the first
    // call must come after the application object exists.
    static const QVector<MenuTable> table = buildMenus();
    return table;
}

// Every rule except Always and Owner also needs an open document, so the other flags count for
// nothing when `hasDocument` is false. For example, an open image without alpha gives false for
// WithAlpha and true for WithoutAlpha, but with no document both give false.
bool ActionTable::enabled(ActionRule rule, bool hasDocument, bool hasAlpha, bool channelFormat, bool hasSelection)
{
    // There is no default case, so that compilers which check enum switches can point out a new
    // rule that is not handled here.
    switch (rule) {
    case ActionRule::Always:
        return true;
    case ActionRule::WithDocument:
        return hasDocument;
    case ActionRule::WithAlpha:
        return hasDocument && hasAlpha;
    case ActionRule::WithoutAlpha:
        return hasDocument && !hasAlpha;
    case ActionRule::ChannelFormat:
        return hasDocument && channelFormat;
    case ActionRule::WithSelection:
        return hasDocument && hasSelection;
    // The state is not known here, so the result is the false below. It means "not decided", and
    // callers should not apply it to the action.
    case ActionRule::Owner:
        break;
    }
    return false;
}
