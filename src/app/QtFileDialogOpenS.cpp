/*
 * Sets the dialog up to pick one or more existing files.
 */
#include "QtFileDialogOpenS.h"

QtFileDialogOpenS::QtFileDialogOpenS(QWidget *parent)
    : QtFileDialog(parent)
{
    setAcceptMode(QFileDialog::AcceptOpen);
    setFileMode(QFileDialog::ExistingFiles);
}
