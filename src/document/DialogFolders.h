#pragma once

#include <QMap>
#include <QString>

class QFileDialog;
class QSettings;

/// The folder each file dialog was last used in, so that it opens there again, in this run and the next. One
/// shared set: the dialogs of every layer read and write it, the settings file keeps it under "<Dialog>Folder"
/// ("OpenFolder", "SaveAsFolder", "CombineFolder"), each key only once its dialog has been used.
class DialogFolders {
public:
    /// The dialog names with a key in the settings file.
    static const QString open;
    static const QString saveAs;
    static const QString combine;

    static DialogFolders &instance();

    /// The folder `dialog` was last accepted in; empty when it never was, or that folder has gone.
    QString folder(const QString &dialog) const;
    /// Remembers the folder of `fileName`, an accepted choice of `dialog`.
    void remember(const QString &dialog, const QString &fileName);
    /// Opens `fileDialog` in the folder of `dialog`, when there is one.
    void startIn(QFileDialog &fileDialog, const QString &dialog) const;
    void clear();

    /// A key that is missing, empty or not text leaves its dialog without a folder.
    void read(const QSettings &settings);
    /// Writes the folders that are known and removes the keys of those that are not.
    void write(QSettings &settings) const;

private:
    DialogFolders() = default;

    QMap<QString, QString> m_folders;
};
