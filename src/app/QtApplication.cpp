#include "QtApplication.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

QtApplication::QtApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
    setApplicationVersion(QStringLiteral("2.0"));
    setApplicationDisplayName(applicationName());
}

QString QtApplication::settingsFileName()
{
    const QString name = applicationName() + QStringLiteral(".ini");
    const QString besideExecutable = applicationDirPath() + QLatin1Char('/') + name;
    const QFileInfo folder(applicationDirPath());
    const QFileInfo file(besideExecutable);
    if (folder.isWritable() && (!file.exists() || file.isWritable()))
        return besideExecutable;
    const QString configFolder = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    QDir().mkpath(configFolder);
    return configFolder + QLatin1Char('/') + name;
}

QtApplication *QtApplication::instance() { return qobject_cast<QtApplication *>(QCoreApplication::instance()); }
