/*
 * Lets the user name a file that need not exist yet and takes the default suffix from the chosen
 * filter.
 */
#include "QtFileDialogSave.h"

#include <QRegularExpression>

QtFileDialogSave::QtFileDialogSave(QWidget *parent)
    : QtFileDialog(parent)
{
    setAcceptMode(QFileDialog::AcceptSave);
    setFileMode(QFileDialog::AnyFile);
}

void QtFileDialogSave::accept()
{
    // The first match wins: "Jpeg files (*.jpg *.jpeg)" gives "jpg", and a filter without such a
    // pattern gives an empty suffix.
    const QRegularExpression firstPattern(QStringLiteral("\\*\\.(\\w+)"));
    setDefaultSuffix(firstPattern.match(selectedNameFilter()).captured(1));
    QtFileDialog::accept();
}
