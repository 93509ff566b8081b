/*
 * Reads each colour afresh from the shared display settings, caching neither.
 */
#include "SelectColors.h"

#include "DisplaySettings.h"

QColor SelectColors::first() { return DisplaySettings::instance()->values().selectColor1; }

QColor SelectColors::second() { return DisplaySettings::instance()->values().selectColor2; }
