/*
 * Common frame of the transform dialogs: settings on the left, an optional preview on the right, a
 * refusal line and the buttons below. A subclass adds its settings, then the preview if it wants
 * one, and calls finish last. Without a preview the dialog has a fixed size, which fixSize works
 * out again whenever the refusal line comes or goes.
 */
#include "QtDialogTransform.h"

#include "QtWidgetImageViewer.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

QtDialogTransform::QtDialogTransform(QWidget *parent, const QString &title)
    : QDialog(parent,
        Qt::WindowContextHelpButtonHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
            | Qt::Dialog)
    , m_layout(new QGridLayout(this))
    , m_refusal(new QLabel(this))
{
    setWindowTitle(title);
    m_refusal->setObjectName(QStringLiteral("refusal"));
    m_refusal->setWordWrap(true);
    // Plain text keeps characters such as < in a reason from being read as markup.
    m_refusal->setTextFormat(Qt::PlainText);
    m_refusal->hide();
}

void QtDialogTransform::setAcceptCheck(const AcceptCheck &check) { m_check = check; }

// Also empty while the dialog itself is not on screen, since isVisible needs visible parents.
QString QtDialogTransform::refusal() const { return m_refusal->isVisible() ? m_refusal->text() : QString(); }

QDialogButtonBox *QtDialogTransform::buttonBox() const { return m_buttons; }

QGridLayout *QtDialogTransform::settingsGrid()
{
    // The group box is made at the first call; later calls return the same grid.
    if (!m_settings) {
        m_settings = new QGroupBox(this);
        m_layout->addWidget(m_settings, 0, 0);
        // Constructing the layout with the box installs it there, which is what the cast below
        // relies on.
        new QGridLayout(m_settings);
    }
    return static_cast<QGridLayout *>(m_settings->layout());
}

QLabel *QtDialogTransform::addRow(
    QGridLayout *grid, int row, const QString &label, QWidget *widget, const QString &help)
{
    // The grid must already be installed on a widget, which becomes the parent of the caption.
    auto *caption = new QLabel(label, grid->parentWidget());
    caption->setWhatsThis(help);
    grid->addWidget(caption, row, 0);
    widget->setWhatsThis(help);
    grid->addWidget(widget, row, 1);
    return caption;
}

void QtDialogTransform::setSettingsWidget(QWidget *widget) { m_layout->addWidget(widget, 0, 0); }

QtWidgetImageViewer *QtDialogTransform::addPreview()
{
    auto *box = new QGroupBox(tr("Preview"), this);
    box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto *grid = new QGridLayout(box);
    m_viewer = new QtWidgetImageViewer(box);
    m_viewer->setWhatsThis(tr("Image preview"));
    grid->addWidget(m_viewer, 0, 0);
    m_layout->addWidget(box, 0, 1);
    return m_viewer;
}

void QtDialogTransform::finish()
{
    // The preview decides the column span and whether the size is fixed, so addPreview has to come
    // before this.
    const int columns = m_viewer ? 2 : 1;
    m_layout->addWidget(m_refusal, 1, 0, 1, columns);
    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    const QIcon okIcon = style()->standardIcon(QStyle::SP_DialogOkButton);
    m_buttons->button(QDialogButtonBox::Ok)->setIcon(okIcon);
    m_buttons->button(QDialogButtonBox::Cancel)->setIcon(okIcon);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &QtDialogTransform::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QtDialogTransform::reject);
    m_layout->addWidget(m_buttons, 2, 0, 1, columns);
    if (!m_viewer)
        fixSize();
}

void QtDialogTransform::fixSize()
{
    // Lifts the limits of an earlier setFixedSize, which would otherwise hold adjustSize to the
    // old size.
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    // The refusal wraps within the width the settings need, rather than widening the dialog.
    if (m_refusal->isVisibleTo(this))
        m_refusal->setFixedWidth(
            qMax(m_layout->itemAtPosition(0, 0)->sizeHint().width(), m_buttons ? m_buttons->sizeHint().width() : 0));
    // Brings the layout up to date first, so that adjustSize sees the refusal line as it is now.
    layout()->activate();
    adjustSize();
    setFixedSize(size());
}

void QtDialogTransform::accept()
{
    if (m_check) {
        const QString why = m_check();
        // An empty answer means the values are fine; any other text is shown and the dialog stays
        // open.
        if (!why.isEmpty()) {
            m_refusal->setText(why);
            m_refusal->show();
            if (!m_viewer)
                fixSize();
            return;
        }
    }
    QDialog::accept();
}

void QtDialogTransform::showEvent(QShowEvent *event)
{
    // A refusal left from the last time the dialog was open is cleared. isHidden asks for the
    // label's own state, whether or not the dialog is on screen.
    if (!m_refusal->isHidden()) {
        m_refusal->hide();
        if (!m_viewer)
            fixSize();
    }
    QDialog::showEvent(event);
}
