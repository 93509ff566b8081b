#pragma once

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>

class QDialog;
class QLabel;
class QWidget;

/// The frame every small dialog shares: an untitled group box with a label/widget grid over a button box.
namespace DialogFrame {

/// Creates the group box and its grid inside `dialog`'s grid layout.
QGridLayout *begin(QDialog *dialog, QGroupBox **groupBox = nullptr);
/// Adds a label and its widget in `row`, both carrying the same What's This text.
QLabel *addRow(QGridLayout *grid, int row, const QString &label, QWidget *widget, const QString &whatsThis);
/// OK and Cancel (or OK alone, which closes), both with the style's OK icon; then fixes the size.
QDialogButtonBox *end(QDialog *dialog, bool withCancel);

}
