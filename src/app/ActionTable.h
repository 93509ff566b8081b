#pragma once

#include <QKeySequence>
#include <QStyle>
#include <QVector>

class MainWindow;
class QAction;

/// Every fixed action of the main window, by which code and tests address it.
enum class ActionId {
    New,
    Open,
    Save,
    SaveAs,
    Print,
    PrintPreview,
    Properties,
    Close,
    Undo,
    Redo,
    Copy,
    Paste,
    Settings,
    Cut,
    SelectAll,
    Deselect,
    CropToSelection,
    PasteInto,
    TabbedView,
    Histogram,
    View3D,
    DockPen,
    DockBrush,
    DockFont,
    DockHistory,
    ZoomIn,
    ZoomOut,
    ZoomReset,
    ZoomFit,
    Cascade,
    Tile,
    Previous,
    Next,
    CloseActive,
    CloseAll,
    WhatsThis,
    Hints,
    About,
    /// The rows generated from the tool and transform tables.
    Tool,
    Transform,
};

/// When an action (or a sub-menu) is enabled, judged on the active document by MainWindow::updateActions.
enum class ActionRule {
    Always,
    WithDocument,
    WithAlpha,
    WithoutAlpha,
    /// A document whose format has whole colour channels (not monochrome or indexed).
    ChannelFormat,
    /// The active document's tool is a selection tool with a selection.
    WithSelection,
    /// Enabled by its owner (undo and redo follow the active document's history).
    Owner,
};

/// The sub-menus whose contents the main window fills itself.
enum class SubMenuId { Recent, Dock, ToolBar, Zoom, Files, Tool, Transform };

/// One action: what it shows, when it is enabled, and what it does.
struct ActionRow {
    ActionId id;
    const char *objectName;
    /// A resource icon file under ":/icon/", or null for `standardIcon`.
    const char *icon;
    /// Untranslated; translated in the "ActionTable" context, as are the What's This texts.
    const char *text;
    QKeySequence shortcut;
    const char *whatsThis;
    ActionRule rule;
    void (*handler)(MainWindow &window, QAction *action);
    bool checkable = false;
    /// A second key for the same command, translatable (for example Ctrl+= beside Ctrl++).
    const char *extraShortcut = nullptr;
    QStyle::StandardPixmap standardIcon = QStyle::SP_CustomBase;
};

/// One entry of a menu: an action, a separator, or a sub-menu (shown on the tool bar as a drop-down
/// button when `dropDown`), whose rows are `subRows` or filled by the main window.
struct MenuItem {
    enum class Kind { Action, Separator, SubMenu };
    Kind kind;
    ActionRow row;
    SubMenuId subMenu;
    const char *subIcon;
    const char *subText;
    const char *subObjectName;
    ActionRule subRule;
    bool dropDown;
    QVector<ActionRow> subRows;
};

/// A menu of the menu bar and its tool bar, which mirrors it.
struct MenuTable {
    /// Untranslated; also the tool bar's object name.
    const char *title;
    const char *objectName;
    Qt::ToolBarArea toolBarArea;
    /// Starts a new line of tool bars in its area.
    bool toolBarBreak;
    /// The menu and its tool bar are enabled by this rule.
    ActionRule rule;
    /// Generated from a table of another layer instead of `items`.
    bool generated;
    SubMenuId generatedFrom;
    QVector<MenuItem> items;
};

/// The menus of the main window in menu-bar order: one declarative table per menu.
class ActionTable {
public:
    static const QVector<MenuTable> &menus();
    /// Whether `rule` enables an action for a document of this kind (`hasDocument` false: none open).
    static bool enabled(
        ActionRule rule, bool hasDocument, bool hasAlpha, bool channelFormat, bool hasSelection = false);
};
