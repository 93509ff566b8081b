#pragma once

#include <QString>

/// Where the settings file is read and written: beside the executable, or in the user's configuration folder
/// when the file there (or its folder) cannot be written. A file beside the executable that cannot be written
/// is still read, until the user's folder holds a newer one.
class SettingsLocation {
public:
    /// `besideExecutable` and `fallback` are the two candidate file names.
    SettingsLocation(const QString &besideExecutable, const QString &fallback);

    QString readFileName() const;
    QString writeFileName() const;

    /// Whether `fileName` can be written (or created): tried, not guessed from its permission bits.
    static bool isWritable(const QString &fileName);

private:
    QString m_besideExecutable;
    QString m_fallback;
};
