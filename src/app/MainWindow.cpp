#include "MainWindow.h"

#include "QtActionGroup.h"
#include "QtApplication.h"
#include "QtBrush.h"
#include "QtDialogNew.h"
#include "QtDialogProperties.h"
#include "QtFileDialogOpenS.h"
#include "QtFont.h"
#include "QtImage.h"
#include "QtMdiArea.h"
#include "QtMdiWindow.h"
#include "QtPen.h"
#include "QtPrintPreviewDialog.h"
#include "QtStatusBar.h"
#include "QtTool.h"
#include "QtToolBar.h"
#include "QtToolMediator.h"
#include "QtWidgetImage.h"
#include "TransparencyGrid.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QMenuBar>
#include <QMimeData>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QSettings>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QWhatsThis>
#include <algorithm>

static void initResources() { Q_INIT_RESOURCE(quillmark); }

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent, Qt::WindowFlags())
{
    initResources();
    setObjectName(QStringLiteral("MainWindow"));
    setWindowIcon(QIcon(QStringLiteral(":/icon/quillmark.png")));
    m_mdiArea = new QtMdiArea(this);
    setCentralWidget(m_mdiArea);

    const struct {
        const char *title;
        Qt::ToolBarArea area;
    } bars[] = {
        { QT_TR_NOOP("File"), Qt::TopToolBarArea },
        { QT_TR_NOOP("Edit"), Qt::TopToolBarArea },
        { QT_TR_NOOP("View"), Qt::TopToolBarArea },
        { QT_TR_NOOP("Tool"), Qt::LeftToolBarArea },
        { QT_TR_NOOP("Transform"), Qt::LeftToolBarArea },
        { QT_TR_NOOP("Window"), Qt::TopToolBarArea },
        { QT_TR_NOOP("Help"), Qt::TopToolBarArea },
    };
    for (size_t i = 0; i < m_toolBars.size(); ++i) {
        m_toolBars[i] = new QtToolBar(tr(bars[i].title), this);
        if (i == 4)
            addToolBarBreak(Qt::LeftToolBarArea);
        addToolBar(bars[i].area, m_toolBars[i]);
    }

    // The attribute models are shared by every document for the whole run.
    m_pen = new QtPen(this);
    m_brush = new QtBrush(this);
    m_font = new QtFont(this);

    m_statusBar = new QtStatusBar(this);
    setStatusBar(m_statusBar);
}

MainWindow::~MainWindow()
{
    writeSettings();
    // Documents go first, while everything they report to still exists.
    disconnect(m_mdiArea, nullptr, this, nullptr);
    delete m_mdiArea;
    m_mdiArea = nullptr;
    delete m_windowGroup;
    delete m_toolGroup;
}

QSize MainWindow::minimumSizeHint() const { return QSize(4 * logicalDpiX(), logicalDpiY()); }

QSize MainWindow::sizeHint() const { return minimumSizeHint() * 2; }

// ---------------------------------------------------------------- documents

QtMdiWindow *MainWindow::addDocumentWindow(QtMdiWindow *window)
{
    connect(window->canvas(), &QtWidgetImage::zoomChanged, m_statusBar, &QtStatusBar::setZoom);
    m_mdiArea->addSubWindow(window);
    return window;
}

void MainWindow::start(const QStringList &files)
{
    show();
    // Opened from the running event loop, as the Open dialog does: a document maximized before the window
    // has been laid out and activated never brings its title and window buttons to the main window.
    QTimer::singleShot(0, this, [this, files] {
        for (const QString &fileName : files)
            openFile(fileName);
    });
}

QString MainWindow::canonicalName(const QString &fileName)
{
    if (fileName.isEmpty())
        return QString();
    // The same file under any name (relative, with "..", through a link) is one document, and a name kept in
    // the Recent list must still work when the editor starts from another folder.
    const QFileInfo info(fileName);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

void MainWindow::openFile(const QString &name)
{
    const QString fileName = canonicalName(name);
    for (QMdiSubWindow *sub : m_mdiArea->subWindowList(QMdiArea::CreationOrder)) {
        auto *window = qobject_cast<QtMdiWindow *>(sub);
        if (window && !fileName.isEmpty() && window->canvas()->fileName() == fileName) {
            m_mdiArea->setActiveSubWindow(window);
            return;
        }
    }
    // A folder is not an image file: it would open as an empty document named after the folder.
    if (fileName.isEmpty() || !QFileInfo(fileName).isFile())
        return;
    QtMdiWindow *window = addDocumentWindow(new QtMdiWindow(fileName, this));
    if (window->canvas()->hasImage())
        window->showMaximized();
    else
        delete window; // the file vanished before the load: nothing to show, nothing to ask about
    addRecentFile(fileName);
    updateActions();
}

void MainWindow::openImage(const QImage &image)
{
    if (image.isNull())
        return;
    addDocumentWindow(new QtMdiWindow(image, this))->showMaximized();
}

void MainWindow::openMimeData(const QMimeData *mimeData)
{
    if (!mimeData)
        return;
    if (mimeData->hasImage()) {
        const QVariant data = mimeData->imageData();
        QImage image = data.value<QImage>();
        if (image.isNull() && data.canConvert<QImage>())
            image = qvariant_cast<QImage>(data);
        if (image.isNull())
            showMessage(tr("The image could not be taken: it cannot be read or there is not enough memory."));
        openImage(QtImage(image));
    } else if (mimeData->hasUrls()) {
        for (const QUrl &url : mimeData->urls())
            openFile(url.toLocalFile());
    }
}

void MainWindow::showMessage(const QString &message)
{
    // Long enough to be read after a stroke or a save; the next message replaces it.
    constexpr int shownMs = 15000;
    m_statusBar->showMessage(message, shownMs);
}

QtMdiArea *MainWindow::mdiArea() const { return m_mdiArea; }

QtStatusBar *MainWindow::statusBarWidget() const { return m_statusBar; }

QtMdiWindow *MainWindow::activeWindow() const { return m_activeWindow; }

QtWidgetImage *MainWindow::activeCanvas() const { return m_activeCanvas; }

QtPen *MainWindow::qtPen() const { return m_pen; }

QtBrush *MainWindow::qtBrush() const { return m_brush; }

QtFont *MainWindow::qtFont() const { return m_font; }

QMenu *MainWindow::recentMenu() const { return m_recentMenu; }

QToolButton *MainWindow::recentButton() const { return m_recentButton; }

// ---------------------------------------------------------------- actions

void MainWindow::updateActions()
{
    if (!m_filesMenu)
        return;
    m_activeWindow = qobject_cast<QtMdiWindow *>(m_mdiArea->activeSubWindow());
    m_filesMenu->clear();
    const bool hasRecent = !m_recentMenu->actions().isEmpty();
    m_recentMenu->setEnabled(hasRecent);
    m_recentButton->setEnabled(hasRecent);

    if (!m_activeWindow) {
        m_activeCanvas = nullptr;
        enableDocumentActions(false);
        m_undoAction->setEnabled(false);
        m_redoAction->setEnabled(false);
        return;
    }
    m_activeCanvas = m_activeWindow->canvas();
    enableDocumentActions(true);

    delete m_windowGroup;
    m_windowGroup = new QtActionGroup(nullptr);
    for (QMdiSubWindow *sub : m_mdiArea->subWindowList(QMdiArea::CreationOrder)) {
        auto *window = qobject_cast<QtMdiWindow *>(sub);
        if (!window)
            continue;
        auto *action = new QAction(window->canvas()->fileName(), m_filesMenu);
        action->setCheckable(true);
        action->setChecked(window == m_activeWindow);
        QPointer<QtMdiWindow> target = window;
        connect(action, &QAction::triggered, this, [this, target] {
            if (target)
                m_mdiArea->setActiveSubWindow(target);
        });
        m_windowGroup->addAction(action);
        m_filesMenu->addAction(action);
    }

    const int toolId = m_activeCanvas->toolMediator()->toolId();
    for (size_t i = 0; i < m_toolActions.size(); ++i)
        m_toolActions[i]->setChecked(m_toolIds[i] == toolId);

    m_activeCanvas->setUndoRedoActions(m_undoAction, m_redoAction);

    const QtImage *image = m_activeCanvas->currentImage();
    const bool alpha = image && image->hasAlphaChannel();
    const QImage::Format format = image ? image->format() : QImage::Format_Invalid;
    m_alphaChannelAction->setEnabled(!alpha);
    m_invertRgbaAction->setEnabled(alpha);
    m_rgbToBgrAction->setEnabled(
        format != QImage::Format_Mono && format != QImage::Format_MonoLSB && format != QImage::Format_Indexed8);

    m_statusBar->setFileSize(m_activeCanvas->fileName());
    if (image)
        m_statusBar->setImageSize(*image);
    m_statusBar->setZoom(m_activeCanvas->zoom());
}

void MainWindow::enableDocumentActions(bool enabled)
{
    for (QAction *action : { m_saveAction, m_saveAsAction, m_printAction, m_printPreviewAction, m_propertiesAction,
             m_copyAction, m_tabbedAction, m_view3dAction, m_histogramAction })
        action->setEnabled(enabled);
    for (QMenu *menu : { m_zoomMenu, m_toolMenu, m_transformMenu, m_windowMenu })
        menu->setEnabled(enabled);
    m_zoomButton->setEnabled(enabled);
    for (int bar : { 3, 4, 5 })
        m_toolBars[size_t(bar)]->setEnabled(enabled);
}

QAction *MainWindow::createAction(QMenu *menu, const QIcon &icon, const QString &text, const QKeySequence &shortcut,
    const QString &whatsThis, const QString &objectName)
{
    auto *action = new QAction(icon, text, this);
    action->setObjectName(objectName);
    action->setShortcut(shortcut);
    action->setWhatsThis(whatsThis);
    menu->addAction(action);
    return action;
}

static QIcon resourceIcon(const char *name) { return QIcon(QStringLiteral(":/icon/") + QLatin1String(name)); }

void MainWindow::buildMenus()
{
    setMenuBar(new QMenuBar(this));
    buildFileMenu();
    buildEditMenu();
    buildViewMenu();
    buildToolMenu();
    buildTransformMenu();
    buildWindowMenu();
    buildHelpMenu();
}

void MainWindow::buildFileMenu()
{
    QMenu *menu = menuBar()->addMenu(tr("File"));
    menu->setObjectName(QStringLiteral("menuFile"));
    QStyle *s = style();
    connect(createAction(menu, s->standardIcon(QStyle::SP_FileIcon), tr("New"), QKeySequence::New,
                tr("Create a new file"), QStringLiteral("actionNew")),
        &QAction::triggered, this, &MainWindow::newImage);
    connect(createAction(menu, s->standardIcon(QStyle::SP_DialogOpenButton), tr("Open"), QKeySequence::Open,
                tr("Open a file"), QStringLiteral("actionOpen")),
        &QAction::triggered, this, &MainWindow::openFiles);
    m_saveAction = createAction(
        menu, resourceIcon("save.png"), tr("Save"), QKeySequence::Save, tr("Save image"), QStringLiteral("actionSave"));
    connect(m_saveAction, &QAction::triggered, this, &MainWindow::saveImage);
    m_saveAsAction = createAction(menu, resourceIcon("saveas.png"), tr("Save As..."), QKeySequence::SaveAs,
        tr("Save image with another name"), QStringLiteral("actionSaveAs"));
    connect(m_saveAsAction, &QAction::triggered, this, &MainWindow::saveImageAs);
    menu->addSeparator();
    m_printAction = createAction(menu, resourceIcon("print.png"), tr("Print"), QKeySequence::Print, tr("Print image"),
        QStringLiteral("actionPrint"));
    connect(m_printAction, &QAction::triggered, this, &MainWindow::printImage);
    m_printPreviewAction = createAction(menu, resourceIcon("printpreview.png"), tr("Print preview..."), QKeySequence(),
        tr("Print image preview"), QStringLiteral("actionPrintPreview"));
    connect(m_printPreviewAction, &QAction::triggered, this, &MainWindow::printPreview);
    menu->addSeparator();
    m_propertiesAction = createAction(menu, s->standardIcon(QStyle::SP_FileDialogInfoView), tr("Properties..."),
        QKeySequence(), tr("File properties dialog"), QStringLiteral("actionProperties"));
    connect(m_propertiesAction, &QAction::triggered, this, &MainWindow::showProperties);
    menu->addSeparator();
    m_recentMenu = menu->addMenu(resourceIcon("recent.png"), tr("Recent"));
    m_recentMenu->setObjectName(QStringLiteral("menuRecent"));
    menu->addSeparator();
    connect(createAction(menu, s->standardIcon(QStyle::SP_DialogCloseButton), tr("Close"), QKeySequence::Close,
                tr("Close application"), QStringLiteral("actionClose")),
        &QAction::triggered, this, &QWidget::close);
    m_recentButton = m_toolBars[0]->addMenuActions(menu, m_recentMenu, 10);
}

void MainWindow::buildEditMenu()
{
    QMenu *menu = menuBar()->addMenu(tr("Edit"));
    menu->setObjectName(QStringLiteral("menuEdit"));
    m_undoAction = createAction(menu, resourceIcon("undo.png"), tr("Undo"), QKeySequence::Undo, tr("Undo last action"),
        QStringLiteral("actionUndo"));
    m_undoAction->setEnabled(false);
    connect(m_undoAction, &QAction::triggered, this, [this] {
        if (m_activeCanvas) {
            m_activeCanvas->undo();
            updateActions();
        }
    });
    m_redoAction = createAction(menu, resourceIcon("redo.png"), tr("Redo"), QKeySequence::Redo, tr("Redo last action"),
        QStringLiteral("actionRedo"));
    m_redoAction->setEnabled(false);
    connect(m_redoAction, &QAction::triggered, this, [this] {
        if (m_activeCanvas) {
            m_activeCanvas->redo();
            updateActions();
        }
    });
    menu->addSeparator();
    m_copyAction = createAction(menu, resourceIcon("copy.png"), tr("Copy"), QKeySequence::Copy,
        tr("Copy whole or selected image to clipboard"), QStringLiteral("actionCopy"));
    connect(m_copyAction, &QAction::triggered, this, [this] {
        if (m_activeCanvas)
            m_activeCanvas->copy();
    });
    connect(createAction(menu, resourceIcon("paste.png"), tr("Paste"), QKeySequence::Paste,
                tr("Paste clipboard image into the application"), QStringLiteral("actionPaste")),
        &QAction::triggered, this, &MainWindow::pasteClipboard);
    menu->addSeparator();
    createAction(menu, resourceIcon("settings.png"), tr("Settings..."), QKeySequence(tr("Ctrl+K")),
        tr("Open settings dialog"), QStringLiteral("actionSettings"));
    m_toolBars[1]->addMenuActions(menu);
}

void MainWindow::buildViewMenu()
{
    QMenu *menu = menuBar()->addMenu(tr("View"));
    menu->setObjectName(QStringLiteral("menuView"));
    m_tabbedAction = createAction(menu, resourceIcon("tabbed.png"), tr("Tabbed view"), QKeySequence(),
        tr("Toggle tabbed/subwindow view"), QStringLiteral("actionTabbedView"));
    m_tabbedAction->setCheckable(true);
    m_tabbedAction->setChecked(m_mdiArea->viewMode() == QMdiArea::TabbedView);
    connect(m_tabbedAction, &QAction::triggered, this,
        [this](bool checked) { m_mdiArea->setViewMode(checked ? QMdiArea::TabbedView : QMdiArea::SubWindowView); });
    menu->addSeparator();
    m_histogramAction = createAction(menu, resourceIcon("histogram.png"), tr("Histogram..."), QKeySequence(),
        tr("Opens histogram view"), QStringLiteral("actionHistogram"));
    m_view3dAction = createAction(menu, resourceIcon("3dview.png"), tr("3D view..."), QKeySequence(),
        tr("Opens 3D image view"), QStringLiteral("action3DView"));
    menu->addSeparator();

    QMenu *dockMenu = menu->addMenu(resourceIcon("dock.png"), tr("Dock"));
    dockMenu->setObjectName(QStringLiteral("menuDock"));
    const char *dockTitles[] = { QT_TR_NOOP("Pen"), QT_TR_NOOP("Brush"), QT_TR_NOOP("Font") };
    const char *dockHelp[] = { QT_TR_NOOP("Hide/show dock widget pen"), QT_TR_NOOP("Hide/show dock widget brush"),
        QT_TR_NOOP("Hide/show dock widget font") };
    for (size_t i = 0; i < m_dockActions.size(); ++i) {
        m_dockActions[i] = createAction(dockMenu, QIcon(), tr(dockTitles[i]), QKeySequence(), tr(dockHelp[i]),
            QStringLiteral("actionDock%1").arg(i));
        m_dockActions[i]->setCheckable(true);
    }
    menu->addSeparator();

    QMenu *toolBarMenu = menu->addMenu(resourceIcon("toolbar.png"), tr("ToolBar"));
    toolBarMenu->setObjectName(QStringLiteral("menuToolBar"));
    const char *barHelp[] = { QT_TR_NOOP("Hide/show toolbar file"), QT_TR_NOOP("Hide/show toolbar edit"),
        QT_TR_NOOP("Hide/show toolbar view"), QT_TR_NOOP("Hide/show toolbar tool"),
        QT_TR_NOOP("Hide/show toolbar transform"), QT_TR_NOOP("Hide/show toolbar window"),
        QT_TR_NOOP("Hide/show toolbar help") };
    for (size_t i = 0; i < m_toolBarActions.size(); ++i) {
        QtToolBar *bar = m_toolBars[i];
        QAction *action = createAction(toolBarMenu, QIcon(), bar->windowTitle(), QKeySequence(), tr(barHelp[i]),
            QStringLiteral("actionToolBar%1").arg(bar->objectName()));
        action->setCheckable(true);
        action->setChecked(bar->isVisible());
        connect(action, &QAction::triggered, bar, &QWidget::setVisible);
        // The document-only bars report back only while a document is open.
        const bool documentOnly = i >= 3;
        connect(bar, &QToolBar::visibilityChanged, this, [this, action, documentOnly](bool visible) {
            if (!documentOnly || m_activeWindow)
                action->setChecked(visible);
        });
        m_toolBarActions[i] = action;
    }
    menu->addSeparator();

    m_zoomMenu = menu->addMenu(resourceIcon("zoom.png"), tr("Zoom"));
    m_zoomMenu->setObjectName(QStringLiteral("menuZoom"));
    const struct {
        const char *icon;
        const char *text;
        QKeySequence shortcut;
        const char *extraShortcut;
        const char *help;
        const char *name;
        void (QtWidgetImage::*slot)();
    } zooms[] = {
        // Ctrl+= as well: most keyboards need Shift for "+".
        { "zoomplus.png", QT_TR_NOOP("Zoom +"), QKeySequence::ZoomIn, QT_TR_NOOP("Ctrl+="),
            QT_TR_NOOP("Zoom plus the image"), "actionZoomIn", &QtWidgetImage::zoomIn },
        { "zoomless.png", QT_TR_NOOP("Zoom -"), QKeySequence::ZoomOut, nullptr, QT_TR_NOOP("Zoom less the image"),
            "actionZoomOut", &QtWidgetImage::zoomOut },
        { "zoomreset.png", QT_TR_NOOP("Zoom reset"), QKeySequence(Qt::CTRL | Qt::Key_0), nullptr,
            QT_TR_NOOP("Zoom the image to original size"), "actionZoomReset", &QtWidgetImage::zoomReset },
        { "zoomfit.png", QT_TR_NOOP("Fit to window"), QKeySequence(), nullptr,
            QT_TR_NOOP("Zoom the image so that all of it shows in the window"), "actionZoomFit",
            &QtWidgetImage::zoomFit },
    };
    for (const auto &zoom : zooms) {
        QAction *action = createAction(
            m_zoomMenu, resourceIcon(zoom.icon), tr(zoom.text), zoom.shortcut, tr(zoom.help), QLatin1String(zoom.name));
        if (zoom.extraShortcut) {
            QList<QKeySequence> keys = action->shortcuts();
            const QKeySequence extra(tr(zoom.extraShortcut));
            if (!keys.contains(extra))
                action->setShortcuts(keys << extra);
        }
        const auto slot = zoom.slot;
        connect(action, &QAction::triggered, this, [this, slot] {
            if (m_activeCanvas)
                (m_activeCanvas->*slot)();
        });
    }
    const QList<QToolButton *> buttons
        = m_toolBars[2]->addMenuActions(menu, { { dockMenu, 5 }, { toolBarMenu, 7 }, { m_zoomMenu, 9 } });
    m_zoomButton = buttons.at(2);
}

void MainWindow::buildToolMenu()
{
    m_toolMenu = menuBar()->addMenu(tr("Tool"));
    m_toolMenu->setObjectName(QStringLiteral("menuTool"));
    m_toolGroup = new QtActionGroup(nullptr);
    const struct {
        const char *icon;
        const char *text;
        int id;
        const char *help;
    } tools[] = {
        { "toolpicker.png", QT_TR_NOOP("Picker"), QtToolMediator::Picker, QT_TR_NOOP("Activate tool picker") },
        { "toolpoint.png", QT_TR_NOOP("Point"), QtToolMediator::Point, QT_TR_NOOP("Activate tool point") },
        { "toolpointeraser.png", QT_TR_NOOP("Point eraser"), QtToolMediator::PointEraser,
            QT_TR_NOOP("Activate tool point eraser") },
        { "toolline.png", QT_TR_NOOP("Line"), QtToolMediator::Line, QT_TR_NOOP("Activate tool line") },
        { "toolrectangle.png", QT_TR_NOOP("Rectangle"), QtToolMediator::Rectangle,
            QT_TR_NOOP("Activate tool rectangle") },
        { "toolpolygon.png", QT_TR_NOOP("Polygon"), QtToolMediator::Polygon, QT_TR_NOOP("Activate tool polygon") },
        { "toolellipse.png", QT_TR_NOOP("Ellipse"), QtToolMediator::Ellipse, QT_TR_NOOP("Activate tool ellipse") },
        { "toolflood.png", QT_TR_NOOP("Flood"), QtToolMediator::Flood, QT_TR_NOOP("Activate tool flood") },
        { "tooltext.png", QT_TR_NOOP("Text"), QtToolMediator::Text, QT_TR_NOOP("Activate tool text") },
        { "toolselectrectangle.png", QT_TR_NOOP("Rectangle select"), QtToolMediator::SelectRectangle,
            QT_TR_NOOP("Activate tool rectangle selection") },
        { "toolselectellipse.png", QT_TR_NOOP("Ellipse select"), QtToolMediator::SelectEllipse,
            QT_TR_NOOP("Activate tool ellipse select") },
        { "toolselectpolygon.png", QT_TR_NOOP("Polygon select"), QtToolMediator::SelectPolygon,
            QT_TR_NOOP("Activate tool polygon select") },
    };
    for (size_t i = 0; i < m_toolActions.size(); ++i) {
        QAction *action = createAction(m_toolMenu, resourceIcon(tools[i].icon), tr(tools[i].text), QKeySequence(),
            tr(tools[i].help), QStringLiteral("actionTool%1").arg(tools[i].id));
        action->setCheckable(true);
        const int id = tools[i].id;
        connect(
            action, &QAction::triggered, this, [this, action, id](bool checked) { triggerTool(action, id, checked); });
        m_toolGroup->addAction(action);
        m_toolActions[i] = action;
        m_toolIds[i] = id;
    }
    m_toolBars[3]->addMenuActions(m_toolMenu);
}

void MainWindow::triggerTool(QAction *action, int id, bool checked)
{
    if (!m_activeCanvas)
        return;
    QtToolMediator *mediator = m_activeCanvas->toolMediator();
    if (checked && id != QtToolMediator::NoTool) {
        mediator->setTool(id, m_pen, m_brush, m_font);
        if (QtTool *tool = mediator->tool())
            tool->setAction(action);
        m_activeCanvas->update();
    } else {
        mediator->setTool(QtToolMediator::NoTool, nullptr, nullptr, nullptr);
    }
}

void MainWindow::buildTransformMenu()
{
    m_transformMenu = menuBar()->addMenu(tr("Transform"));
    m_transformMenu->setObjectName(QStringLiteral("menuTransform"));
    const struct {
        const char *icon;
        const char *text;
        const char *help;
    } transforms[] = {
        { "transformresize.png", QT_TR_NOOP("Resize"), QT_TR_NOOP("Resize and rescale the image") },
        { "transformtrim.png", QT_TR_NOOP("Trim"), QT_TR_NOOP("Trim the image from top, bottom, left or right") },
        { "transformformat.png", QT_TR_NOOP("Format"), QT_TR_NOOP("Change the image format") },
        { "transformalphachannel.png", QT_TR_NOOP("Add alpha channel"),
            QT_TR_NOOP("Add alpha channel to the image to include opacity and transparency") },
        { "transforminvertrgb.png", QT_TR_NOOP("Invert RGB"),
            QT_TR_NOOP("Invert red, green and blue channels of the image") },
        { "transforminvertrgba.png", QT_TR_NOOP("Invert RGBA"),
            QT_TR_NOOP("Invert red, green, blue and alpha channels of the image") },
        { "transformrgbtobgr.png", QT_TR_NOOP("RGB to BGR"), QT_TR_NOOP("Swap red and blue channels of the image") },
        { "transformfliph.png", QT_TR_NOOP("Flip horizontal"), QT_TR_NOOP("Flip the image horizontally") },
        { "transformflipv.png", QT_TR_NOOP("Flip vertical"), QT_TR_NOOP("Flip the image vertically") },
        { "transformrotate.png", QT_TR_NOOP("Rotate"), QT_TR_NOOP("Rotate the image") },
        { "transformnoise.png", QT_TR_NOOP("Noise reduction"),
            QT_TR_NOOP("Applies noise reduction to the image by setting each pixel with the median of the pixels "
                       "around") },
        { "transformblur.png", QT_TR_NOOP("Blur"), QT_TR_NOOP("Blurs the image") },
        { "transformcontrol.png", QT_TR_NOOP("Control"), QT_TR_NOOP("Control for image values") },
        { "transformcolorreduction.png", QT_TR_NOOP("Color reduction"),
            QT_TR_NOOP("Reduce the depth color of the image") },
        { "transformcombine.png", QT_TR_NOOP("Combine"), QT_TR_NOOP("Combine images") },
    };
    int index = 0;
    for (const auto &t : transforms) {
        QAction *action = createAction(m_transformMenu, resourceIcon(t.icon), tr(t.text), QKeySequence(), tr(t.help),
            QStringLiteral("actionTransform%1").arg(index));
        if (index == 3)
            m_alphaChannelAction = action;
        else if (index == 5)
            m_invertRgbaAction = action;
        else if (index == 6)
            m_rgbToBgrAction = action;
        ++index;
    }
    m_toolBars[4]->addMenuActions(m_transformMenu);
}

void MainWindow::buildWindowMenu()
{
    m_windowMenu = menuBar()->addMenu(tr("Window"));
    m_windowMenu->setObjectName(QStringLiteral("menuWindow"));
    connect(createAction(m_windowMenu, resourceIcon("cascade.png"), tr("Cascade"), QKeySequence(),
                tr("Organize the windows in cascade"), QStringLiteral("actionCascade")),
        &QAction::triggered, m_mdiArea, &QMdiArea::cascadeSubWindows);
    connect(createAction(m_windowMenu, resourceIcon("tile.png"), tr("Tile"), QKeySequence(),
                tr("Organize the windows in tile"), QStringLiteral("actionTile")),
        &QAction::triggered, m_mdiArea, &QMdiArea::tileSubWindows);
    m_windowMenu->addSeparator();
    m_filesMenu = m_windowMenu->addMenu(resourceIcon("files.png"), tr("Files"));
    m_filesMenu->setObjectName(QStringLiteral("menuFiles"));
    m_filesMenu->setWhatsThis(tr("Show window"));
    m_windowMenu->addSeparator();
    connect(createAction(m_windowMenu, resourceIcon("previous.png"), tr("Previous"), QKeySequence(Qt::Key_PageUp),
                tr("Show previous window"), QStringLiteral("actionPrevious")),
        &QAction::triggered, m_mdiArea, &QMdiArea::activatePreviousSubWindow);
    connect(createAction(m_windowMenu, resourceIcon("next.png"), tr("Next"), QKeySequence(Qt::Key_PageDown),
                tr("Show next window"), QStringLiteral("actionNext")),
        &QAction::triggered, m_mdiArea, &QMdiArea::activateNextSubWindow);
    connect(createAction(m_windowMenu, resourceIcon("closeactive.png"), tr("Close active"), QKeySequence(),
                tr("Close active window"), QStringLiteral("actionCloseActive")),
        &QAction::triggered, m_mdiArea, &QMdiArea::closeActiveSubWindow);
    connect(createAction(m_windowMenu, resourceIcon("closeall.png"), tr("Close all"), QKeySequence(),
                tr("Close all windows"), QStringLiteral("actionCloseAll")),
        &QAction::triggered, m_mdiArea, &QMdiArea::closeAllSubWindows);
    m_toolBars[5]->addMenuActions(m_windowMenu, m_filesMenu, 3);
}

void MainWindow::buildHelpMenu()
{
    QMenu *menu = menuBar()->addMenu(tr("Help"));
    menu->setObjectName(QStringLiteral("menuHelp"));
    connect(createAction(menu, resourceIcon("whatsthis.png"), tr("WhatsThis mode..."), QKeySequence::WhatsThis,
                tr("Activate context-sensitive help"), QStringLiteral("actionWhatsThis")),
        &QAction::triggered, this, [] {
            if (!QWhatsThis::inWhatsThisMode())
                QWhatsThis::enterWhatsThisMode();
        });
    createAction(menu, resourceIcon("hints.png"), tr("Hints..."), QKeySequence(), tr("Show hints"),
        QStringLiteral("actionHints"));
    menu->addSeparator();
    createAction(menu, resourceIcon("about.png"), tr("About..."), QKeySequence(), tr("Show about the author"),
        QStringLiteral("actionAbout"));
    m_toolBars[6]->addMenuActions(menu);
}

// ---------------------------------------------------------------- file commands

void MainWindow::newImage()
{
    QtDialogNew dialog(this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    QtImage image(dialog.size(), QImage::Format_ARGB32);
    if (image.isNull()) {
        showMessage(tr("Not enough memory for a new image of %1 x %2 pixels.")
                        .arg(dialog.size().width())
                        .arg(dialog.size().height()));
        return;
    }
    image.fill(Qt::transparent);
    openImage(image);
}

void MainWindow::openFiles()
{
    QtFileDialogOpenS dialog(this);
    QStringList patterns;
    for (const QByteArray &format : QImageReader::supportedImageFormats()) {
        const QString pattern = QStringLiteral("*.") + QString::fromLatin1(format).toLower();
        if (!patterns.contains(pattern))
            patterns.append(pattern);
    }
    dialog.setNameFilters({ tr("Image files (*.bmp *.png *.jpg *.jpeg)"),
        tr("All images (%1)").arg(patterns.join(QLatin1Char(' '))), tr("All files (*)") });
    if (dialog.exec() != QDialog::Accepted)
        return;
    for (const QString &fileName : dialog.selectedFiles())
        openFile(fileName);
}

void MainWindow::saveImage()
{
    if (m_activeWindow)
        m_activeWindow->save();
}

void MainWindow::saveImageAs()
{
    if (m_activeWindow)
        m_activeWindow->saveAs();
}

void MainWindow::printImage()
{
    if (!m_activeCanvas)
        return;
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() == QDialog::Accepted && m_activeCanvas)
        m_activeCanvas->print(&printer);
}

void MainWindow::printPreview()
{
    if (!m_activeCanvas)
        return;
    QPrinter printer(QPrinter::HighResolution);
    QtPrintPreviewDialog dialog(&printer, this);
    QPointer<QtWidgetImage> canvas = m_activeCanvas;
    connect(&dialog, &QPrintPreviewDialog::paintRequested, this, [canvas](QPrinter *target) {
        if (canvas)
            canvas->print(target);
    });
    dialog.exec();
}

void MainWindow::showProperties()
{
    if (!m_activeCanvas)
        return;
    QtDialogProperties dialog(m_activeCanvas->fileName(), this);
    dialog.exec();
}

void MainWindow::pasteClipboard() { openMimeData(QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard)); }

void MainWindow::addRecentFile(const QString &name)
{
    const QString fileName = canonicalName(name);
    // Before the first show there is no Recent menu yet; files opened then are not remembered.
    if (!m_recentMenu || fileName.isEmpty() || !QFileInfo(fileName).isFile())
        return;
    QList<QAction *> actions = m_recentMenu->actions();
    if (actions.size() >= 3) {
        for (int i = 0; i < actions.size() - 2; ++i) {
            if (actions.at(i)->text() == fileName)
                return;
        }
    }
    if (actions.size() >= 10) {
        QAction *bottom = actions.at(7);
        m_recentMenu->removeAction(bottom);
        delete bottom;
        actions = m_recentMenu->actions();
    }
    auto *action = new QAction(fileName, m_recentMenu);
    connect(action, &QAction::triggered, this, [this, action] { openFile(action->text()); });
    if (actions.isEmpty()) {
        m_recentMenu->addAction(action);
        m_recentMenu->addSeparator();
        QAction *clear = m_recentMenu->addAction(tr("Clear menu"));
        clear->setShortcut(QKeySequence());
        connect(clear, &QAction::triggered, this, &MainWindow::clearRecentFiles);
    } else {
        m_recentMenu->insertAction(actions.constFirst(), action);
    }
}

void MainWindow::clearRecentFiles()
{
    if (!m_recentMenu)
        return;
    // Deleting the triggering "Clear menu" action from inside its own signal would pull it from under Qt.
    for (QAction *action : m_recentMenu->actions()) {
        m_recentMenu->removeAction(action);
        action->deleteLater();
    }
    m_recentMenu->setEnabled(false);
    m_recentButton->setEnabled(false);
}

QStringList MainWindow::recentFiles() const
{
    QStringList files;
    const QList<QAction *> actions = m_recentMenu ? m_recentMenu->actions() : QList<QAction *>();
    for (int i = 0; i + 2 < actions.size(); ++i)
        files.append(actions.at(i)->text());
    return files;
}

// ---------------------------------------------------------------- settings

void MainWindow::readSettings()
{
    const QString fileName = QtApplication::settingsFileName();
    if (!QFile::exists(fileName))
        return;
    QSettings settings(fileName, QSettings::IniFormat);
    m_geometryRestored = restoreGeometry(settings.value(QStringLiteral("WindowGeometry")).toByteArray());
    restoreState(settings.value(QStringLiteral("WindowState")).toByteArray(), 0);
    if (QtApplication *app = QtApplication::instance()) {
        app->selectColor1 = settings.value(QStringLiteral("SelectColor1")).value<QColor>();
        app->selectColor2 = settings.value(QStringLiteral("SelectColor2")).value<QColor>();
        app->transparentColor1 = settings.value(QStringLiteral("TransparentColor1")).value<QColor>();
        app->transparentColor2 = settings.value(QStringLiteral("TransparentColor2")).value<QColor>();
        app->transparentDimension
            = TransparencyGrid::clampedDimension(settings.value(QStringLiteral("TransparentDimension")).toInt());
    }
    for (const QString &file : settings.value(QStringLiteral("RecentList")).toStringList())
        addRecentFile(file);
}

void MainWindow::writeSettings()
{
    if (!m_menusBuilt)
        return;
    QSettings settings(QtApplication::settingsWriteFileName(), QSettings::IniFormat);
    settings.setValue(QStringLiteral("WindowGeometry"), saveGeometry());
    settings.setValue(QStringLiteral("WindowState"), saveState(0));
    if (const QtApplication *app = QtApplication::instance()) {
        settings.setValue(QStringLiteral("SelectColor1"), app->selectColor1);
        settings.setValue(QStringLiteral("SelectColor2"), app->selectColor2);
        settings.setValue(QStringLiteral("TransparentColor1"), app->transparentColor1);
        settings.setValue(QStringLiteral("TransparentColor2"), app->transparentColor2);
        settings.setValue(QStringLiteral("TransparentDimension"), app->transparentDimension);
    }
    QStringList oldestFirst = recentFiles();
    std::reverse(oldestFirst.begin(), oldestFirst.end());
    settings.setValue(QStringLiteral("RecentList"), oldestFirst);
    settings.sync();
}

// ---------------------------------------------------------------- window events

void MainWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (m_menusBuilt)
        return;
    buildMenus();
    connect(m_mdiArea, &QMdiArea::subWindowActivated, this, &MainWindow::updateActions);
    readSettings();
    // Without a saved geometry the bare size hints make a cramped first window; open at a usable size instead.
    // Whether one was restored is asked directly: a saved geometry may equal the one the window starts with.
    if (!m_geometryRestored && screen()) {
        const QRect available = screen()->availableGeometry();
        const QSize size = (available.size() * 3 / 4).expandedTo(sizeHint()).boundedTo(available.size());
        setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size, available));
    }
    m_menusBuilt = true;
    updateActions();
}

void MainWindow::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    // A maximized document lends the window its title, "name [*]". Unmodified, that would show as "name "
    // with the desktop's " — quillmark" after it: two spaces. The mark goes straight after the name instead.
    static const QString spacedMark = QStringLiteral(" [*]");
    if (event->type() == QEvent::WindowTitleChange && windowTitle().endsWith(spacedMark))
        setWindowTitle(windowTitle().chopped(spacedMark.size()) + QStringLiteral("[*]"));
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    for (QMdiSubWindow *sub : m_mdiArea->subWindowList(QMdiArea::CreationOrder)) {
        if (!sub->close()) {
            event->ignore();
            return;
        }
    }
    event->accept();
}
