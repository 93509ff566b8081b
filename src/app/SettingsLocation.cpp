#include "SettingsLocation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

// Set by the build from its install layout.
#ifndef QUILLMARK_INSTALL_BIN_NAME
#define QUILLMARK_INSTALL_BIN_NAME "bin"
#endif
#ifndef QUILLMARK_INSTALLED_DESKTOP_ENTRY
#define QUILLMARK_INSTALLED_DESKTOP_ENTRY "../share/applications/org.quillmark.Quillmark.desktop"
#endif

SettingsLocation::SettingsLocation(const QString &besideExecutable, const QString &fallback, bool installed)
    : m_besideExecutable(besideExecutable)
    , m_fallback(fallback)
    , m_installed(installed)
{
}

SettingsLocation SettingsLocation::forExecutable(
    const QString &executableFolder, const QString &fileName, const QString &userFolder)
{
    return SettingsLocation(executableFolder + QLatin1Char('/') + fileName, userFolder + QLatin1Char('/') + fileName,
        isInstalled(executableFolder));
}

bool SettingsLocation::isInstalled(const QString &executableFolder)
{
    // Both, so that neither a build folder that happens to be called bin nor a stray desktop entry counts.
    const QDir folder(executableFolder);
    return folder.dirName() == QLatin1String(QUILLMARK_INSTALL_BIN_NAME)
        && QFileInfo(folder.filePath(QStringLiteral(QUILLMARK_INSTALLED_DESKTOP_ENTRY))).isFile();
}

bool SettingsLocation::installed() const { return m_installed; }

bool SettingsLocation::isWritable(const QString &fileName)
{
    // Opening is the only sure test: read-only mounts, access lists and root all answer it correctly.
    QFile file(fileName);
    if (file.exists())
        return file.open(QIODevice::ReadWrite);
    QTemporaryFile probe(QFileInfo(fileName).absolutePath() + QStringLiteral("/XXXXXX.probe"));
    return probe.open();
}

QString SettingsLocation::writeFileName() const
{
    if (m_installed)
        return m_fallback;
    return isWritable(m_besideExecutable) ? m_besideExecutable : m_fallback;
}

QString SettingsLocation::readFileName() const
{
    if (writeFileName() == m_besideExecutable)
        return m_besideExecutable;
    // Values saved in the user's folder are newer than a file beside the executable that could not take them,
    // or that an earlier version left beside an installed one.
    if (QFile::exists(m_fallback) || !QFile::exists(m_besideExecutable))
        return m_fallback;
    return m_besideExecutable;
}
