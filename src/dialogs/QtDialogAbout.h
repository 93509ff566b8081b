#pragma once

#include <QDialog>

/// "About": who writes Quillmark and where to read more, with links that open in the desktop's browser.
class QtDialogAbout : public QDialog {
    Q_OBJECT
public:
    explicit QtDialogAbout(QWidget *parent = nullptr);

    static QString homePage();
    static QString guidePage();
};
