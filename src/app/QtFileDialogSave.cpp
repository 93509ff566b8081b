#include "QtFileDialogSave.h"

QtFileDialogSave::QtFileDialogSave(QWidget *parent)
    : QtFileDialog(parent)
{
    setAcceptMode(QFileDialog::AcceptSave);
    setFileMode(QFileDialog::AnyFile);
}
