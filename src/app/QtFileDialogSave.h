#pragma once

#include "QtFileDialog.h"

class QtFileDialogSave : public QtFileDialog {
    Q_OBJECT
public:
    explicit QtFileDialogSave(QWidget *parent);
};
