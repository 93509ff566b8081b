#pragma once

#include <QToolBar>

class QMenu;
class QToolButton;

/// A tool bar that mirrors one menu; its title is also its object name, by which the window state finds it.
class QtToolBar : public QToolBar {
    Q_OBJECT
public:
    QtToolBar(const QString &title, QWidget *parent);

    /// Adds every action of `menu` in order; the action at each given position (counted over the menu's
    /// actions, separators included) becomes a drop-down button for the paired sub-menu.
    /// Returns the drop-down buttons in the order of the pairs.
    QList<QToolButton *> addMenuActions(QMenu *menu, const QList<QPair<QMenu *, int>> &subMenus = {});
    QToolButton *addMenuActions(QMenu *menu, QMenu *subMenu, int position);
    QToolButton *addMenuButton(QMenu *subMenu);
};
