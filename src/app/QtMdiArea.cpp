#include "QtMdiArea.h"

#include "MainWindow.h"
#include "QtImage.h"

#include <QDragEnterEvent>
#include <QMimeData>
#include <QUrl>

QtMdiArea::QtMdiArea(MainWindow *mainWindow)
    : QMdiArea(mainWindow)
    , m_mainWindow(mainWindow)
{
    setAcceptDrops(true);
    // Drops land on the viewport, which hands them to the area's handlers.
    viewport()->setAcceptDrops(true);
    setObjectName(QStringLiteral("QtMdiArea"));
    const QColor window = palette().color(QPalette::Window).darker(200);
    setStyleSheet(QStringLiteral("background-color: %1;").arg(window.name()));
    setWhatsThis(tr("Image area. Drag & drop your images here"));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // In tabbed view each tab closes its document (asking to save as any close does).
    setTabsClosable(true);
}

MainWindow *QtMdiArea::mainWindow() const { return m_mainWindow; }

void QtMdiArea::dragEnterEvent(QDragEnterEvent *event)
{
    setBackgroundRole(QPalette::Highlight);
    event->acceptProposedAction();
}

void QtMdiArea::dragMoveEvent(QDragMoveEvent *event) { event->acceptProposedAction(); }

void QtMdiArea::dragLeaveEvent(QDragLeaveEvent *event) { event->accept(); }

void QtMdiArea::dropEvent(QDropEvent *event)
{
    m_mainWindow->openMimeData(event->mimeData());
    setBackgroundRole(QPalette::Dark);
    event->acceptProposedAction();
}
