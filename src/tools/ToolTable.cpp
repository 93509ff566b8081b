/*
 * Holds the one table that describes the tools, together with the functions its rows point to. A
 * caller finds a row by id or by class name, then calls create to make a tool for a canvas, or
 * drop to turn dragged pixels into a selection tool there. The functions in the unnamed namespace
 * adapt constructors with different parameters to those two signatures. The table is built once
 * and stays constant, so the row pointers handed out remain valid while the program runs.
 */
#include "ToolTable.h"

#include "QtToolEllipse.h"
#include "QtToolFlood.h"
#include "QtToolLine.h"
#include "QtToolPicker.h"
#include "QtToolPoint.h"
#include "QtToolPointEraser.h"
#include "QtToolPolygon.h"
#include "QtToolRectangle.h"
#include "QtToolSelectEllipse.h"
#include "QtToolSelectPolygon.h"
#include "QtToolSelectRectangle.h"
#include "QtToolSelectWand.h"
#include "QtToolText.h"

#include <QString>
#include <QtGlobal>

namespace {
// A tool cannot draw without the models it reads; without them there is no tool.
template <class Tool> QtTool *withPen(QtWidgetImage *canvas, QtPen *pen, QtBrush *, QtFont *)
{
    // Models the tool does not use are unnamed parameters, present so that the function fits
    // ToolRow::create; whether they are null makes no difference.
    return pen ? new Tool(canvas, pen) : nullptr;
}

// The models arrive with the pen first, but the tool's constructor takes the brush first. A tool
// class used with this template must have a (canvas, brush, pen) constructor.
template <class Tool> QtTool *withBrushAndPen(QtWidgetImage *canvas, QtPen *pen, QtBrush *brush, QtFont *)
{
    return pen && brush ? new Tool(canvas, brush, pen) : nullptr;
}

// Requires all three models, so a missing font alone is enough to give null, even for a tool that
// is mostly about colours.
template <class Tool> QtTool *withAll(QtWidgetImage *canvas, QtPen *pen, QtBrush *brush, QtFont *font)
{
    return pen && brush && font ? new Tool(canvas, brush, pen, font) : nullptr;
}

QtTool *flood(QtWidgetImage *canvas, QtPen *, QtBrush *brush, QtFont *)
{
    // Written out rather than made from a template because this constructor takes the brush and no
    // pen; a null pen does not prevent the tool.
    return brush ? new QtToolFlood(canvas, brush) : nullptr;
}

// Like every selection the wand needs only the pen; without the brush it takes the clicked colour only.
QtTool *wand(QtWidgetImage *canvas, QtPen *pen, QtBrush *brush, QtFont *)
{
    // Only the pen is checked: a null brush is passed on as it is, so the wand's constructor has
    // to accept one.
    return pen ? new QtToolSelectWand(canvas, pen, brush) : nullptr;
}

// The image alone is the whole selection of a rectangle or an ellipse.
template <class Tool>
QtToolSelect *dropImage(QtWidgetImage *canvas, QtPen *pen, const QImage &image, const QtToolSelect *)
{
    // The source tool is ignored, so a drop from another program, where it is null, works the same
    // as one from a canvas here.
    auto *tool = new Tool(canvas, pen);
    tool->paste(image);
    return tool;
}

// A polygon's outline is not in the image: one from elsewhere would select nothing, so it is not taken.
QtToolSelect *dropPolygon(QtWidgetImage *canvas, QtPen *pen, const QImage &image, const QtToolSelect *source)
{
    // The cast gives null both for a null source and for a selection tool of another class, so
    // either is refused before a tool is created.
    const auto *from = qobject_cast<const QtToolSelectPolygon *>(source);
    if (!from)
        return nullptr;
    auto *tool = new QtToolSelectPolygon(canvas, pen);
    tool->paste(image);
    // The pixels come from the dropped image and the outline from the source tool, so the source
    // must still exist during this call.
    tool->setPoints(from->points());
    return tool;
}

// Nor is a wand's mask: only a drop from another wand keeps its place and shape.
QtToolSelect *dropWand(QtWidgetImage *canvas, QtPen *pen, const QImage &image, const QtToolSelect *source)
{
    // As with the polygon, a null source and a source of another class both end here with nothing
    // created.
    const auto *from = qobject_cast<const QtToolSelectWand *>(source);
    if (!from)
        return nullptr;
    // Unlike wand(), this passes no brush, because the signature of ToolRow::drop has none to
    // offer.
    auto *tool = new QtToolSelectWand(canvas, pen);
    tool->paste(image);
    tool->placeMask(from->mask());
    return tool;
}
}

// A function-local static is built on the first call, and the language makes that initialisation
// thread-safe. Callers share this one table by reference.
const QVector<ToolRow> &ToolTable::rows()
{
    // Values are matched to ToolRow's fields by position, so a new field in the middle of the
    // struct shifts all rows. Rows that end after create get the defaults: no selection and a null
    // drop. QT_TRANSLATE_NOOP only marks a text for extraction and leaves it untranslated, so
    // whoever shows it must translate it. A selection tool needs both true and a drop function.
    static const QVector<ToolRow> table {
        { QtToolMediator::Picker, "QtToolPicker", "toolpicker.png", QT_TRANSLATE_NOOP("ToolTable", "Picker"),
            QT_TRANSLATE_NOOP("ToolTable", "Activate tool picker"), QT_TRANSLATE_NOOP("ToolTable", "I"),
            &withAll<QtToolPicker> },
        { QtToolMediator::Point, "QtToolPoint", "toolpoint.png", QT_TRANSLATE_NOOP("ToolTable", "Point"),
            QT_TRANSLATE_NOOP("ToolTable", "Activate tool point"), QT_TRANSLATE_NOOP("ToolTable", "P"),
            &withPen<QtToolPoint> },
        { QtToolMediator::PointEraser, "QtToolPointEraser", "toolpointeraser.png",
            QT_TRANSLATE_NOOP("ToolTable", "Point eraser"),
            QT_TRANSLATE_NOOP("ToolTable", "Activate tool point eraser"), QT_TRANSLATE_NOOP("ToolTable", "E"),
            &withPen<QtToolPointEraser> },
        { QtToolMediator::Line, "QtToolLine", "toolline.png", QT_TRANSLATE_NOOP("ToolTable", "Line"),
            QT_TRANSLATE_NOOP("ToolTable", "Activate tool line"), QT_TRANSLATE_NOOP("ToolTable", "L"),
            &withPen<QtToolLine> },
        { QtToolMediator::Rectangle, "QtToolRectangle", "toolrectangle.png",
            QT_TRANSLATE_NOOP("ToolTable", "Rectangle"), QT_TRANSLATE_NOOP("ToolTable", "Activate tool rectangle"),
            QT_TRANSLATE_NOOP("ToolTable", "R"), &withBrushAndPen<QtToolRectangle> },
        { QtToolMediator::Polygon, "QtToolPolygon", "toolpolygon.png", QT_TRANSLATE_NOOP("ToolTable", "Polygon"),
            QT_TRANSLATE_NOOP("ToolTable", "Activate tool polygon"), QT_TRANSLATE_NOOP("ToolTable", "G"),
            &withBrushAndPen<QtToolPolygon> },
        { QtToolMediator::Ellipse, "QtToolEllipse", "toolellipse.png", QT_TRANSLATE_NOOP("ToolTable", "Ellipse"),
            QT_TRANSLATE_NOOP("ToolTable", "Activate tool ellipse"), QT_TRANSLATE_NOOP("ToolTable", "O"),
            &withBrushAndPen<QtToolEllipse> },
        { QtToolMediator::Flood, "QtToolFlood", "toolflood.png", QT_TRANSLATE_NOOP("ToolTable", "Flood"),
            QT_TRANSLATE_NOOP("ToolTable", "Activate tool flood"), QT_TRANSLATE_NOOP("ToolTable", "F"), &flood },
        { QtToolMediator::Text, "QtToolText", "tooltext.png", QT_TRANSLATE_NOOP("ToolTable", "Text"),
            QT_TRANSLATE_NOOP("ToolTable", "Activate tool text"), QT_TRANSLATE_NOOP("ToolTable", "T"),
            &withAll<QtToolText> },
        { QtToolMediator::SelectRectangle, "QtToolSelectRectangle", "toolselectrectangle.png",
            QT_TRANSLATE_NOOP("ToolTable", "Rectangle select"),
            QT_TRANSLATE_NOOP("ToolTable", "Activate tool rectangle selection"), QT_TRANSLATE_NOOP("ToolTable", "M"),
            &withPen<QtToolSelectRectangle>, true, &dropImage<QtToolSelectRectangle> },
        { QtToolMediator::SelectEllipse, "QtToolSelectEllipse", "toolselectellipse.png",
            QT_TRANSLATE_NOOP("ToolTable", "Ellipse select"),
            QT_TRANSLATE_NOOP("ToolTable", "Activate tool ellipse select"), nullptr, &withPen<QtToolSelectEllipse>,
            true, &dropImage<QtToolSelectEllipse> },
        { QtToolMediator::SelectPolygon, "QtToolSelectPolygon", "toolselectpolygon.png",
            QT_TRANSLATE_NOOP("ToolTable", "Polygon select"),
            QT_TRANSLATE_NOOP("ToolTable", "Activate tool polygon select"), nullptr, &withPen<QtToolSelectPolygon>,
            true, &dropPolygon },
        { QtToolMediator::SelectWand, "QtToolSelectWand", "toolselectwand.png",
            QT_TRANSLATE_NOOP("ToolTable", "Magic wand"),
            QT_TRANSLATE_NOOP("ToolTable",
                "Activate tool magic wand: click to select the area of similar colour (the brush's tolerance and "
                "connectivity), Shift + click to add to the selection, Ctrl + Shift + click to take away from it"),
            QT_TRANSLATE_NOOP("ToolTable", "W"), &wand, true, &dropWand },
    };
    return table;
}

// Takes a plain int, so a value that matches no row is an expected input and callers must check
// for null.
const ToolRow *ToolTable::row(int id)
{
    // The loop variable has to be a reference: the address returned is that of the table's own
    // element, where a copy would be gone after the return.
    for (const ToolRow &row : rows()) {
        if (row.id == id)
            return &row;
    }
    return nullptr;
}

// Matches the whole name, case included, so a renamed tool class needs its className string
// changed with it.
const ToolRow *ToolTable::selectionRow(const QString &className)
{
    for (const ToolRow &row : rows()) {
        // The selection flag is tested as well as the name: "QtToolSelectWand" finds its row,
        // while "QtToolLine" gives null although the table has such a row. A caller therefore
        // never gets a row whose drop was left at its null default.
        if (row.selection && className == QLatin1String(row.className))
            return &row;
    }
    return nullptr;
}
