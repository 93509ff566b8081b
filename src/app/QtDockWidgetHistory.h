#pragma once

#include "QtDockWidget.h"

#include <QMetaObject>
#include <QPointer>
#include <QVector>

class QListWidget;
class QtImageList;

/// "History": the states of one document's undo history as a list of what made each ("Open", "Line",
/// "Resize 50 %"), oldest first, the current one selected and bold, undone ones greyed. Choosing a row asks,
/// through stateChosen, for that state; the main window moves the document there as Undo and Redo do.
///
/// The list follows the history's signals and holds only text, so a stroke costs one pass over at most
/// QtImageList::maxCount labels and never touches pixels.
class QtDockWidgetHistory : public QtDockWidget {
    Q_OBJECT

public:
    explicit QtDockWidgetHistory(QWidget *parent);
    ~QtDockWidgetHistory() override;

    /// Shows `list` from now on (null: nothing), following its changes until another list is set or it goes.
    void setImageList(QtImageList *list);
    QtImageList *imageList() const;
    QListWidget *listWidget() const;

signals:
    /// The user chose the state at `_iIndex`.
    void stateChosen(int _iIndex);

private:
    void showStates();
    void showIndex();

    QListWidget *m_view;
    QPointer<QtImageList> m_list;
    QVector<QMetaObject::Connection> m_connections;
    /// Set while the list is brought up to date, so that moving the selection is not taken for a choice.
    bool m_updating = false;
};
