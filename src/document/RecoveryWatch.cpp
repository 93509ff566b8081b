#include "RecoveryWatch.h"

#include "QtImageList.h"
#include "QtWidgetImage.h"
#include "RecoveryStore.h"

#include <QFileInfo>

RecoveryWatch::RecoveryWatch(RecoveryStore *store, QtWidgetImage *canvas)
    : QObject(canvas)
    , m_store(store)
    , m_canvas(canvas)
{
    setObjectName(QStringLiteral("RecoveryWatch"));
    // The store outlives no document's snapshot: it takes a shallow copy of the pixels on the GUI thread.
    m_id = store->watch([canvas] { return snapshotOf(*canvas); });
    connect(canvas, &QtWidgetImage::documentChanged, this, &RecoveryWatch::update);
    update();
}

RecoveryWatch::~RecoveryWatch()
{
    if (m_store)
        m_store->unwatch(m_id);
}

RecoverySnapshot RecoveryWatch::snapshotOf(const QtWidgetImage &canvas)
{
    RecoverySnapshot snapshot;
    if (const QtImage *image = canvas.currentImage())
        snapshot.image = *image;
    // The history knows which tiles changed, so that a snapshot after a stroke writes the stroke, not the image.
    if (const QtImageList *list = canvas.imageList()) {
        snapshot.mark = list->changeMark();
        snapshot.changedSince
            = [list](quint64 since, std::vector<QRect> *areas) { return list->changedSince(since, areas); };
    }
    const QString name = canvas.fileName();
    const QFileInfo info(name);
    // An untitled document's name ("Unknown 2") names no file.
    if (info.isAbsolute()) {
        snapshot.fileName = name;
        snapshot.format = info.suffix().toLower().toLatin1();
    }
    snapshot.title = info.fileName();
    return snapshot;
}

bool RecoveryWatch::adopt(const RecoveryEntry &entry) { return m_store && m_store->adopt(entry, m_id); }

int RecoveryWatch::id() const { return m_id; }

void RecoveryWatch::update()
{
    if (!m_store)
        return;
    if (m_canvas->imageList()->isModified())
        m_store->changed(m_id);
    else
        m_store->clean(m_id);
}
