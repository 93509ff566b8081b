#pragma once

#include "QtToolMediator.h"

#include <QVector>

class QImage;
class QString;
class QtBrush;
class QtFont;
class QtPen;
class QtTool;
class QtToolSelect;
class QtWidgetImage;

/// One row per tool: read by the dispatcher to make a tool, by the canvas to take selections dropped on it
/// and by the main window to build the Tool menu and tool bar, so that a new tool is one row here plus its
/// own class.
struct ToolRow {
    QtToolMediator::ToolId id;
    const char *className;
    /// File name under the resource prefix ":/icon/".
    const char *icon;
    /// Untranslated; translated in the "ToolTable" context.
    const char *text;
    const char *whatsThis;
    /// The single key that picks the tool while a canvas has the keyboard focus, or null; translatable in the
    /// "ToolTable" context.
    const char *shortcut;
    /// Makes the tool, or null when a model it draws with is missing.
    QtTool *(*create)(QtWidgetImage *canvas, QtPen *pen, QtBrush *brush, QtFont *font);
    /// Whether the tool is a QtToolSelect: its selection is what Copy takes, and it can be dragged to another
    /// canvas, which names the tool by its class name.
    bool selection = false;
    /// For a selection tool, what a drop of its drag makes: the tool for `canvas` with `image` placed in it,
    /// taking from the tool the drag came from (null when from another program) what the image does not carry.
    /// Null, making nothing, when the drop cannot be taken.
    QtToolSelect *(*drop)(QtWidgetImage *canvas, QtPen *pen, const QImage &image, const QtToolSelect *source) = nullptr;
};

class ToolTable {
public:
    /// The tools in menu order.
    static const QVector<ToolRow> &rows();
    /// The row of `id`, or null for ids without a tool.
    static const ToolRow *row(int id);
    /// The row of the selection tool named `className` (what its drag carries), or null.
    static const ToolRow *selectionRow(const QString &className);
};
