/*
 * A dialog for opening a single existing file; the constructor fixes both modes.
 */
#pragma once

#include "QtFileDialog.h"

class QtFileDialogOpen : public QtFileDialog {
    Q_OBJECT
public:
    explicit QtFileDialogOpen(QWidget *parent);
};
