/*
 * Builds the modal gradient editor: the table of pairs on the left, and beside it a panel with the
 * kind box and the command buttons. The table holds the working pairs and the box the working
 * kind; both start from the brush, and nothing here writes back to it. The edit buttons call
 * straight into the table, while Open and Save first ask for a file name and pass it to openFrom()
 * or saveTo(), which show the table's error text on failure. A caller reads the kind and the pairs
 * after exec() returns, while the dialog still exists.
 */
#include "QtDialogBrushGradient.h"

#include "QtBrush.h"
#include "QtTableViewBrushGradient.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>

namespace {

QFrame *separator(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

} // namespace

QtDialogBrushGradient::QtDialogBrushGradient(QtBrush *brush, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("QtDialogBrushGradient"));
    setWindowTitle(tr("Brush gradient"));
    // Adds the title bar button through which the What's This texts set below are reached; the
    // flags already set are kept.
    setWindowFlags(windowFlags() | Qt::WindowContextHelpButtonHint);

    auto *box = new QGroupBox(this);
    auto *boxGrid = new QGridLayout(box);
    m_table = new QtTableViewBrushGradient(brush, box);
    m_table->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_table->setWhatsThis(tr("Gradient generation table"));
    boxGrid->addWidget(m_table, 0, 0);

    auto *panel = new QWidget(box);
    auto *panelGrid = new QGridLayout(panel);
    panelGrid->setAlignment(Qt::AlignTop);
    boxGrid->addWidget(panel, 0, 1);
    int row = 0;
    m_kind = new QComboBox(panel);
    // The item's index is the gradient kind itself, so this order must stay circular 0, horizontal
    // 1, vertical 2. The items must also be in the box before the brush's kind is selected, or
    // that choice would be lost.
    m_kind->addItems({ tr("Circular"), tr("Horizontal"), tr("Vertical") });
    m_kind->setCurrentIndex(brush->gradientKind());
    m_kind->setWhatsThis(tr("Gradient type"));
    panelGrid->addWidget(m_kind, row++, 0);
    panelGrid->addWidget(separator(panel), row++, 0);
    // Takes row by reference, so the buttons and separators fill the panel downwards in the order
    // of the calls. The handlers run long after the constructor's locals are gone and must
    // therefore capture by value.
    auto addButton = [&](const QString &text, const QString &whatsThis, auto handler) {
        auto *button = new QPushButton(text, panel);
        button->setWhatsThis(whatsThis);
        connect(button, &QPushButton::clicked, this, handler);
        panelGrid->addWidget(button, row++, 0);
        return button;
    };
    QtTableViewBrushGradient *table = m_table;
    addButton(tr("Add"), tr("Add gradient pair"), [table] { table->addPair(); });
    addButton(tr("Edit"), tr("Edit selected pair"), [table] { table->editPair(); });
    addButton(tr("Delete"), tr("Delete selected pair"), [table] { table->deletePair(); });
    addButton(tr("Revert"), tr("Revert gradient"), [table] { table->revertPairs(); });
    panelGrid->addWidget(separator(panel), row++, 0);
    addButton(tr("Open"), tr("Open gradient from file"), [this] {
        openFile();
    })->setIcon(style()->standardIcon(QStyle::SP_DialogOpenButton));
    addButton(tr("Save"), tr("Save gradient to file"), [this] {
        saveFile();
    })->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    const QIcon okIcon = style()->standardIcon(QStyle::SP_DialogOkButton);
    buttons->button(QDialogButtonBox::Ok)->setIcon(okIcon);
    buttons->button(QDialogButtonBox::Cancel)->setIcon(okIcon);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QGridLayout(this);
    layout->addWidget(box, 0, 0);
    layout->addWidget(buttons, 1, 0);
    adjustSize();
}

int QtDialogBrushGradient::gradientKind() const { return m_kind->currentIndex(); }

QMap<qreal, QColor> QtDialogBrushGradient::gradientPairs() const { return m_table->pairs(); }

bool QtDialogBrushGradient::openFrom(const QString &fileName)
{
    // The table swaps its pairs only after the whole file was accepted, so the pairs being edited
    // are still there behind the warning. The kind box is not touched, as a file holds pairs only.
    if (m_table->loadPairs(fileName))
        return true;
    // Both values go into a single arg() call, so a "%2" within the file name is not replaced by
    // the error text.
    QMessageBox::warning(this, windowTitle(),
        tr("The gradient could not be read from %1:\n%2")
            .arg(QDir::toNativeSeparators(fileName), m_table->errorString()));
    return false;
}

bool QtDialogBrushGradient::saveTo(const QString &fileName)
{
    if (m_table->savePairs(fileName))
        return true;
    QMessageBox::warning(this, windowTitle(),
        tr("The gradient could not be saved to %1:\n%2")
            .arg(QDir::toNativeSeparators(fileName), m_table->errorString()));
    return false;
}

// A cancelled file dialog changes nothing; the list is tested as well because first() needs at
// least one entry.
void QtDialogBrushGradient::openFile()
{
    QFileDialog dialog(this);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(tr("Gradient files (*.grd)"));
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        openFrom(dialog.selectedFiles().first());
}

void QtDialogBrushGradient::saveFile()
{
    QFileDialog dialog(this);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // AnyFile lets the user type the name of a file that does not exist yet, which ExistingFile
    // would refuse.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(tr("Gradient files (*.grd)"));
    // No default suffix: the file is written under exactly the name chosen.
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        saveTo(dialog.selectedFiles().first());
}
