/*
 * Shows one checkable row for each recoverable entry and sorts the user's answer into two lists.
 * Restore copies the checked entries into one list and Discard into the other, and both accept the
 * dialog; Later rejects it and leaves both lists empty. Nothing is opened or deleted here: the two
 * lists are all that the dialog hands on. A row is tied to its entry by position alone, so the
 * tree has to keep the order of m_entries.
 */
#include "QtDialogRecovery.h"

#include "DialogFrame.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <algorithm>

QtDialogRecovery::QtDialogRecovery(const QList<RecoveryEntry> &entries, QWidget *parent)
    : QDialog(parent)
    , m_entries(entries)
    , m_list(nullptr)
{
    setObjectName(QStringLiteral("QtDialogRecovery"));
    setWindowTitle(tr("Recover unsaved work"));
    QGridLayout *grid = DialogFrame::begin(this);
    const QString whatsThis = tr("Images that were being edited when the editor ended without closing them. "
                                 "Checked images are restored as modified documents, or discarded.");
    auto *label = new QLabel(tr("The editor ended without closing these images. Restore the checked ones?"), this);
    label->setWordWrap(true);
    label->setWhatsThis(whatsThis);
    grid->addWidget(label, 0, 0);

    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("QtDialogRecoveryList"));
    m_list->setWhatsThis(whatsThis);
    m_list->setColumnCount(3);
    m_list->setHeaderLabels({ tr("Image"), tr("Size"), tr("Last change") });
    m_list->setRootIsDecorated(false);
    // Two thirds of a logical inch, 64 pixels at 96 dpi, so thumbnails keep their apparent size on
    // denser screens.
    const int side = logicalDpiY() * 2 / 3;
    m_list->setIconSize(QSize(side, side));
    // Rows are appended in the order of m_entries, and checkedEntries() depends on it; sorting the
    // tree would pair rows with the wrong entries.
    for (const RecoveryEntry &entry : m_entries) {
        auto *item = new QTreeWidgetItem(m_list);
        const QString place = entry.fileName.isEmpty() ? tr("not saved yet") : entry.fileName;
        item->setText(0, entry.title + QLatin1Char('\n') + place);
        item->setText(1, tr("%1 × %2").arg(entry.imageSize.width()).arg(entry.imageSize.height()));
        item->setText(2, QLocale().toString(entry.savedAt, QLocale::ShortFormat));
        item->setIcon(0, QIcon(QPixmap::fromImage(entry.thumbnail)));
        // Setting a state is what makes the check box appear. All rows start checked, so pressing
        // Restore at once takes every image.
        item->setCheckState(0, Qt::Checked);
        item->setToolTip(0, place);
    }
    // Wide enough to show every column whole, with room for the scroll bar.
    int width = 2 * m_list->frameWidth() + m_list->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // Has to run after the rows are filled, because the columns are measured by their contents.
    for (int column = 0; column < 3; ++column) {
        m_list->resizeColumnToContents(column);
        width += m_list->columnWidth(column);
    }
    // At least six icon sides wide and three high, which is 384 by 192 pixels at 96 dpi.
    m_list->setMinimumSize(std::max(width, side * 6), side * 3);
    grid->addWidget(m_list, 1, 0);

    auto *buttons = new QDialogButtonBox(this);
    const QIcon okIcon = style()->standardIcon(QStyle::SP_DialogOkButton);
    QPushButton *restore = buttons->addButton(tr("Restore"), QDialogButtonBox::AcceptRole);
    QPushButton *discard = buttons->addButton(tr("Discard"), QDialogButtonBox::DestructiveRole);
    QPushButton *later = buttons->addButton(tr("Later"), QDialogButtonBox::RejectRole);
    restore->setIcon(okIcon);
    later->setIcon(okIcon);
    discard->setIcon(style()->standardIcon(QStyle::SP_DialogDiscardButton));
    restore->setWhatsThis(tr("Opens the checked images as modified documents"));
    discard->setWhatsThis(tr("Deletes the checked images for good"));
    later->setWhatsThis(tr("Keeps every image for the next start"));
    restore->setDefault(true);
    connect(restore, &QPushButton::clicked, this, [this] {
        // Copied before accept(), so the list is complete for whatever runs when the dialog ends.
        m_restore = checkedEntries();
        accept();
    });
    // The button box reports no accepted() or rejected() for a destructive button, so the button's
    // own click is connected.
    connect(discard, &QPushButton::clicked, this, [this] {
        m_discard = checkedEntries();
        accept();
    });
    connect(later, &QPushButton::clicked, this, &QDialog::reject);
    // Restore and Discard want something checked.
    const auto enable = [this, restore, discard] {
        const bool any = !checkedEntries().isEmpty();
        restore->setEnabled(any);
        discard->setEnabled(any);
    };
    connect(m_list, &QTreeWidget::itemChanged, this, enable);
    // The signal is connected after the rows are filled, so the first state is set by hand;
    // without entries only Later stays enabled.
    enable();
    // The cast is unchecked and holds only while DialogFrame::begin() gives the dialog a
    // QGridLayout.
    static_cast<QGridLayout *>(layout())->addWidget(buttons, 1, 0);
    adjustSize();
}

QList<RecoveryEntry> QtDialogRecovery::entriesToRestore() const { return m_restore; }

QList<RecoveryEntry> QtDialogRecovery::entriesToDiscard() const { return m_discard; }

QTreeWidget *QtDialogRecovery::list() const { return m_list; }

// Reads the check boxes afresh on each call, taking row n of the tree as entry n of m_entries, so
// the result keeps the order of the entries.
QList<RecoveryEntry> QtDialogRecovery::checkedEntries() const
{
    QList<RecoveryEntry> checked;
    for (int row = 0; row < m_list->topLevelItemCount(); ++row)
        if (m_list->topLevelItem(row)->checkState(0) == Qt::Checked)
            checked << m_entries.at(row);
    return checked;
}
