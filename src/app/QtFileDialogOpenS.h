/*
 * A dialog for opening several existing files at once.
 */
#pragma once

#include "QtFileDialog.h"

class QtFileDialogOpenS : public QtFileDialog {
    Q_OBJECT
public:
    explicit QtFileDialogOpenS(QWidget *parent);
};
