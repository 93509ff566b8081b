/*
 * Shows the states of one image list as rows and reports the row the user picks. setImageList
 * connects the list's signals and fills the view; showStates matches rows and labels to the list,
 * then has showIndex mark the current state. A pick only emits stateChosen; bold and colours
 * follow when the list signals its new index.
 */
#include "QtDockWidgetHistory.h"

#include "QtImageList.h"

#include <QListWidget>
#include <QPalette>

QtDockWidgetHistory::QtDockWidgetHistory(QWidget *parent)
    : QtDockWidget(tr("History"), parent)
    , m_view(new QListWidget(this))
{
    const QString help = tr("History of the active image: one row per step, oldest first, the current step in bold. "
                            "Click a row to undo or redo to that step.");
    setWhatsThis(help);
    m_view->setWhatsThis(help);
    m_view->setObjectName(QStringLiteral("historyList"));
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setUniformItemSizes(true);
    setWidget(m_view);
    // Refreshes move the current row too, so m_updating keeps them from being reported as picks.
    // Row -1, no current row, and the state already current are also dropped.
    connect(m_view, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!m_updating && row >= 0 && m_list && row != m_list->index())
            emit stateChosen(row);
    });
}

QtDockWidgetHistory::~QtDockWidgetHistory() = default;

void QtDockWidgetHistory::setImageList(QtImageList *list)
{
    // Null matching a null m_list still goes on while connections remain, so that they are dropped
    // and the rows cleared.
    if (list == m_list && (list || m_connections.isEmpty()))
        return;
    for (const QMetaObject::Connection &connection : qAsConst(m_connections))
        disconnect(connection);
    m_connections.clear();
    m_list = list;
    if (list) {
        m_connections.append(connect(list, &QtImageList::statesChanged, this, &QtDockWidgetHistory::showStates));
        m_connections.append(connect(list, &QtImageList::indexChanged, this, &QtDockWidgetHistory::showIndex));
        m_connections.append(connect(list, &QObject::destroyed, this, [this] { setImageList(nullptr); }));
    }
    showStates();
}

QtImageList *QtDockWidgetHistory::imageList() const { return m_list; }

QListWidget *QtDockWidgetHistory::listWidget() const { return m_view; }

void QtDockWidgetHistory::showStates()
{
    const int count = m_list ? m_list->count() : 0;
    m_updating = true;
    // takeItem hands over ownership, so the row must be deleted here.
    while (m_view->count() > count)
        delete m_view->takeItem(m_view->count() - 1);
    while (m_view->count() < count)
        m_view->addItem(QString());
    for (int i = 0; i < count; ++i) {
        QString label = m_list->label(i);
        if (label.isEmpty())
            label = tr("Change");
        QListWidgetItem *item = m_view->item(i);
        if (item->text() != label)
            item->setText(label);
    }
    m_updating = false;
    // Called after the label pass because showIndex clears m_updating itself when it ends.
    showIndex();
}

void QtDockWidgetHistory::showIndex()
{
    const int current = m_list ? m_list->index() : -1;
    m_updating = true;
    // States beyond the current one are what Redo brings back. Only rows whose look changes are touched: each
    // change repaints.
    const QBrush undone = palette().brush(QPalette::Disabled, QPalette::Text);
    const QBrush done = palette().brush(QPalette::Text);
    QFont plain = m_view->font();
    QFont bold = plain;
    bold.setBold(true);
    for (int i = 0; i < m_view->count(); ++i) {
        QListWidgetItem *item = m_view->item(i);
        const QFont &font = i == current ? bold : plain;
        if (item->font() != font)
            item->setFont(font);
        // With five rows and current 2, rows 0 and 1 are plain, 2 is bold, 3 and 4 take the
        // disabled colour.
        const QBrush &foreground = i > current ? undone : done;
        if (item->foreground() != foreground)
            item->setForeground(foreground);
    }
    // Without a list current is -1: this leaves no current row, and item() below returns null.
    m_view->setCurrentRow(current);
    if (QListWidgetItem *item = m_view->item(current))
        m_view->scrollToItem(item);
    m_updating = false;
}
