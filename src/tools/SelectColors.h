#pragma once

#include <QColor>

/// The two colours of the selection tools, from the application's display settings: the first outlines a
/// selection in select mode, the second in move mode. The tools read them through here only, so the place the
/// settings live in is named once.
class SelectColors {
public:
    using Source = QColor (*)(int which);

    /// Select mode.
    static QColor first();
    /// Move mode.
    static QColor second();
    /// Installs where the colours come from (which = 1 or 2); null restores the defaults, black and blue.
    static void setSource(Source source);

private:
    static Source s_source;
};
