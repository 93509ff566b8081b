/*
 * Keeps one folder per dialog name in a shared map. Dialogs call startIn() before they show and
 * remember() once a file is accepted, while read() and write() carry the map from and to the
 * settings.
 */
#include "DialogFolders.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QSettings>

const QString DialogFolders::open = QStringLiteral("Open");
const QString DialogFolders::saveAs = QStringLiteral("SaveAs");
const QString DialogFolders::combine = QStringLiteral("Combine");

namespace {
QString keyOf(const QString &dialog) { return dialog + QStringLiteral("Folder"); }

// Only names listed here are read and written; a folder remembered under another name lasts for
// this run.
QStringList dialogs() { return { DialogFolders::open, DialogFolders::saveAs, DialogFolders::combine }; }
}

DialogFolders &DialogFolders::instance()
{
    static DialogFolders folders;
    return folders;
}

QString DialogFolders::folder(const QString &dialog) const
{
    const QString folder = m_folders.value(dialog);
    // A folder that has gone is hidden but stays in the map, so it serves again if it comes back,
    // and write() still keeps it.
    return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QString();
}

void DialogFolders::remember(const QString &dialog, const QString &fileName)
{
    if (!fileName.isEmpty())
        m_folders.insert(dialog, QFileInfo(fileName).absolutePath());
}

void DialogFolders::startIn(QFileDialog &fileDialog, const QString &dialog) const
{
    const QString start = folder(dialog);
    if (!start.isEmpty())
        fileDialog.setDirectory(start);
}

void DialogFolders::clear() { m_folders.clear(); }

void DialogFolders::read(const QSettings &settings)
{
    m_folders.clear();
    for (const QString &dialog : dialogs()) {
        const QVariant value = settings.value(keyOf(dialog));
        // Cleaned, so "/a/b/../c/" is held as "/a/c".
        if (value.type() == QVariant::String && !value.toString().isEmpty())
            m_folders.insert(dialog, QDir::cleanPath(value.toString()));
    }
}

void DialogFolders::write(QSettings &settings) const
{
    for (const QString &dialog : dialogs()) {
        const QString folder = m_folders.value(dialog);
        if (folder.isEmpty())
            settings.remove(keyOf(dialog));
        else
            settings.setValue(keyOf(dialog), folder);
    }
}
