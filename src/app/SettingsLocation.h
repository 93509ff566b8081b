#pragma once

#include <QString>

/// Where the settings file is read and written.
///
/// A copy run from where it was built keeps its settings beside the executable, or in the user's configuration
/// folder when the file there (or its folder) cannot be written; a file beside the executable that cannot be
/// written is still read, until the user's folder holds a newer one.
///
/// An installed copy keeps them in the user's configuration folder: the folder of an installed executable is
/// shared by other programs and is no place for one user's settings. A file that an earlier version left beside
/// such an executable is still read until the user's folder holds one.
class SettingsLocation {
public:
    /// `besideExecutable` and `fallback` (in the user's configuration folder) are the two candidate file names.
    SettingsLocation(const QString &besideExecutable, const QString &fallback, bool installed = false);

    /// The location for an executable in `executableFolder` whose settings file is named `fileName`, with
    /// `userFolder` the user's configuration folder for it.
    static SettingsLocation forExecutable(
        const QString &executableFolder, const QString &fileName, const QString &userFolder);
    /// Whether the executable in `executableFolder` is an installed copy: the folder is the install's bin
    /// folder and the desktop entry that the install puts beside it in the prefix is there.
    static bool isInstalled(const QString &executableFolder);

    QString readFileName() const;
    QString writeFileName() const;
    bool installed() const;

    /// Whether `fileName` can be written (or created): tried, not guessed from its permission bits.
    static bool isWritable(const QString &fileName);

private:
    QString m_besideExecutable;
    QString m_fallback;
    bool m_installed;
};
