#pragma once

#include "QtFileDialog.h"

class QtFileDialogSave : public QtFileDialog {
    Q_OBJECT
public:
    explicit QtFileDialogSave(QWidget *parent);

    /// A name without a suffix gets the selected filter's first one (the suffix chooses the format), before
    /// the dialog checks whether the file exists.
    void accept() override;
};
