#pragma once

#include <QDialog>

/// "Hints": the nine tips for using the editor.
class QtDialogHints : public QDialog {
    Q_OBJECT
public:
    explicit QtDialogHints(QWidget *parent = nullptr);

    /// The hint texts, in the order shown.
    static QStringList hints();
};
