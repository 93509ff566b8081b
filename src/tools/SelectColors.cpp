#include "SelectColors.h"

SelectColors::Source SelectColors::s_source = nullptr;

QColor SelectColors::first() { return s_source ? s_source(1) : QColor(Qt::black); }

QColor SelectColors::second() { return s_source ? s_source(2) : QColor(Qt::blue); }

void SelectColors::setSource(Source source) { s_source = source; }
