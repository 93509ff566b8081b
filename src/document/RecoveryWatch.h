#pragma once

#include "RecoveryEntry.h"
#include "RecoverySnapshot.h"

#include <QObject>
#include <QPointer>

class QtWidgetImage;
class RecoveryStore;

/// Keeps one document's unsaved work in a recovery store for as long as the document lives: while it is
/// modified, every change is followed by a snapshot; saving it, or undoing back to the saved image, removes the
/// file, and so does closing it. A child of the canvas, so it goes with the document.
class RecoveryWatch : public QObject {
    Q_OBJECT
public:
    RecoveryWatch(RecoveryStore *store, QtWidgetImage *canvas);
    ~RecoveryWatch() override;

    /// What reopens `canvas`: its current image, the file it came from (none for an untitled image), its title
    /// and the format its suffix names; and where its history says what changed since an earlier snapshot.
    static RecoverySnapshot snapshotOf(const QtWidgetImage &canvas);
    /// The document now holds the work of `entry`: the file becomes this document's, kept until it is saved or
    /// closed.
    bool adopt(const RecoveryEntry &entry);
    int id() const;

private:
    void update();

    QPointer<RecoveryStore> m_store;
    QtWidgetImage *m_canvas;
    int m_id = 0;
};
