#pragma once

#include "QtTableView.h"

#include <QColor>
#include <QMap>
#include <QPair>

class QtBrush;

/// The gradient editor's table of (position, colour) pairs. It holds the pairs itself, starting from the
/// brush's stops of its current kind, and paints them over empty cells; the brush changes only when the editor
/// is accepted.
class QtTableViewBrushGradient : public QtTableView {
    Q_OBJECT

public:
    using Pairs = QMap<qreal, QColor>;

    QtTableViewBrushGradient(QtBrush *brush, QWidget *parent);

    /// Asks for a position and colour, starting from the selected pair; an existing position gets the new colour.
    void addPair();
    /// Asks for a new colour of the selected pair (the first one without a selection); the position stays.
    void editPair();
    /// Removes the selected pair after a question; nothing without a selection.
    void deletePair();
    /// Mirrors the gradient: every position p becomes 1 - p.
    void revertPairs();

    /// Replaces every pair by the file's pairs; false (pairs kept, errorString() set) when the file cannot be
    /// read or is not a whole, valid gradient file.
    bool loadPairs(const QString &fileName);
    /// Writes the pairs atomically; false with errorString() set when the file could not be written, the old
    /// file then being left as it was.
    bool savePairs(const QString &fileName);
    QString errorString() const { return m_errorString; }

    /// The pair of the selected row, or the first pair without a selection. With no pairs at all: position 0
    /// and the brush's colour, the start values offered for a new pair.
    QPair<qreal, QColor> selectedPair() const;
    const Pairs &pairs() const { return m_pairs; }

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    int selectedRow() const;
    void askForPair(bool positionEnabled);
    void showPairs();
    void selectPosition(qreal position);

    QtBrush *m_brush;
    Pairs m_pairs;
    QString m_errorString;
};
