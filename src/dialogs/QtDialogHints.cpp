/*
 * Shows the list from hints() as one label per row, added between DialogFrame::begin() and
 * DialogFrame::end(); a longer or shorter list needs no change to the layout code.
 */
#include "QtDialogHints.h"

#include "DialogFrame.h"

#include <QLabel>

QStringList QtDialogHints::hints()
{
    // The numbers are part of the translated texts and are not counted here, so inserting or
    // moving a hint means renumbering the others by hand.
    return {
        tr("1. Open files directly from explorer."),
        tr("2. Copy one or multiple files in from explorer to open."),
        tr("3. Drag & drop one or multiple files in from explorer to open."),
        tr("4. Deactivate image tools with mouse right button."),
        tr("5. Close polygon tool with ctrl + mouse left button."),
        tr("6. Use brush options for gradient filling."),
        tr("7. Brush radius let you paint rounded rectangles."),
        tr("8. Control text bounded rectangle with font margin."),
        tr("9. Use select tool to copy/paste the selected rectangle.\nChange tool mode with ctrl + mouse left button "
           "and move your selection.\nUse shift + mouse left button and drag&drop your selection among images.\nUse "
           "delete to remove and insert selection with enter."),
    };
}

QtDialogHints::QtDialogHints(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("QtDialogHints"));
    setWindowTitle(tr("Hints"));
    QGroupBox *box = nullptr;
    QGridLayout *grid = DialogFrame::begin(this, &box);
    box->setWhatsThis(tr("Some hints for users"));
    int row = 0;
    for (const QString &hint : hints()) {
        auto *label = new QLabel(hint, grid->parentWidget());
        // Fixes the format instead of letting the label guess it from the text; the line breaks in
        // the last hint are then kept as they are.
        label->setTextFormat(Qt::PlainText);
        grid->addWidget(label, row++, 0);
    }
    DialogFrame::end(this, false);
}
