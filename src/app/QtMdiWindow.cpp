#include "QtMdiWindow.h"

#include "MainWindow.h"
#include "QtImageList.h"
#include "QtMdiArea.h"
#include "QtProcedureClose.h"
#include "QtScrollArea.h"
#include "QtStatusBar.h"
#include "QtWidgetImage.h"

#include <QCloseEvent>
#include <QMenu>

QtMdiWindow::QtMdiWindow(MainWindow *mainWindow)
    : QMdiSubWindow(mainWindow)
    , m_mainWindow(mainWindow)
    , m_mdiArea(mainWindow->mdiArea())
    , m_statusBar(mainWindow->statusBarWidget())
    , m_procedureClose(new QtProcedureClose(this))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("QtMdiWindow"));
    // The window's own system menu binds the standard Close keys (Ctrl+W), which then clash with File > Close
    // and do nothing at all; Window > Close active closes a document.
    if (QMenu *menu = systemMenu()) {
        for (QAction *action : menu->actions())
            action->setShortcuts({});
    }
    auto *scrollArea = new QtScrollArea(this);
    m_canvas = new QtWidgetImage(scrollArea, m_statusBar, this);
    // Before the document loads, so that a file that cannot be read is reported too.
    connect(m_canvas, &QtWidgetImage::messageReported, mainWindow, &MainWindow::showMessage);
    // First of the history's followers, so that they see the mark already set. Not the position: recovered
    // work is modified at its first state, and a state undone to after the saved one was dropped is not the
    // saved image.
    connect(m_canvas, &QtWidgetImage::documentChanged, this,
        [this] { setWindowModified(m_canvas->imageList()->isModified()); });
}

QtMdiWindow::QtMdiWindow(const QString &fileName, MainWindow *mainWindow)
    : QtMdiWindow(mainWindow)
{
    m_canvas->loadFile(fileName);
    finish();
}

QtMdiWindow::QtMdiWindow(const QImage &image, MainWindow *mainWindow)
    : QtMdiWindow(mainWindow)
{
    m_canvas->setImage(image);
    finish();
}

QtMdiWindow::QtMdiWindow(const QString &fileName, const QImage &image, MainWindow *mainWindow)
    : QtMdiWindow(mainWindow)
{
    m_canvas->setImage(image, fileName);
    finish();
}

void QtMdiWindow::finish()
{
    auto *scrollArea = qobject_cast<QtScrollArea *>(m_canvas->parentWidget());
    scrollArea->setWidget(m_canvas);
    updateTitle();
    setWidget(scrollArea);
}

QtMdiWindow::~QtMdiWindow()
{
    delete m_procedureClose;
    m_procedureClose = nullptr;
}

QtWidgetImage *QtMdiWindow::canvas() const { return m_canvas; }

QtPen *QtMdiWindow::pen() const { return m_mainWindow->qtPen(); }

MainWindow *QtMdiWindow::mainWindow() const { return m_mainWindow; }

QtProcedureClose *QtMdiWindow::procedureClose() const { return m_procedureClose; }

void QtMdiWindow::updateTitle() { setWindowTitle(m_canvas->fileName() + QStringLiteral(" [*]")); }

bool QtMdiWindow::save()
{
    if (!m_procedureClose->save())
        return false;
    saved();
    return true;
}

bool QtMdiWindow::saveAs()
{
    if (!m_procedureClose->saveAs())
        return false;
    saved();
    return true;
}

void QtMdiWindow::saved()
{
    setWindowModified(false);
    updateTitle();
    // The file on disk has a new size; the status bar shows it for the active document.
    if (m_mdiArea->activeSubWindow() == this)
        m_statusBar->setFileSize(m_canvas->fileName());
}

void QtMdiWindow::closeEvent(QCloseEvent *event)
{
    if (!m_procedureClose->mayClose()) {
        event->ignore();
        return;
    }
    // The captions belong to the active document: closing another one (Close all) leaves them alone.
    const QMdiSubWindow *active = m_mdiArea->activeSubWindow();
    if (!active || active == this) {
        m_statusBar->resetPosition();
        m_statusBar->resetZoom();
    }
    // The sub-window's own close takes it out of the area: the area activates the next window (maximized if
    // this one was) while this one stays its child until deleted. Taking it out with removeSubWindow instead
    // would turn it into a top-level window that is shown once more on its way out.
    QMdiSubWindow::closeEvent(event);
}

void QtMdiWindow::showEvent(QShowEvent *event)
{
    QMdiSubWindow::showEvent(event);
    m_statusBar->setZoom(m_canvas->zoom());
}
