/*
 * Keeps a bounded list of file names, stores it in the settings and shows it in a menu. Adding and
 * reading both go through insert, which decides what gets in and enforces the limit, while the
 * callers emit the change signal. The menu is built from the list as it stands at the call, so
 * rebuildMenu has to run again after a change.
 */
#include "RecentFiles.h"

#include <QAction>
#include <QFileInfo>
#include <QKeySequence>
#include <QMenu>
#include <QSettings>

namespace {
const QString listKey = QStringLiteral("RecentList");
}

RecentFiles::RecentFiles(QObject *parent)
    : QObject(parent)
{
}

QStringList RecentFiles::files() const { return m_files; }

bool RecentFiles::isEmpty() const { return m_files.isEmpty(); }

QString RecentFiles::canonicalName(const QString &fileName)
{
    if (fileName.isEmpty())
        return QString();
    const QFileInfo info(fileName);
    // Qt returns an empty canonical path for a file that does not exist.
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

bool RecentFiles::insert(const QString &name)
{
    const QString fileName = canonicalName(name);
    // The comparison is by exact string, which finds duplicates only because entries were made
    // canonical before being stored.
    if (fileName.isEmpty() || !QFileInfo(fileName).isFile() || m_files.contains(fileName))
        return false;
    m_files.prepend(fileName);
    while (m_files.size() > limit)
        m_files.removeLast();
    return true;
}

void RecentFiles::add(const QString &fileName)
{
    if (insert(fileName))
        emit changed(m_files);
}

void RecentFiles::clear()
{
    if (m_files.isEmpty())
        return;
    m_files.clear();
    emit changed(m_files);
}

void RecentFiles::read(const QSettings &settings)
{
    bool any = false;
    // insert stands left of || so that it runs for every name; the other way round, the first
    // success would skip the rest.
    for (const QString &fileName : settings.value(listKey).toStringList())
        any = insert(fileName) || any;
    if (any)
        emit changed(m_files);
}

void RecentFiles::write(QSettings &settings) const
{
    QStringList oldestFirst;
    oldestFirst.reserve(m_files.size());
    // Reversed because read puts each name in front of the last: C, B, A is saved as A, B, C and
    // comes back as C, B, A.
    for (auto it = m_files.crbegin(); it != m_files.crend(); ++it)
        oldestFirst.append(*it);
    settings.setValue(listKey, oldestFirst);
}

void RecentFiles::rebuildMenu(QMenu *menu)
{
    // "Clear menu" rebuilds the menu from inside its own signal: deleting it there would pull it from under Qt.
    for (QAction *action : menu->actions()) {
        // Only actions the menu owns are deleted, once control is back in the event loop; others
        // are merely detached.
        menu->removeAction(action);
        if (action->parent() == menu)
            action->deleteLater();
    }
    if (m_files.isEmpty())
        return;
    for (const QString &fileName : qAsConst(m_files)) {
        auto *action = new QAction(fileName, menu);
        // The name is captured by value, since the list may have changed by the time the entry is
        // chosen.
        connect(action, &QAction::triggered, this, [this, fileName] { emit fileChosen(fileName); });
        menu->addAction(action);
    }
    menu->addSeparator();
    QAction *clearAction = menu->addAction(tr("Clear menu"));
    clearAction->setShortcut(QKeySequence());
    connect(clearAction, &QAction::triggered, this, &RecentFiles::clear);
}
