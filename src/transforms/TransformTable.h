#pragma once

#include "QtTransformMediator.h"

#include <QVector>

class QImage;
class QWidget;
class QtDialogTransform;
class QtTransform;
class QtWidgetImage;

/// One row per transform in Transform menu order: read by the main window for the menu and tool bar and by
/// QtTransformMediator::run for everything that differs between transforms, so that a new transform is one
/// row plus its own classes.
struct TransformRow {
    /// Which images the transform can work on.
    enum class Needs {
        AnyImage,
        WithoutAlpha,
        WithAlpha,
        /// Formats with whole colour channels (not monochrome or indexed).
        ChannelFormat,
    };

    QtTransformMediator::TransformId id;
    /// File name under the resource prefix ":/icon/".
    const char *icon;
    /// Untranslated; translated in the "TransformTable" context.
    const char *text;
    const char *whatsThis;
    Needs needs;
    /// Whether the result can have another pixel format than the image, after which the main window refreshes
    /// the actions that depend on it.
    bool changesFormat;
    /// Makes the dialog that asks for the parameters, once per canvas when it is first needed; null for a
    /// transform that runs at once.
    QtDialogTransform *(*dialog)(QWidget *parent);
    /// Builds the transform for `canvas` with the values of `dialog` (null without a dialog). The transform
    /// is computed and recorded by the dispatcher.
    QtTransform *(*build)(QtWidgetImage *canvas, QtDialogTransform *dialog);
    /// Optional: gives the dialog the current image before it is shown.
    void (*prepare)(QtDialogTransform *dialog, QImage *image) = nullptr;
    /// Optional: lets go of what prepare gave once the dialog closed, as the image may leave the history.
    void (*release)(QtDialogTransform *dialog) = nullptr;
    /// Optional: runs the whole operation instead, for a transform that asks for more than its dialog does
    /// (Combine's second image). True when a state was recorded.
    bool (*run)(QtTransformMediator *mediator) = nullptr;
};

class TransformTable {
public:
    static const QVector<TransformRow> &rows();
    /// The row of `id`, or null for ids without a transform.
    static const TransformRow *row(int id);
    /// Appends a row after the built-in ones, for a transform that is not part of the editor itself (a test's
    /// own). Rows are read when a main window builds its menus, so this comes before. False, adding nothing,
    /// when the id already has a row.
    static bool addRow(const TransformRow &row);

private:
    static QVector<TransformRow> &table();
};
