/*
 * Constructs the group under its parent, with a fixed object name.
 */
#include "QtActionGroup.h"

QtActionGroup::QtActionGroup(QObject *parent)
    : QActionGroup(parent)
{
    setObjectName(QStringLiteral("QtActionGroup"));
}
