/*
 * Sets up a table for display and row selection over a model it owns, and gives the columns equal
 * widths again whenever the view is resized.
 */
#include "QtTableView.h"

#include <QHeaderView>
#include <QStandardItemModel>

QtTableView::QtTableView(QWidget *parent)
    : QTableView(parent)
    , m_model(new QStandardItemModel(0, 0, this))
{
    setObjectName(QStringLiteral("QtTableView"));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFocusPolicy(Qt::StrongFocus);
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setModel(m_model);
    QHeaderView *header = horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Fixed);
    header->setSectionsMovable(false);
    header->setSectionsClickable(false);
    header->setStretchLastSection(true);
    verticalHeader()->hide();
}

void QtTableView::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    const int columns = m_model->columnCount();
    // A resize can arrive before a subclass has set its columns; the division below needs at least
    // one.
    if (columns == 0)
        return;
    // The division rounds down: 301 pixels in two columns give 150 each, and the stretched last
    // section takes the pixel left over.
    const int width = viewport()->width() / columns;
    for (int column = 0; column < columns; ++column)
        setColumnWidth(column, width);
}
