/*
 * Holds the view at the middle of its scroll ranges from centre() until a bar's value changes by
 * other means, and passes wheel events to the canvas.
 */
#include "QtScrollArea.h"

#include <QCoreApplication>
#include <QScrollBar>
#include <QWheelEvent>

QtScrollArea::QtScrollArea(QWidget *parent)
    : QScrollArea(parent)
{
    setAlignment(Qt::AlignCenter);
    setObjectName(QStringLiteral("QtScrollArea"));
    for (QScrollBar *bar : { horizontalScrollBar(), verticalScrollBar() }) {
        bar->setTracking(true);
        connect(bar, &QScrollBar::rangeChanged, this, [this] {
            if (m_keepCentred)
                applyCentre();
        });
        // A move from outside applyCentre() ends the centring, including those made by
        // QtWidgetImage::zoomBy().
        connect(bar, &QScrollBar::valueChanged, this, [this] {
            if (!m_centring)
                m_keepCentred = false;
        });
    }
}

void QtScrollArea::wheelEvent(QWheelEvent *event)
{
    // The wheel zooms anywhere in the document window; the canvas decides how.
    if (QWidget *canvas = widget())
        QCoreApplication::sendEvent(canvas, event);
    event->accept();
}

// The base class is not called, so arrow and page keys do not scroll the view.
void QtScrollArea::keyPressEvent(QKeyEvent *event) { event->accept(); }

void QtScrollArea::centre()
{
    m_keepCentred = true;
    applyCentre();
}

void QtScrollArea::applyCentre()
{
    // setValue() emits valueChanged before it returns; without this flag the handler would clear
    // m_keepCentred.
    m_centring = true;
    for (QScrollBar *bar : { horizontalScrollBar(), verticalScrollBar() })
        bar->setValue((bar->maximum() - bar->minimum()) / 2);
    m_centring = false;
}
