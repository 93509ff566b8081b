#include "QtScrollArea.h"

#include <QCoreApplication>
#include <QScrollBar>
#include <QWheelEvent>

QtScrollArea::QtScrollArea(QWidget *parent)
    : QScrollArea(parent)
{
    setAlignment(Qt::AlignCenter);
    setObjectName(QStringLiteral("QtScrollArea"));
    horizontalScrollBar()->setTracking(true);
    verticalScrollBar()->setTracking(true);
}

void QtScrollArea::wheelEvent(QWheelEvent *event)
{
    // The wheel zooms anywhere in the document window; the canvas decides how.
    if (QWidget *canvas = widget())
        QCoreApplication::sendEvent(canvas, event);
    event->accept();
}

void QtScrollArea::keyPressEvent(QKeyEvent *event) { event->accept(); }
