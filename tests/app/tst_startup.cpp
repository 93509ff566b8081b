// What the main window is at its first show and when files come with the start.

#include "MainWindowFixture.h"
#include "QtApplication.h"
#include "QtMdiWindow.h"
#include "QtWidgetImage.h"
#include "RecoveryStore.h"

#include <QAction>
#include <QFileInfo>
#include <QMenuBar>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QToolBar>
#include <QWindow>
#include <QtTest>

class TestStartup : public MainWindowFixture {
    Q_OBJECT

private slots:
    void firstShowLayout();
    void noSettingsWrittenWithoutShow();
    void openBeforeFirstShow();
    void commandLineOpenLooksLikeDialogOpen();
    void windowTitleHasNoStraySpace();
    void displayNameLeavesStoredNamesAlone();

private:
    QStringList documentLook() const;
};

void TestStartup::firstShowLayout()
{
    QVERIFY(showWindow());
    const QStringList top { QStringLiteral("File"), QStringLiteral("Edit"), QStringLiteral("View"),
        QStringLiteral("Window"), QStringLiteral("Help") };
    for (const QString &title : top) {
        auto *bar = m_window->findChild<QToolBar *>(title);
        QVERIFY2(bar, qPrintable(title));
        QCOMPARE(bar->windowTitle(), title);
        QCOMPARE(m_window->toolBarArea(bar), Qt::TopToolBarArea);
    }
    auto *tool = m_window->findChild<QToolBar *>(QStringLiteral("Tool"));
    auto *transform = m_window->findChild<QToolBar *>(QStringLiteral("Transform"));
    QVERIFY(tool && transform);
    QCOMPARE(m_window->toolBarArea(tool), Qt::LeftToolBarArea);
    QCOMPARE(m_window->toolBarArea(transform), Qt::LeftToolBarArea);
    // Two columns: the break stands before Transform.
    QVERIFY(m_window->toolBarBreak(transform));
    QVERIFY(tool->geometry().right() < transform->geometry().left());

    // Without saved geometry the window starts maximised, and fills the screen's room even where no window
    // manager maximises it.
    QVERIFY(m_window->isMaximized());
    const QRect available = m_window->screen()->availableGeometry();
    QVERIFY2(m_window->frameGeometry().contains(available),
        qPrintable(QStringLiteral("%1x%2").arg(m_window->width()).arg(m_window->height())));

    QVERIFY(!QFile::exists(QtApplication::settingsFileName()));
    m_window.reset();
    QVERIFY(QFile::exists(QtApplication::settingsFileName()));
}

void TestStartup::noSettingsWrittenWithoutShow()
{
    const QString fileName = QtApplication::settingsFileName();
    m_window = std::make_unique<MainWindow>();
    m_window.reset();
    QVERIFY(!QFile::exists(fileName));

    // An existing file is not overwritten with defaults either.
    {
        QSettings settings(fileName, QSettings::IniFormat);
        settings.setValue(QStringLiteral("TransparentDimension"), 7);
    }
    const QByteArray before = readAll(fileName);
    QtApplication::instance()->transparentDimension = 3;
    m_window = std::make_unique<MainWindow>();
    m_window.reset();
    QCOMPARE(readAll(fileName), before);
}

void TestStartup::openBeforeFirstShow()
{
    m_window = std::make_unique<MainWindow>();
    const QString fileName = m_dir.filePath(QStringLiteral("rgb.png"));
    m_window->openFile(fileName);
    QCOMPARE(documentNames(), QStringList { fileName });
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    QVERIFY(m_window->activeWindow());
    QVERIFY(action(QStringLiteral("actionSave"))->isEnabled());
}

// What the main window shows of its active document: title, modified mark, window buttons in the menu bar.
QStringList TestStartup::documentLook() const
{
    QWidget *corner = m_window->menuBar()->cornerWidget(Qt::TopRightCorner);
    QWidget *icon = m_window->menuBar()->cornerWidget(Qt::TopLeftCorner);
    return { m_window->windowTitle(), m_window->isWindowModified() ? QStringLiteral("modified") : QString(),
        corner && corner->isVisible() ? QStringLiteral("buttons") : QString(),
        icon && icon->isVisible() ? QStringLiteral("system menu") : QString() };
}

// Opening from the command line (right after the first show, before the event loop runs) gives the same
// window as opening once the editor runs, and a change marks the title.
void TestStartup::commandLineOpenLooksLikeDialogOpen()
{
    const QString fileName = m_dir.filePath(QStringLiteral("rgb.png"));
    QVERIFY(showWindow());
    m_window->openFile(fileName);
    QTRY_VERIFY(m_window->activeWindow() && m_window->activeWindow()->isMaximized());
    const QStringList running = documentLook();
    QVERIFY2(running.at(0).startsWith(fileName), qPrintable(running.at(0)));
    QCOMPARE(running.at(2), QStringLiteral("buttons"));
    m_window.reset();

    m_window = std::make_unique<MainWindow>();
    m_window->start({ fileName });
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    QTRY_COMPARE(documentLook(), running);
    m_window->activeCanvas()->pushImage(patternImage(QImage::Format_RGB32, 7));
    QCOMPARE(documentLook().at(1), QStringLiteral("modified"));
}

// The title the desktop shows carries no stray space before the application's name, modified or not.
void TestStartup::windowTitleHasNoStraySpace()
{
    QVERIFY(showWindow());
    m_window->openImage(patternImage(QImage::Format_RGB32, 1));
    const QString name = m_window->activeCanvas()->fileName();
    QTRY_COMPARE(m_window->windowHandle()->title(), name);
    m_window->activeCanvas()->pushImage(patternImage(QImage::Format_RGB32, 2));
    QTRY_COMPARE(m_window->windowHandle()->title(), name + QStringLiteral("*"));
    // The document window itself keeps its title as it was.
    QCOMPARE(m_window->activeWindow()->windowTitle(), name + QStringLiteral(" [*]"));
    action(QStringLiteral("actionUndo"))->trigger();
    QTRY_COMPARE(m_window->windowHandle()->title(), name);
}

// The user sees "Quillmark", as the desktop entry names it; the settings file and the folders of settings and
// recovery files keep the executable's name, so that what earlier versions stored is still found.
void TestStartup::displayNameLeavesStoredNamesAlone()
{
    QCOMPARE(QGuiApplication::applicationDisplayName(), QStringLiteral("Quillmark"));
    const QString executable = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    QCOMPARE(QCoreApplication::applicationName(), executable);
    QCOMPARE(QFileInfo(QtApplication::settingsFileName()).fileName(), executable + QStringLiteral(".ini"));
    QVERIFY2(RecoveryStore::defaultFolder().endsWith(QLatin1Char('/') + executable + QStringLiteral("/recovery")),
        qPrintable(RecoveryStore::defaultFolder()));
}

QUILLMARK_MAINWINDOW_TEST_MAIN(TestStartup)

#include "tst_startup.moc"
