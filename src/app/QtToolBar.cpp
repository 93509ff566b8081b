/*
 * Puts a menu's own actions on a tool bar, with drop-down buttons in place of chosen ones. The
 * actions are shared with the menu, so a change to one shows in both places. The overload for one
 * sub-menu wraps the list version, which makes its buttons through addMenuButton.
 */
#include "QtToolBar.h"

#include <QMenu>
#include <QToolButton>

QtToolBar::QtToolBar(const QString &title, QWidget *parent)
    : QToolBar(title, parent)
{
    setObjectName(title);
}

QList<QToolButton *> QtToolBar::addMenuActions(QMenu *menu, const QList<QPair<QMenu *, int>> &subMenus)
{
    // Filled with nulls first, so that a button can be stored at its pair's index whatever order
    // the positions come in. A position beyond the menu's end leaves its null.
    QList<QToolButton *> buttons;
    for (int i = 0; i < subMenus.size(); ++i)
        buttons.append(nullptr);
    const QList<QAction *> actions = menu->actions();
    for (int position = 0; position < actions.size(); ++position) {
        int pair = -1;
        for (int i = 0; i < subMenus.size(); ++i) {
            // The search runs on after a match: of two pairs with the same position the last gets
            // the button.
            if (subMenus.at(i).second == position)
                pair = i;
        }
        if (pair >= 0)
            buttons[pair] = addMenuButton(subMenus.at(pair).first);
        else
            addAction(actions.at(position));
    }
    return buttons;
}

QToolButton *QtToolBar::addMenuActions(QMenu *menu, QMenu *subMenu, int position)
{
    // One pair gives a list of one, so constFirst is valid even if no action matched; the result
    // is then null.
    return addMenuActions(menu, { qMakePair(subMenu, position) }).constFirst();
}

QToolButton *QtToolBar::addMenuButton(QMenu *subMenu)
{
    auto *button = new QToolButton(this);
    button->setIcon(subMenu->icon());
    button->setMenu(subMenu);
    button->setPopupMode(QToolButton::InstantPopup);
    addWidget(button);
    return button;
}
