/*
 * Builds a small dialog in three steps that must come in order: begin() makes the outer layout and
 * the group box, addRow() fills the grid that begin() returned, and end() adds the buttons and
 * freezes the size.
 */
#include "DialogFrame.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

namespace DialogFrame {

QGridLayout *begin(QDialog *dialog, QGroupBox **groupBox)
{
    dialog->setWindowFlags(dialog->windowFlags() | Qt::WindowContextHelpButtonHint);
    auto *layout = new QGridLayout(dialog);
    auto *box = new QGroupBox(dialog);
    layout->addWidget(box, 0, 0);
    if (groupBox)
        *groupBox = box;
    return new QGridLayout(box);
}

QLabel *addRow(QGridLayout *grid, int row, const QString &label, QWidget *widget, const QString &whatsThis)
{
    // The grid's parent widget is the group box, so the caption belongs to it. Without a widget
    // the row holds the caption alone.
    auto *caption = new QLabel(label, grid->parentWidget());
    caption->setWhatsThis(whatsThis);
    grid->addWidget(caption, row, 0);
    if (widget) {
        widget->setWhatsThis(whatsThis);
        grid->addWidget(widget, row, 1);
    }
    return caption;
}

QDialogButtonBox *end(QDialog *dialog, bool withCancel)
{
    auto *buttons = new QDialogButtonBox(
        withCancel ? QDialogButtonBox::Ok | QDialogButtonBox::Cancel : QDialogButtonBox::Ok, dialog);
    const QIcon okIcon = dialog->style()->standardIcon(QStyle::SP_DialogOkButton);
    buttons->button(QDialogButtonBox::Ok)->setIcon(okIcon);
    if (withCancel) {
        buttons->button(QDialogButtonBox::Cancel)->setIcon(okIcon);
        QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
        QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    } else {
        // With OK alone there is nothing to accept, so the dialog just closes.
        QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::close);
    }
    // The cast relies on the grid layout begin() installed; row 0 holds the group box.
    static_cast<QGridLayout *>(dialog->layout())->addWidget(buttons, 1, 0);
    dialog->adjustSize();
    // Rows added after this would not enlarge the dialog.
    dialog->setFixedSize(dialog->size());
    return buttons;
}

}
