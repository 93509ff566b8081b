#include "SettingsLocation.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

SettingsLocation::SettingsLocation(const QString &besideExecutable, const QString &fallback)
    : m_besideExecutable(besideExecutable)
    , m_fallback(fallback)
{
}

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
    return isWritable(m_besideExecutable) ? m_besideExecutable : m_fallback;
}

QString SettingsLocation::readFileName() const
{
    if (writeFileName() == m_besideExecutable)
        return m_besideExecutable;
    // Values saved in the user's folder are newer than a file beside the executable that could not take them.
    if (QFile::exists(m_fallback) || !QFile::exists(m_besideExecutable))
        return m_fallback;
    return m_besideExecutable;
}
