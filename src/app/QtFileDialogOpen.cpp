/*
 * Sets the dialog up to pick one existing file for opening.
 */
#include "QtFileDialogOpen.h"

QtFileDialogOpen::QtFileDialogOpen(QWidget *parent)
    : QtFileDialog(parent)
{
    setAcceptMode(QFileDialog::AcceptOpen);
    setFileMode(QFileDialog::ExistingFile);
}
