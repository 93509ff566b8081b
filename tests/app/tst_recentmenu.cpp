// The Recent menu of the main window and its tool bar button.

#include "MainWindowFixture.h"
#include "QtApplication.h"
#include "QtMdiArea.h"
#include "QtMdiWindow.h"
#include "QtWidgetImage.h"

#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QStandardPaths>
#include <QToolButton>
#include <QtTest>

// Follows the recent list through the main window: opening files fills the menu, triggering an
// entry opens or activates a document, and clearing disables both the menu and its tool bar button
// until another file is opened. Each test shows the window first and compares the menu's actions
// with the files it opened.
class TestRecentMenu : public MainWindowFixture {
    Q_OBJECT

private slots:
    void recentKeepsEightNewestFirst();
    void clearRecentMenu();
};

void TestRecentMenu::recentKeepsEightNewestFirst()
{
    QVERIFY(showWindow());
    QStringList files;
    for (int i = 1; i <= 9; ++i) {
        files.append(writeImage(QStringLiteral("recent%1.png").arg(i), patternImage(QImage::Format_RGB32, QRgb(i))));
        QVERIFY(!files.last().isEmpty());
        m_window->openFile(files.last());
    }
    QStringList newestFirst = files.mid(1);
    std::reverse(newestFirst.begin(), newestFirst.end());
    QCOMPARE(m_window->recentFiles(), newestFirst);
    // Eight files, the separator and "Clear menu".
    QCOMPARE(m_window->recentMenu()->actions().size(), 10);

    // Reopening a listed file leaves it where it is.
    QPointer<QtMdiWindow> window = documents().at(4);
    QVERIFY(window->close());
    // Closing may delete the window later, from the event loop. Waiting for the pointer to clear
    // makes sure that the window is gone before its file is reopened.
    QTRY_VERIFY(!window);
    m_window->openFile(files.at(4));
    QCOMPARE(m_window->activeWindow()->canvas()->fileName(), files.at(4));
    QCOMPARE(m_window->recentFiles(), newestFirst);

    // An entry opens its file, or activates the window that shows it.
    m_window->mdiArea()->setActiveSubWindow(documents().at(0));
    m_window->recentMenu()->actions().at(0)->trigger();
    QCOMPARE(m_window->activeWindow()->canvas()->fileName(), files.at(8));
    // Eight windows were left after the close and the reopened one makes nine; a tenth would mean
    // the entry had opened a duplicate.
    QCOMPARE(documents().size(), 9);
}

void TestRecentMenu::clearRecentMenu()
{
    QVERIFY(showWindow());
    const QString rgb = m_dir.filePath(QStringLiteral("rgb.png"));
    const QString bmp = m_dir.filePath(QStringLiteral("picture.bmp"));
    m_window->openFile(rgb);
    QList<QAction *> entries = m_window->recentMenu()->actions();
    QCOMPARE(entries.size(), 3);
    QCOMPARE(entries.at(0)->text(), rgb);
    QVERIFY(entries.at(1)->isSeparator());
    QCOMPARE(entries.at(2)->text(), QStringLiteral("Clear menu"));

    entries.at(2)->trigger();
    // Carries out deferred deletions now. The pointers in entries may dangle from here on, so the
    // list is fetched anew before its next use.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(m_window->recentMenu()->actions().isEmpty());
    QVERIFY(!m_window->recentMenu()->isEnabled());
    QVERIFY(!m_window->recentButton()->isEnabled());
    // Switching documents does not bring the emptied menu back.
    m_window->mdiArea()->setActiveSubWindow(nullptr);
    m_window->mdiArea()->setActiveSubWindow(documents().at(0));
    QVERIFY(!m_window->recentButton()->isEnabled());

    m_window->openFile(bmp);
    entries = m_window->recentMenu()->actions();
    // One file, the separator and "Clear menu": rgb.png does not return although its document is
    // still open.
    QCOMPARE(entries.size(), 3);
    QCOMPARE(entries.at(0)->text(), bmp);
    QVERIFY(entries.at(1)->isSeparator());
    QCOMPARE(entries.at(2)->text(), QStringLiteral("Clear menu"));
    QVERIFY(m_window->recentMenu()->isEnabled());
    QVERIFY(m_window->recentButton()->isEnabled());
}

QUILLMARK_MAINWINDOW_TEST_MAIN(TestRecentMenu)

#include "tst_recentmenu.moc"
