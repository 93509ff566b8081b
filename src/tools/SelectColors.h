#pragma once

#include <QColor>

/// The two colours of the selection tools, from the shared display settings: the first outlines a selection in
/// select mode, the second in move mode. Read when a tool starts or changes mode, so a change in the settings
/// dialog applies to the next selection.
class SelectColors {
public:
    /// Select mode.
    static QColor first();
    /// Move mode.
    static QColor second();
};
