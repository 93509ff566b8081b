/*
 * Starts a file dialog with caption, folder and name filter left empty.
 */
#include "QtFileDialog.h"

QtFileDialog::QtFileDialog(QWidget *parent)
    : QFileDialog(parent, QString(), QString(), QString())
{
    setObjectName(QStringLiteral("QtFileDialog"));
}
