// The History dock: what it lists for the active document, and choosing a row to undo or redo to it.

#include "HistoryBudget.h"
#include "MainWindowFixture.h"
#include "ModalAnswers.h"
#include "ModalWatcher.h"
#include "QtApplication.h"
#include "QtDialogTransformResize.h"
#include "QtDialogTransformRotate.h"
#include "QtDockWidgetHistory.h"
#include "QtImageList.h"
#include "QtMdiArea.h"
#include "QtMdiWindow.h"
#include "QtToolMediator.h"
#include "QtTransformMediator.h"
#include "QtTransformResize.h"
#include "QtWidgetImage.h"
#include "TransformDialogDriver.h"

#include <QAction>
#include <QDoubleSpinBox>
#include <QListWidget>
#include <QMouseEvent>
#include <QSpinBox>
#include <QTabWidget>
#include <QtTest>

class TestHistoryDock : public MainWindowFixture {
    Q_OBJECT

private slots:
    void labelsSayWhatMadeEachState();
    void resizeLabels_data();
    void resizeLabels();
    void choosingARowMovesToThatState_data();
    void choosingARowMovesToThatState();
    void listFollowsTheActiveDocument();
    void statesTheBudgetDropsLeaveTheList();

private:
    QtWidgetImage *canvas() const { return m_window->activeCanvas(); }
    QListWidget *list() const { return m_window->historyDock()->listWidget(); }
    QStringList rows() const;
    /// Index of the bold rows: the current state, and only it.
    QList<int> boldRows() const;
    /// A left-button drag on the active canvas in image coordinates, at zoom 1, as the mouse gives it.
    void drag(const QPoint &from, const QPoint &to);
    void useTool(QtToolMediator::ToolId id);
    /// Opens rgb.png and records: two lines, a rectangle, a flood fill, Resize to 50 % and Rotate by 30°.
    /// Appends the image of every state to `images`, oldest first.
    void recordSteps(QList<QImage> *images);
};

QStringList TestHistoryDock::rows() const
{
    QStringList texts;
    for (int i = 0; i < list()->count(); ++i)
        texts.append(list()->item(i)->text());
    return texts;
}

QList<int> TestHistoryDock::boldRows() const
{
    QList<int> bold;
    for (int i = 0; i < list()->count(); ++i)
        if (list()->item(i)->font().bold())
            bold.append(i);
    return bold;
}

void TestHistoryDock::drag(const QPoint &from, const QPoint &to)
{
    QWidget *target = canvas();
    QMouseEvent press(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &press);
    QMouseEvent move(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &release);
}

void TestHistoryDock::useTool(QtToolMediator::ToolId id)
{
    QAction *tool = action(QStringLiteral("actionTool%1").arg(int(id)));
    QVERIFY(tool);
    if (!tool->isChecked())
        tool->trigger();
    QCOMPARE(canvas()->toolMediator()->toolId(), int(id));
}

void TestHistoryDock::recordSteps(QList<QImage> *images)
{
    m_window->openFile(m_dir.filePath(QStringLiteral("rgb.png")));
    QVERIFY(canvas());
    const auto keep = [this, images] { images->append(canvas()->currentImage()->copy()); };
    keep();
    useTool(QtToolMediator::Line);
    drag(QPoint(2, 2), QPoint(30, 20));
    keep();
    drag(QPoint(5, 25), QPoint(35, 3));
    keep();
    useTool(QtToolMediator::Rectangle);
    drag(QPoint(8, 8), QPoint(20, 16));
    keep();
    useTool(QtToolMediator::Flood);
    drag(QPoint(38, 28), QPoint(38, 28));
    keep();
    {
        ModalWatcher watcher([](QWidget *modal) {
            auto *resize = qobject_cast<QtDialogTransformResize *>(modal);
            QVERIFY(resize);
            resize->tabWidget()->setCurrentIndex(1);
            resize->widthPercent()->setValue(50);
            resize->heightPercent()->setValue(50);
            pressOk(resize);
        });
        m_window->runTransform(QtTransformMediator::Resize);
        QVERIFY(watcher.seen());
    }
    keep();
    {
        ModalWatcher watcher([](QWidget *modal) {
            auto *rotate = qobject_cast<QtDialogTransformRotate *>(modal);
            QVERIFY(rotate);
            rotate->angleBox()->setValue(30.0);
            pressOk(rotate);
        });
        m_window->runTransform(QtTransformMediator::Rotate);
        QVERIFY(watcher.seen());
    }
    keep();
}

void TestHistoryDock::labelsSayWhatMadeEachState()
{
    QVERIFY(showWindow());
    QCOMPARE(rows(), QStringList());
    QList<QImage> images;
    recordSteps(&images);
    QCOMPARE(images.size(), 7);
    // Each step made exactly one state, and the list shows them all, newest last.
    QCOMPARE(canvas()->imageList()->count(), 7);
    QCOMPARE(rows(), (QStringList { "Open", "Line", "Line", "Rectangle", "Flood", "Resize 50 %", "Rotate 30°" }));
    QCOMPARE(boldRows(), QList<int> { 6 });
    QCOMPARE(list()->currentRow(), 6);
    QCOMPARE(canvas()->currentImage()->size(), images.last().size());

    // A transform without a dialog is named as the menu names it; an undone state is replaced.
    m_window->undo();
    m_window->runTransform(QtTransformMediator::FlipHorizontal);
    QCOMPARE(rows(), (QStringList { "Open", "Line", "Line", "Rectangle", "Flood", "Resize 50 %", "Flip horizontal" }));
    QCOMPARE(boldRows(), QList<int> { 6 });
    QVERIFY(!m_window->historyDock()->whatsThis().isEmpty());
    QCOMPARE(list()->whatsThis(), m_window->historyDock()->whatsThis());
}

void TestHistoryDock::resizeLabels_data()
{
    QTest::addColumn<QSize>("source");
    QTest::addColumn<QSize>("target");
    QTest::addColumn<QString>("label");
    QTest::newRow("half") << QSize(40, 30) << QSize(20, 15) << "Resize 50 %";
    QTest::newRow("double") << QSize(40, 30) << QSize(80, 60) << "Resize 200 %";
    QTest::newRow("a third, rounded") << QSize(40, 30) << QSize(13, 10) << "Resize 33 %";
    QTest::newRow("one side only") << QSize(40, 30) << QSize(40, 15) << "Resize 40 × 15";
    QTest::newRow("no whole percentage") << QSize(1000, 10) << QSize(333, 3) << "Resize 333 × 3";
}

// A proportional resize reads as its percentage, any other as the size it made.
void TestHistoryDock::resizeLabels()
{
    QFETCH(QSize, source);
    QFETCH(QSize, target);
    QFETCH(QString, label);
    QtTransformResize resize(nullptr);
    resize.setSize(target);
    QCOMPARE(resize.historyLabel(QImage(source, QImage::Format_RGB32)), label);
}

void TestHistoryDock::choosingARowMovesToThatState_data()
{
    QTest::addColumn<QList<int>>("clicks");
    QTest::newRow("back to the opened image") << QList<int> { 0 };
    QTest::newRow("back two steps") << QList<int> { 4 };
    QTest::newRow("back across a size change") << QList<int> { 5 };
    QTest::newRow("back, then forward again") << QList<int> { 1, 6 };
    QTest::newRow("back, then part of the way forward") << QList<int> { 0, 3 };
}

// A click on a row brings back exactly the image of that state, with the "*", Undo, Redo and the status bar
// following as after Undo and Redo; the rows after it stay to be redone.
void TestHistoryDock::choosingARowMovesToThatState()
{
    QFETCH(QList<int>, clicks);
    QVERIFY(showWindow());
    QList<QImage> images;
    recordSteps(&images);
    QCOMPARE(images.size(), 7);
    QtMdiWindow *window = m_window->activeWindow();
    for (int row : clicks) {
        QListWidgetItem *item = list()->item(row);
        QVERIFY(item);
        list()->scrollToItem(item);
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, Qt::NoModifier, list()->visualItemRect(item).center());
        QCOMPARE(canvas()->imageList()->index(), row);
        QCOMPARE(canvas()->currentImage()->convertToFormat(QImage::Format_ARGB32),
            images.at(row).convertToFormat(QImage::Format_ARGB32));
        QCOMPARE(canvas()->size(), images.at(row).size());
        QCOMPARE(window->isWindowModified(), row != 0);
        QCOMPARE(m_window->action(ActionId::Undo)->isEnabled(), row > 0);
        QCOMPARE(m_window->action(ActionId::Redo)->isEnabled(), row < images.size() - 1);
        QCOMPARE(boldRows(), QList<int> { row });
        QCOMPARE(list()->count(), images.size());
    }
    // Undo from there goes on from the chosen state.
    const int chosen = clicks.last();
    m_window->undo();
    QCOMPARE(canvas()->imageList()->index(), qMax(0, chosen - 1));
    QCOMPARE(boldRows(), QList<int> { qMax(0, chosen - 1) });
}

void TestHistoryDock::listFollowsTheActiveDocument()
{
    QVERIFY(showWindow());
    QList<QImage> images;
    recordSteps(&images);
    QCOMPARE(images.size(), 7);
    QtMdiWindow *first = m_window->activeWindow();
    m_window->openFile(m_dir.filePath(QStringLiteral("argb.png")));
    QVERIFY(m_window->activeWindow() != first);
    QCOMPARE(rows(), QStringList { "Open" });
    m_window->openFile(m_dir.filePath(QStringLiteral("picture.bmp")));
    QCOMPARE(documents().size(), 3);
    m_window->mdiArea()->setActiveSubWindow(first);
    QCOMPARE(rows().size(), 7);
    QCOMPARE(boldRows(), QList<int> { 6 });

    // A stroke on the document shown adds its row at once; one on another document does not.
    QtWidgetImage *second = documents().at(1)->canvas();
    second->pushImage(patternImage(QImage::Format_RGB32, 0x123456), QStringLiteral("Elsewhere"));
    QCOMPARE(rows().size(), 7);
    m_window->mdiArea()->setActiveSubWindow(documents().at(1));
    QCOMPARE(rows(), (QStringList { "Open", "Elsewhere" }));

    {
        // Two of the three were changed: each asks to be saved.
        ModalAnswers answers { press(QMessageBox::No), press(QMessageBox::No) };
        m_window->mdiArea()->closeAllSubWindows();
        QTRY_VERIFY(documents().isEmpty());
        QVERIFY(answers.allUsed());
    }
    QCOMPARE(list()->count(), 0);
    QVERIFY(!m_window->historyDock()->imageList());
}

// States the shared budget lets go of leave the list with them, oldest first.
void TestHistoryDock::statesTheBudgetDropsLeaveTheList()
{
    QVERIFY(showWindow());
    m_window->openFile(m_dir.filePath(QStringLiteral("rgb.png")));
    QVERIFY(canvas());
    QStringList labels { "Open" };
    for (int n = 1; n <= 6; ++n) {
        const QString label = QStringLiteral("Step %1").arg(n);
        // Images unlike each other in every tile, so each state keeps a whole image.
        QVERIFY(canvas()->pushImage(patternImage(QImage::Format_RGB32, qRgb(40 * n, 20 * n, 10 * n)), label));
        labels.append(label);
    }
    QCOMPARE(rows(), labels);

    HistoryBudget *budget = HistoryBudget::shared();
    const qint64 before = budget->maxBytes();
    const qint64 stateBytes = canvas()->currentImage()->sizeInBytes();
    budget->setMaxBytes(2 * stateBytes + stateBytes / 2);
    const int kept = canvas()->imageList()->count();
    budget->setMaxBytes(before);
    QVERIFY(kept < labels.size());
    QVERIFY(kept >= 2);
    QCOMPARE(rows(), labels.mid(labels.size() - kept));
    QCOMPARE(boldRows(), QList<int> { kept - 1 });
    QCOMPARE(list()->currentRow(), kept - 1);
}

QUILLMARK_MAINWINDOW_TEST_MAIN(TestHistoryDock)

#include "tst_historydock.moc"
