/*
 * Edits a sorted map of position to colour and draws it over a model whose cells stay empty. Row n
 * of the model stands for the n-th key of the map, so each change in the number of pairs must also
 * reach the model's row count. Adding and editing share askForPair(), and deleting and mirroring
 * work on the map directly. After a change the row of a pair may differ, so the selection is found
 * again by position.
 */
#include "QtTableViewBrushGradient.h"

#include "GradientFile.h"
#include "QtBrush.h"
#include "QtTableViewDialogBrushGradient.h"

#include <QKeyEvent>
#include <QMessageBox>
#include <QPainter>
#include <QStandardItemModel>
#include <qdrawutil.h>

#include <iterator>

QtTableViewBrushGradient::QtTableViewBrushGradient(QtBrush *brush, QWidget *parent)
    : QtTableView(parent)
    , m_brush(brush)
{
    setObjectName(QStringLiteral("QtTableViewBrushGradient"));
    standardModel()->setHorizontalHeaderLabels({ tr("Position"), tr("Color") });
    // A later stop at an equal position replaces the earlier one's colour.
    for (const QGradientStop &stop : brush->gradientStops())
        m_pairs.insert(stop.first, stop.second);
    showPairs();
}

int QtTableViewBrushGradient::selectedRow() const
{
    const QModelIndexList rows = selectionModel()->selectedRows(0);
    return rows.isEmpty() ? -1 : rows.first().row();
}

QPair<qreal, QColor> QtTableViewBrushGradient::selectedPair() const
{
    // With no pairs there is no first entry to fall back on, and cbegin() could not be
    // dereferenced.
    if (m_pairs.isEmpty())
        return { 0.0, m_brush->color() };
    const int row = selectedRow();
    const auto it = row >= 0 && row < m_pairs.size() ? std::next(m_pairs.cbegin(), row) : m_pairs.cbegin();
    return { it.key(), it.value() };
}

void QtTableViewBrushGradient::addPair() { askForPair(true); }

void QtTableViewBrushGradient::editPair()
{
    if (!m_pairs.isEmpty())
        askForPair(false);
}

void QtTableViewBrushGradient::askForPair(bool positionEnabled)
{
    const QPair<qreal, QColor> start = selectedPair();
    QtTableViewDialogBrushGradient dialog(this);
    dialog.setPosition(start.first);
    dialog.setColor(start.second);
    dialog.setPositionEnabled(positionEnabled);
    // Read back from the box rather than taken from start.first, because the box rounds: 0.333 is
    // shown as 0.33, and only a comparison with 0.33 tells whether the user moved it.
    const double shown = dialog.position();
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The box shows two decimals of the start position: left as it was, it still means the pair it started
    // from, so a colour change reaches a pair at 0.333 instead of adding one at 0.33.
    const bool samePair = !m_pairs.isEmpty() && (!positionEnabled || dialog.position() == shown);
    // With an empty table the box's value counts even when left alone, as there is no pair to
    // keep. Moving the box from 0.33 to 0.50 while adding gives a new pair at 0.5, and the one at
    // 0.333 stays.
    const qreal position = samePair ? start.first : dialog.position();
    m_pairs.insert(position, dialog.color());
    showPairs();
    selectPosition(position);
    viewport()->update();
}

void QtTableViewBrushGradient::deletePair()
{
    const int row = selectedRow();
    if (row < 0 || row >= m_pairs.size())
        return;
    if (QMessageBox::question(this, QString(), tr("Delete row?"), QMessageBox::Yes | QMessageBox::No)
        != QMessageBox::Yes)
        return;
    // Map and model lose the same row together. With positions 0, 0.5 and 1, deleting row 1 leaves
    // 1 as the new row 1.
    m_pairs.erase(std::next(m_pairs.begin(), row));
    standardModel()->removeRow(row);
    viewport()->update();
}

void QtTableViewBrushGradient::revertPairs()
{
    const int row = selectedRow();
    // -1 marks "no selection"; it lies outside the 0..1 that the position box and gradient files
    // allow.
    const qreal selected = row >= 0 && row < m_pairs.size() ? std::next(m_pairs.cbegin(), row).key() : -1.0;
    // Ascending old positions: where two mirrored positions coincide the later pair wins.
    Pairs mirrored;
    // The map sorts the mirrored keys again, so 0, 0.3 and 1 become 0, 0.7 and 1 with their
    // colours in reverse order.
    for (auto it = m_pairs.cbegin(); it != m_pairs.cend(); ++it)
        mirrored.insert(1.0 - it.key(), it.value());
    m_pairs = mirrored;
    showPairs();
    // The same subtraction as above yields exactly the same double, which the lookup by key
    // depends on.
    if (selected >= 0.0)
        selectPosition(1.0 - selected);
    viewport()->update();
}

bool QtTableViewBrushGradient::loadPairs(const QString &fileName)
{
    if (!GradientFile::load(fileName, &m_pairs, &m_errorString))
        return false;
    m_errorString.clear();
    showPairs();
    // Rows of the old pairs mean nothing now; removing them would otherwise move the selection onto a new one.
    selectionModel()->clear();
    viewport()->update();
    return true;
}

bool QtTableViewBrushGradient::savePairs(const QString &fileName)
{
    if (!GradientFile::save(fileName, m_pairs, &m_errorString))
        return false;
    m_errorString.clear();
    return true;
}

// Sets the number of rows only; positions and colours are painted from m_pairs, so a changed
// colour needs a repaint, not a model update.
void QtTableViewBrushGradient::showPairs() { standardModel()->setRowCount(m_pairs.size()); }

void QtTableViewBrushGradient::selectPosition(qreal position)
{
    // Keys are compared exactly, so the caller must pass the very value it inserted; for any other
    // the selection stays as it is.
    const auto it = m_pairs.constFind(position);
    if (it != m_pairs.cend())
        selectRow(int(std::distance(m_pairs.cbegin(), it)));
}

void QtTableViewBrushGradient::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The base class handles the click first. A double click beside the rows opens the editor too,
    // for the selected or else the first pair.
    QtTableView::mouseDoubleClickEvent(event);
    editPair();
}

void QtTableViewBrushGradient::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Delete) {
        deletePair();
        event->accept();
        return;
    }
    QtTableView::keyPressEvent(event);
}

void QtTableViewBrushGradient::paintEvent(QPaintEvent *event)
{
    QtTableView::paintEvent(event);
    if (m_pairs.isEmpty())
        return;
    // A scroll area's contents are painted on its viewport, not on the widget itself.
    QPainter painter(viewport());
    painter.setPen(palette().color(QPalette::WindowText));
    const QRect area = viewport()->rect();
    // Whole-number division: 96 dpi gives 96 / 20 + 1 = 5 pixels, and the added 1 keeps a margin
    // at very low resolutions.
    const int insetX = logicalDpiX() / 20 + 1;
    const int insetY = logicalDpiY() / 20 + 1;
    // Only the rows in view are drawn; a partly scrolled-off row is drawn too (and clipped).
    const int first = std::max(0, rowAt(area.top()));
    int row = first;
    for (auto it = std::next(m_pairs.cbegin(), std::min(first, m_pairs.size())); it != m_pairs.cend(); ++it, ++row) {
        const QRect positionCell = visualRect(standardModel()->index(row, 0));
        const QRect colorCell = visualRect(standardModel()->index(row, 1));
        // Rows run downwards, so the first one below the view ends the drawing.
        if (positionCell.top() > area.bottom())
            break;
        if (positionCell.intersects(area)) {
            qDrawShadePanel(&painter, positionCell, palette(), true, 1, nullptr);
            painter.drawText(positionCell, Qt::AlignHCenter | Qt::AlignVCenter, QString::number(it.key(), 'g', 6));
        }
        if (colorCell.intersects(area)) {
            qDrawShadePanel(&painter, colorCell, palette(), true, 1, nullptr);
            const QBrush fill(it.value());
            qDrawShadePanel(&painter, colorCell.adjusted(insetX, insetY, -insetX, -insetY), palette(), false, 2, &fill);
        }
    }
}
