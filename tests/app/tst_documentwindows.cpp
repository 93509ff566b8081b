// Document windows in the main window: titles, status bar, scrolling, zoom and tabs.

#include "ByteSize.h"
#include "MainWindowFixture.h"
#include "ModalAnswers.h"
#include "QtApplication.h"
#include "QtMdiArea.h"
#include "QtMdiWindow.h"
#include "QtScrollArea.h"
#include "QtStatusBar.h"
#include "QtWidgetImage.h"

#include <QAction>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTabBar>
#include <QtTest>

namespace {

/// Counts the show events a widget receives.
class ShowCounter : public QObject {
public:
    // Counting starts here, so a show event from before this point is left out.
    explicit ShowCounter(QWidget *widget) { widget->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Show)
            ++count;
        // The event is passed on, so the widget is shown as usual.
        return false;
    }
};

}

class TestDocumentWindows : public MainWindowFixture {
    Q_OBJECT

private slots:
    void titleShowsModifiedMark();
    void statusBarFollowsDocument();
    void fileSizeFollowsSaves();
    void scrollAreaIgnoresKeysAndZoomsOnWheel();
    void zoomKeysAndFitToWindow_data();
    void zoomKeysAndFitToWindow();
    void tabsCloseTheirDocuments();
};

void TestDocumentWindows::titleShowsModifiedMark()
{
    QVERIFY(showWindow());
    const QString fileName = writeImage(QStringLiteral("title.png"), patternImage(QImage::Format_RGB32, 3));
    m_window->openFile(fileName);
    QtMdiWindow *window = m_window->activeWindow();
    // windowTitle() returns the "[*]" placeholder as it was set; Qt swaps it for the modified mark
    // only on display. The title text therefore stays the same and isWindowModified() carries the
    // state.
    QCOMPARE(window->windowTitle(), fileName + QStringLiteral(" [*]"));
    QVERIFY(!window->isWindowModified());

    window->canvas()->pushImage(patternImage(QImage::Format_RGB32, 4));
    QVERIFY(window->isWindowModified());
    // Undo returns to the image as loaded, so the mark goes; redo leaves it again and the mark
    // comes back.
    action(QStringLiteral("actionUndo"))->trigger();
    QVERIFY(!window->isWindowModified());
    QVERIFY(action(QStringLiteral("actionRedo"))->isEnabled());
    action(QStringLiteral("actionRedo"))->trigger();
    QVERIFY(window->isWindowModified());

    // No answers are prepared, so a dialog raised by Save would be noted in `unexpected`. A
    // document that has a file is written without asking.
    ModalAnswers answers;
    action(QStringLiteral("actionSave"))->trigger();
    QCOMPARE(answers.unexpected, QStringList());
    QVERIFY(!window->isWindowModified());
    QCOMPARE(window->windowTitle(), fileName + QStringLiteral(" [*]"));
    QCOMPARE(QImage(fileName).convertToFormat(QImage::Format_RGB32), patternImage(QImage::Format_RGB32, 4));

    // An image opened without a file gets a numbered title. The number is matched by pattern, as
    // it may depend on how many came before.
    m_window->openImage(QImage(5, 5, QImage::Format_ARGB32));
    QVERIFY(QRegularExpression(QStringLiteral("^Unknown \\d+ \\[\\*\\]$"))
                .match(m_window->activeWindow()->windowTitle())
                .hasMatch());
}

void TestDocumentWindows::statusBarFollowsDocument()
{
    QVERIFY(showWindow());
    QtStatusBar *bar = m_window->statusBarWidget();
    const QString fileName = m_dir.filePath(QStringLiteral("argb.png"));
    m_window->openFile(fileName);
    QCOMPARE(bar->fileText(), QStringLiteral("File size: ") + ByteSize::format(QFileInfo(fileName).size()));
    // The size is that of the pixels in memory: 40 * 30 * 4 bytes is 4800, and 4800 / 1024 gives
    // 4.7.
    QCOMPARE(bar->sizeText(), QStringLiteral("Size: 40, 30 (4.7 Kb)"));
    QCOMPARE(bar->zoomText(), QStringLiteral("Zoom: 1.00"));
    action(QStringLiteral("actionZoomIn"))->trigger();
    QCOMPARE(bar->zoomText(), QStringLiteral("Zoom: 1.10"));

    m_window->openImage(QImage(100, 50, QImage::Format_ARGB32));
    QCOMPARE(bar->fileText(), QStringLiteral("File size: 0 b"));
    // 100 * 50 * 4 bytes is 20000, and 20000 / 1024 gives 19.5. There is no file yet, so the file
    // size is 0.
    QCOMPARE(bar->sizeText(), QStringLiteral("Size: 100, 50 (19.5 Kb)"));
    QCOMPARE(bar->zoomText(), QStringLiteral("Zoom: 1.00"));

    // Gives the position a value, so that its return to the bare "Position" below can be seen.
    bar->setPosition(QPoint(3, 4));
    // A QPointer turns null when the window is deleted, which happens only after the close action
    // has returned.
    QPointer<QtMdiWindow> closing = m_window->activeWindow();
    ShowCounter shows(closing);
    // The image was never saved, so closing asks; No closes it without saving.
    ModalAnswers answers { press(QMessageBox::No) };
    action(QStringLiteral("actionCloseActive"))->trigger();
    QVERIFY(answers.allUsed());
    // A closed document window is not shown again on its way out.
    QCOMPARE(shows.count, 0);
    QTRY_VERIFY(!closing);
    // The remaining document becomes active again, maximized as the closed one was.
    QCOMPARE(documents().size(), 1);
    QCOMPARE(m_window->activeWindow(), documents().at(0));
    QVERIFY(documents().at(0)->isMaximized());
    // Zoom belongs to the document: the 1.10 set before the other one opened is back.
    QCOMPARE(bar->zoomText(), QStringLiteral("Zoom: 1.10"));
    QCOMPARE(bar->sizeText(), QStringLiteral("Size: 40, 30 (4.7 Kb)"));
    QCOMPARE(bar->positionText(), QStringLiteral("Position"));

    // Zooming is no change to the image, so this document closes without a question.
    action(QStringLiteral("actionCloseActive"))->trigger();
    QCOMPARE(documents().size(), 0);
    QCOMPARE(bar->positionText(), QStringLiteral("Position"));
    QCOMPARE(bar->zoomText(), QStringLiteral("Zoom"));
    // File and size keep the last document's values.
    QCOMPARE(bar->sizeText(), QStringLiteral("Size: 40, 30 (4.7 Kb)"));
    QCOMPARE(bar->fileText(), QStringLiteral("File size: ") + ByteSize::format(QFileInfo(fileName).size()));
}

void TestDocumentWindows::fileSizeFollowsSaves()
{
    QVERIFY(showWindow());
    QtStatusBar *bar = m_window->statusBarWidget();
    // Reads the size from disk at each call, so the expected text follows the latest save.
    auto fileText = [](const QString &fileName) {
        return QStringLiteral("File size: ") + ByteSize::format(QFileInfo(fileName).size());
    };
    m_window->openImage(patternImage(QImage::Format_RGB32, 5));
    QCOMPARE(bar->fileText(), QStringLiteral("File size: 0 b"));
    const QString target = m_dir.filePath(QStringLiteral("sizes.png"));
    {
        // Saving as PNG raises two dialogs in this order, the file name and then the save options.
        ModalAnswers answers { chooseFile(target), acceptDialog("QtDialogSaveOptions") };
        action(QStringLiteral("actionSaveAs"))->trigger();
        QVERIFY(answers.allUsed());
    }
    QVERIFY(QFileInfo(target).size() > 0);
    QCOMPARE(bar->fileText(), fileText(target));

    // A noisy image larger than the first one, so the saved file changes its size and a stale text
    // in the status bar would show.
    QImage noisy(300, 200, QImage::Format_RGB32);
    for (int y = 0; y < noisy.height(); ++y)
        for (int x = 0; x < noisy.width(); ++x)
            noisy.setPixel(x, y, qRgb((x * 7919 + y * 104729) & 255, (x * y) & 255, (x ^ y) & 255));
    m_window->activeCanvas()->pushImage(noisy);
    // Taken before the save, which writes over the same file.
    const qint64 before = QFileInfo(target).size();
    action(QStringLiteral("actionSave"))->trigger();
    QVERIFY(QFileInfo(target).size() != before);
    QCOMPARE(bar->fileText(), fileText(target));
}

void TestDocumentWindows::scrollAreaIgnoresKeysAndZoomsOnWheel()
{
    QVERIFY(showWindow());
    // Larger than the viewport both ways, so both scroll bars have a range.
    QImage large(2400, 2000, QImage::Format_RGB32);
    large.fill(Qt::darkCyan);
    m_window->openImage(large);
    QtWidgetImage *canvas = m_window->activeCanvas();
    auto *area = m_window->activeWindow()->findChild<QtScrollArea *>();
    QVERIFY(area);
    QCOMPARE(area->widget(), canvas);
    // The ranges are set once the window is laid out, and until then setValue(100) would be cut
    // back to the maximum.
    QTRY_VERIFY(area->horizontalScrollBar()->maximum() > 0 && area->verticalScrollBar()->maximum() > 0);
    // A value away from both ends, so a key that scrolls either way, or jumps to an end, would be
    // noticed.
    area->horizontalScrollBar()->setValue(100);
    area->verticalScrollBar()->setValue(100);

    for (Qt::Key key : { Qt::Key_Right, Qt::Key_Down, Qt::Key_Left, Qt::Key_Up, Qt::Key_Home, Qt::Key_End }) {
        // Keys go to the canvas as well as the area, because a key the canvas ignores is passed up
        // to its parents.
        QTest::keyClick(canvas, key);
        QTest::keyClick(area, key);
    }
    QCOMPARE(area->horizontalScrollBar()->value(), 100);
    QCOMPARE(area->verticalScrollBar()->value(), 100);

    // A wheel step anywhere in the document window zooms once.
    const QPoint position = area->viewport()->rect().center();
    // An angle delta of 120 is one notch of a common mouse wheel.
    QWheelEvent wheel(position, area->viewport()->mapToGlobal(position), QPoint(), QPoint(0, 120), Qt::NoButton,
        Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(area->viewport(), &wheel);
    // Sent to the viewport and not to the canvas, one notch must give one step, from 1.0 to 1.1;
    // handled twice, it would go further.
    QCOMPARE(canvas->zoom(), 1.1);
    QCOMPARE(m_window->statusBarWidget()->zoomText(), QStringLiteral("Zoom: 1.10"));
    // 2400 * 1.1 is 2640 and 2000 * 1.1 is 2200.
    QCOMPARE(canvas->size(), QSize(2640, 2200));
}

void TestDocumentWindows::zoomKeysAndFitToWindow_data()
{
    QTest::addColumn<QSize>("imageSize");
    // The rows cover an image that may have to shrink, one that has to grow, and one whose height
    // sets the limit.
    QTest::newRow("large photo") << QSize(2400, 2000);
    QTest::newRow("small icon") << QSize(50, 30);
    QTest::newRow("tall strip") << QSize(20, 4000);
}

void TestDocumentWindows::zoomKeysAndFitToWindow()
{
    QFETCH(QSize, imageSize);
    QVERIFY(showWindow());
    QImage image(imageSize, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    m_window->openImage(image);
    QtWidgetImage *canvas = m_window->activeCanvas();
    auto *area = m_window->activeWindow()->findChild<QtScrollArea *>();
    QVERIFY(area);
    QTRY_VERIFY(area->viewport()->width() > 100);

    // Ctrl+= zooms in as Ctrl++ does; most keyboards need Shift for "+".
    QTest::keyClick(canvas, Qt::Key_Equal, Qt::ControlModifier);
    QCOMPARE(canvas->zoom(), 1.1);

    // Fit to window: the whole image shows, filling the room one way.
    action(QStringLiteral("actionZoomFit"))->trigger();
    QCOMPARE(action(QStringLiteral("actionZoomFit"))->text(), QStringLiteral("Fit to window"));
    // The room without scroll bars; the plain viewport size would be smaller while a bar is
    // showing.
    const QSize room = area->maximumViewportSize();
    QTRY_COMPARE(area->horizontalScrollBar()->maximum(), 0);
    QCOMPARE(area->verticalScrollBar()->maximum(), 0);
    QVERIFY(canvas->width() <= room.width() && canvas->height() <= room.height());
    // At least one side fills the room, with one pixel of slack for rounding.
    QVERIFY(canvas->width() >= room.width() - 1 || canvas->height() >= room.height() - 1);
    QCOMPARE(m_window->statusBarWidget()->zoomText(), QStringLiteral("Zoom: %1").arg(canvas->zoom(), 0, 'f', 2));
}

void TestDocumentWindows::tabsCloseTheirDocuments()
{
    QVERIFY(showWindow());
    m_window->openFile(m_dir.filePath(QStringLiteral("rgb.png")));
    m_window->openFile(m_dir.filePath(QStringLiteral("argb.png")));
    action(QStringLiteral("actionTabbedView"))->trigger();
    QCOMPARE(m_window->mdiArea()->viewMode(), QMdiArea::TabbedView);
    // The tab bar is looked up after the switch, since QMdiArea creates it for the tabbed view.
    auto *tabs = m_window->mdiArea()->findChild<QTabBar *>();
    QVERIFY(tabs);
    QVERIFY(tabs->tabsClosable());
    QCOMPARE(tabs->count(), 2);
    // Gives null if the style puts close buttons on the left, which the next check catches.
    QWidget *close = tabs->tabButton(0, QTabBar::RightSide);
    QVERIFY(close && close->isVisible());
    QPointer<QtMdiWindow> first = documents().at(0);
    QTest::mouseClick(close, Qt::LeftButton);
    // The window is deleted later by the event loop, so the test waits before counting documents
    // and tabs.
    QTRY_VERIFY(!first);
    QCOMPARE(documents().size(), 1);
    QCOMPARE(tabs->count(), 1);
}

QUILLMARK_MAINWINDOW_TEST_MAIN(TestDocumentWindows)

#include "tst_documentwindows.moc"
