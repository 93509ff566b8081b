#include "QtToolPointEraser.h"

#include "ComposeLayer.h"
#include "EraseLayer.h"
#include "QtImageList.h"
#include "QtPen.h"
#include "QtWidgetImage.h"
#include "ScaledView.h"

#include <QPainter>
#include <sys/resource.h>
#include <utility>

namespace {
constexpr int workerNiceness = 10;
}

QtToolPointEraser::QtToolPointEraser(QtWidgetImage *canvas, QtPen *pen)
    : QtToolStroke(canvas, pen)
{
    setObjectName(QStringLiteral("QtToolPointEraser"));
}

QtToolPointEraser::~QtToolPointEraser()
{
    // A stroke cut short (the tool dropped in the middle of it) keeps what it erased, as a finished one does.
    if (m_worker.joinable())
        finishState(false);
}

QRect QtToolPointEraser::segmentArea(const QPoint &from, const QPoint &to, const QPen &pen)
{
    return footprint(QRectF(from, to), pen.widthF());
}

QImage::Format QtToolPointEraser::erasingFormat(const QImage &image)
{
    return ComposeLayer::paintableFormat(image) == image.format() ? image.format() : QImage::Format_ARGB32;
}

void QtToolPointEraser::mousePressEvent(QMouseEvent *event)
{
    if (m_worker.joinable())
        finishState(true);
    beginStroke(event);
    // Recorded now, sharing the pixels of the current state, so that the whole stroke is one undo step.
    const QImage current = *canvas()->currentImage();
    if (!canvas()->pushImage(current)) {
        m_drawing = false;
        return;
    }
    m_target = canvas()->currentImage();
    m_worker = std::thread([this, current] {
        // Below the event loop: the copy may take its time, the strokes on screen may not. (On Linux this
        // lowers the calling thread only.)
        setpriority(PRIO_PROCESS, 0, workerNiceness);
        const QImage::Format format = erasingFormat(current);
        m_prepared = format == current.format() ? current.copy() : current.convertToFormat(format);
    });
}

void QtToolPointEraser::mouseReleaseEvent(QMouseEvent *event)
{
    if (!finishStroke(event))
        return;
    finishState(true);
    clearStroke();
}

bool QtToolPointEraser::targetInHistory(const QtImage *target) const
{
    const QtImageList *list = canvas()->imageList();
    for (int i = 0; target && i < list->count(); ++i) {
        if (list->at(i) == target)
            return true;
    }
    return false;
}

void QtToolPointEraser::finishState(bool tellUser)
{
    m_worker.join();
    QImage prepared = std::move(m_prepared);
    m_prepared = QImage();
    QtImage *target = std::exchange(m_target, nullptr);
    if (!targetInHistory(target))
        return;
    if (prepared.isNull() || prepared.size() != target->size()) {
        // Take back the state the press recorded: without pixels of its own it cannot hold the stroke.
        QtImageList *list = canvas()->imageList();
        if (list->at(list->count() - 1) == target)
            list->truncate(list->count() - 1);
        if (tellUser) {
            canvas()->updateUndoRedo();
            canvas()->reportMessage(tr("Not enough memory: the change was not recorded."));
        }
        return;
    }
    EraseLayer::erase(prepared, *overlay(), m_stroke);
    *target = QtImage(prepared);
    canvas()->update();
}

void QtToolPointEraser::paint(QPainter *painter)
{
    if (!m_worker.joinable() || m_stroke.isEmpty() || canvas()->currentImage() != m_target)
        return;
    // The part of the stroke in the repainted area, erased in a small copy and shown in place of the image.
    const QRect exposed = painter->hasClipping() ? painter->clipBoundingRect().toAlignedRect() : canvas()->rect();
    const QRect widgetArea = exposed.intersected(canvas()->mapFromImage(QRectF(m_stroke)));
    const QRect area = ScaledView::imageRect(widgetArea, m_target->size(), canvas()->size()).intersected(m_stroke);
    if (area.isEmpty())
        return;
    QImage patch = m_target->copy(area).convertToFormat(erasingFormat(*m_target));
    const QImage stroke = overlay()->copy(area);
    EraseLayer::erase(patch, stroke, patch.rect());
    canvas()->paintImage(painter, patch, widgetArea, area.topLeft());
}

void QtToolPointEraser::draw(QPainter *painter)
{
    const QPoint from = truncated(m_last);
    const QPoint to = truncated(m_current);
    if (from == to) {
        painter->drawPoints(&from, 1);
    } else {
        const QLine segment(from, to);
        painter->drawLines(&segment, 1);
    }
    canvas()->updateImageRect(QRectF(addSegment(from, to)));
}
