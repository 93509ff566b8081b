#pragma once

#include <QObject>
#include <QStringList>

class QMenu;
class QSettings;

/// The files of the Recent menu, newest first. A file is kept under its canonical absolute name, so one file
/// reached through several names is one entry, and an entry still opens when the editor starts elsewhere.
class RecentFiles : public QObject {
    Q_OBJECT
public:
    static constexpr int limit = 8;

    explicit RecentFiles(QObject *parent = nullptr);

    /// Newest first.
    QStringList files() const;
    bool isEmpty() const;

    /// Puts an existing file at the top and drops the oldest beyond the limit. A missing file, a folder or a
    /// file already listed changes nothing: a listed file keeps its place.
    void add(const QString &fileName);
    void clear();

    /// "RecentList", oldest first, as if each file had been added in that order.
    void read(const QSettings &settings);
    void write(QSettings &settings) const;

    /// Replaces the menu's actions by one per file, then a separator and "Clear menu"; an empty list leaves the
    /// menu empty. An entry emits `fileChosen`, "Clear menu" clears the list.
    void rebuildMenu(QMenu *menu);

    /// The absolute name without links and "..", or the absolute name of a file that does not exist.
    static QString canonicalName(const QString &fileName);

signals:
    void changed(const QStringList &_lFiles);
    void fileChosen(const QString &_sFileName);

private:
    bool insert(const QString &fileName);

    QStringList m_files;
};
