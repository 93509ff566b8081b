#pragma once

#include <QActionGroup>

/// An exclusive action group: the tool actions, and the window list.
class QtActionGroup : public QActionGroup {
    Q_OBJECT
public:
    explicit QtActionGroup(QObject *parent);
};
