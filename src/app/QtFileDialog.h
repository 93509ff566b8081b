#pragma once

#include <QFileDialog>

/// Base of the open and save dialogs; subclasses fix the accept and file modes.
class QtFileDialog : public QFileDialog {
    Q_OBJECT
public:
    explicit QtFileDialog(QWidget *parent);
};
