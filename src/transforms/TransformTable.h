#pragma once

#include "QtTransformMediator.h"

#include <QVector>

/// One row per transform in Transform menu order, read by the main window for the menu and tool bar;
/// every row runs through QtTransformMediator::run, so a new transform is one row plus its own classes.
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
};

class TransformTable {
public:
    static const QVector<TransformRow> &rows();
};
