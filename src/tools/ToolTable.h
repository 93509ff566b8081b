#pragma once

#include "QtToolMediator.h"

#include <QVector>

class QtBrush;
class QtFont;
class QtPen;
class QtTool;
class QtWidgetImage;

/// One row per tool: read by the dispatcher to make a tool and by the main window to build the Tool menu
/// and tool bar, so that a new tool is one row here plus its own class.
struct ToolRow {
    QtToolMediator::ToolId id;
    const char *className;
    /// File name under the resource prefix ":/icon/".
    const char *icon;
    /// Untranslated; translated in the "ToolTable" context.
    const char *text;
    const char *whatsThis;
    /// Makes the tool, or null when a model it draws with is missing.
    QtTool *(*create)(QtWidgetImage *canvas, QtPen *pen, QtBrush *brush, QtFont *font);
};

class ToolTable {
public:
    /// The tools in menu order.
    static const QVector<ToolRow> &rows();
    /// The row of `id`, or null for ids without a tool.
    static const ToolRow *row(int id);
};
