#include "QtApplication.h"

#include "SettingsLocation.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

QtApplication::QtApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
    setApplicationVersion(QStringLiteral(QUILLMARK_VERSION));
    // The name the user sees in titles and on the splash, as the desktop entry spells it. The application name
    // stays the executable's: it names the settings file and the folders that hold settings and recovery files.
    setApplicationDisplayName(displayName());
}

QtApplication::~QtApplication() = default;

QString QtApplication::displayName() { return QStringLiteral("Quillmark"); }

namespace {
SettingsLocation settingsLocation()
{
    return SettingsLocation::forExecutable(QCoreApplication::applicationDirPath(),
        QCoreApplication::applicationName() + QStringLiteral(".ini"),
        QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation));
}
}

QString QtApplication::settingsFileName() { return settingsLocation().readFileName(); }

QString QtApplication::settingsWriteFileName()
{
    const QString fileName = settingsLocation().writeFileName();
    QDir().mkpath(QFileInfo(fileName).absolutePath());
    return fileName;
}

DisplaySettings *QtApplication::displaySettings() { return DisplaySettings::instance(); }

QtApplication *QtApplication::instance() { return qobject_cast<QtApplication *>(QCoreApplication::instance()); }
