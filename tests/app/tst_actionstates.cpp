// Actions, menus and tool bars as they follow the active document.

#include "MainWindowFixture.h"
#include "ModalAnswers.h"
#include "QtApplication.h"
#include "QtImageList.h"
#include "QtMdiArea.h"
#include "QtMdiWindow.h"
#include "QtPen.h"
#include "QtToolMediator.h"
#include "QtWidgetImage.h"
#include "ToolTable.h"

#include <QAction>
#include <QCheckBox>
#include <QDockWidget>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QSpinBox>
#include <QStandardPaths>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

// Drives the main window through its actions, keys and mouse events and reads back what the
// actions, menus, tool bars and canvases show. Each test calls showWindow() first and opens the
// documents it needs itself, so the tests do not build on one another. Qt Test runs a test once
// for each row of the slot with the same name and the ending _data, and QFETCH reads that row's
// columns by name.
class TestActionStates : public MainWindowFixture {
    Q_OBJECT

private slots:
    void enabledStatesFollowDocuments();
    void whatsThisTexts();
    void noShortcutIsBoundTwice_data();
    void noShortcutIsBoundTwice();
    void toolKeysWorkOnlyOnTheCanvas_data();
    void toolKeysWorkOnlyOnTheCanvas();
    void pageKeysAndFilesMenuSwitchDocuments();
    void toolChecksFollowActiveDocument();
    void noToolStaysCheckedWithoutDocuments_data();
    void noToolStaysCheckedWithoutDocuments();
    void strokeEndsWhenItsDocumentIsLeft_data();
    void strokeEndsWhenItsDocumentIsLeft();
    void alphaDependentActions_data();
    void alphaDependentActions();
};

// Goes from no document to one and back to none, checking the same lists at each stop, so an
// action that is switched on but not off again shows up in the last check.
void TestActionStates::enabledStatesFollowDocuments()
{
    QVERIFY(showWindow());
    // These lists must be enabled exactly while a document is open; verifyStates() compares their
    // state with its flag, so they are tested in both directions.
    const QStringList documentActions { QStringLiteral("actionSave"), QStringLiteral("actionSaveAs"),
        QStringLiteral("actionPrint"), QStringLiteral("actionPrintPreview"), QStringLiteral("actionProperties"),
        QStringLiteral("actionCopy"), QStringLiteral("actionSelectAll"), QStringLiteral("actionTabbedView"),
        QStringLiteral("actionHistogram"), QStringLiteral("action3DView") };
    const QStringList documentMenus { QStringLiteral("menuTool"), QStringLiteral("menuTransform"),
        QStringLiteral("menuWindow"), QStringLiteral("menuZoom") };
    const QStringList documentBars { QStringLiteral("Tool"), QStringLiteral("Transform"), QStringLiteral("Window") };
    // These lists must stay enabled at each stop, so verifyStates() leaves its flag out of their
    // checks.
    const QStringList alwaysActions { QStringLiteral("actionNew"), QStringLiteral("actionOpen"),
        QStringLiteral("actionPaste"), QStringLiteral("actionPasteInto"), QStringLiteral("actionSettings"),
        QStringLiteral("actionClose"), QStringLiteral("actionWhatsThis"), QStringLiteral("actionHints"),
        QStringLiteral("actionAbout") };
    const QStringList alwaysMenus { QStringLiteral("menuDock"), QStringLiteral("menuToolBar") };
    const QStringList alwaysBars { QStringLiteral("File"), QStringLiteral("Edit"), QStringLiteral("View"),
        QStringLiteral("Help") };

    // A failed check returns from the lambda alone; the test is then marked as failed but carries
    // on with the next step.
    auto verifyStates = [&](bool withDocument) {
        for (const QString &name : documentActions) {
            // Checked for null first, so that a missing or renamed action fails with its name
            // instead of crashing on the next line.
            QVERIFY2(action(name), qPrintable(name));
            QVERIFY2(action(name)->isEnabled() == withDocument, qPrintable(name));
        }
        for (const QString &name : documentMenus) {
            auto *menu = m_window->findChild<QMenu *>(name);
            QVERIFY2(menu && menu->isEnabled() == withDocument, qPrintable(name));
        }
        for (const QString &name : documentBars) {
            auto *bar = m_window->findChild<QToolBar *>(name);
            QVERIFY2(bar && bar->isEnabled() == withDocument, qPrintable(name));
        }
        for (const QString &name : alwaysActions)
            QVERIFY2(action(name) && action(name)->isEnabled(), qPrintable(name));
        for (const QString &name : alwaysMenus) {
            auto *menu = m_window->findChild<QMenu *>(name);
            QVERIFY2(menu && menu->isEnabled(), qPrintable(name));
        }
        for (const QString &name : alwaysBars) {
            auto *bar = m_window->findChild<QToolBar *>(name);
            QVERIFY2(bar && bar->isEnabled(), qPrintable(name));
        }
        // A fresh document has nothing to undo or redo.
        QVERIFY(!action(QStringLiteral("actionUndo"))->isEnabled());
        QVERIFY(!action(QStringLiteral("actionRedo"))->isEnabled());
    };

    verifyStates(false);
    // Nothing has been opened at this point, so the recent menu and its button start disabled; the
    // first openFile() below has to enable them both.
    QVERIFY(!m_window->recentMenu()->isEnabled());
    QVERIFY(!m_window->recentButton()->isEnabled());

    m_window->openFile(m_dir.filePath(QStringLiteral("rgb.png")));
    verifyStates(true);
    QVERIFY(m_window->recentMenu()->isEnabled());
    QVERIFY(m_window->recentButton()->isEnabled());

    // Pushing an image gives the document a step to undo without needing a tool. Triggering Undo
    // then has to make Redo available.
    m_window->activeWindow()->canvas()->pushImage(patternImage(QImage::Format_RGB32, 1));
    QVERIFY(action(QStringLiteral("actionUndo"))->isEnabled());
    action(QStringLiteral("actionUndo"))->trigger();
    QVERIFY(action(QStringLiteral("actionRedo"))->isEnabled());

    // Closing the last document takes everything back, Undo and Redo included.
    ModalAnswers answers;
    action(QStringLiteral("actionCloseActive"))->trigger();
    // The pushed image was undone before, and closing is expected to raise no question; an
    // unforeseen dialog would be listed here.
    QCOMPARE(answers.unexpected, QStringList());
    QCOMPARE(documents().size(), 0);
    QVERIFY(!m_window->activeWindow());
    verifyStates(false);
}

// Samples the texts of four actions and the image area. No document is open, so the texts have to
// be there from the start.
void TestActionStates::whatsThisTexts()
{
    QVERIFY(showWindow());
    QCOMPARE(action(QStringLiteral("actionProperties"))->whatsThis(), QStringLiteral("File properties dialog"));
    QCOMPARE(action(QStringLiteral("actionPrintPreview"))->whatsThis(), QStringLiteral("Print image preview"));
    QCOMPARE(action(QStringLiteral("actionPrevious"))->whatsThis(), QStringLiteral("Show previous window"));
    // The number in an actionTool name is the tool's id, the same value that toolId() returns once
    // the tool is active.
    QCOMPARE(action(QStringLiteral("actionTool11"))->whatsThis(), QStringLiteral("Activate tool polygon select"));
    // The texts are What's This help only, not tips of their own.
    QCOMPARE(action(QStringLiteral("actionProperties"))->statusTip(), QString());
    QCOMPARE(m_window->mdiArea()->whatsThis(), QStringLiteral("Image area. Drag & drop your images here"));
}

void TestActionStates::noShortcutIsBoundTwice_data()
{
    QTest::addColumn<bool>("maximized");
    QTest::newRow("maximized document") << true;
    QTest::newRow("document in a window") << false;
}

// Every key sequence reachable in the main window with a document open belongs to one action, so that
// Ctrl+W reaches File > Close instead of being an ambiguous overload.
void TestActionStates::noShortcutIsBoundTwice()
{
    QFETCH(bool, maximized);
    QVERIFY(showWindow());
    m_window->openFile(m_dir.filePath(QStringLiteral("rgb.png")));
    QtMdiWindow *window = m_window->activeWindow();
    QVERIFY(window);
    // openFile() leaves the document maximized, as the comparison below confirms for the first
    // row, so just the second row has to change the state.
    if (!maximized)
        window->showNormal();
    QCOMPARE(window->isMaximized(), maximized);
    // Lets events posted by the change of state be handled before the actions are collected.
    QCoreApplication::processEvents();

    QMap<QString, QStringList> owners;
    // findChildren() searches the whole tree below the main window, so actions that belong to
    // document windows or docks are counted too. An action with several shortcuts is entered under
    // each of them.
    for (QAction *each : m_window->findChildren<QAction *>()) {
        for (const QKeySequence &sequence : each->shortcuts())
            owners[sequence.toString()].append(each->objectName() + QLatin1Char('/') + each->text());
    }
    QStringList clashes;
    for (auto it = owners.constBegin(); it != owners.constEnd(); ++it) {
        // Clashes are gathered first and compared afterwards, so a failure names the keys
        // concerned together with the actions that share them.
        if (it.value().size() > 1)
            clashes.append(it.key() + QStringLiteral(": ") + it.value().join(QStringLiteral(", ")));
    }
    QCOMPARE(clashes, QStringList());
    // The Edit menu's selection commands each have their key.
    const QMap<QString, QString> editKeys { { QStringLiteral("Ctrl+X"), QStringLiteral("actionCut/Cut") },
        { QStringLiteral("Ctrl+A"), QStringLiteral("actionSelectAll/Select all") },
        { QStringLiteral("Esc"), QStringLiteral("actionDeselect/Deselect") },
        { QStringLiteral("Ctrl+Shift+X"), QStringLiteral("actionCropToSelection/Crop to selection") },
        { QStringLiteral("Ctrl+Shift+V"), QStringLiteral("actionPasteInto/Paste into") } };
    // Comparing the whole list checks two things at once: the key is bound to the expected action,
    // and no second action has it.
    for (auto it = editKeys.constBegin(); it != editKeys.constEnd(); ++it)
        QCOMPARE(owners.value(it.key()), QStringList { it.value() });
    // Each tool's single key is its own, and the menu entry and the tool bar's tip show it.
    for (const ToolRow &row : ToolTable::rows()) {
        if (!row.shortcut)
            continue;
        QAction *tool = action(QStringLiteral("actionTool%1").arg(row.id));
        // Going through QKeySequence brings the table's text to the same spelling as the keys of
        // `owners`, which come from toString() as well.
        const QString key = QKeySequence(QLatin1String(row.shortcut)).toString();
        QCOMPARE(owners.value(key), QStringList { tool->objectName() + QLatin1Char('/') + tool->text() });
        // A tool with the key P, for example, needs a tip that ends in "(P)".
        QVERIFY2(tool->toolTip().endsWith(QStringLiteral("(%1)").arg(key)), qPrintable(tool->toolTip()));
    }

    // Ctrl+W closes the main window (File > Close); the untouched document goes quietly.
    QVERIFY(!owners.value(QKeySequence(QKeySequence::Close).toString()).isEmpty());
    // A QPointer becomes null when its object is deleted; the plain `window` pointer would keep
    // its old value and could not show that.
    QPointer<QtMdiWindow> document = window;
    ModalAnswers answers;
    QTest::keyClick(window->canvas(), Qt::Key_W, Qt::ControlModifier);
    QCOMPARE(answers.unexpected, QStringList());
    // The document may be deleted later from the event loop, so this waits instead of checking
    // once.
    QTRY_VERIFY(!document);
    QVERIFY(!m_window->isVisible());
}

void TestActionStates::toolKeysWorkOnlyOnTheCanvas_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QString>("keys");
    // The tool id expected after the keys; NoTool in the rows where a dock's field has the focus.
    QTest::addColumn<int>("tool");
    QTest::newRow("canvas, P") << QStringLiteral("canvas") << QStringLiteral("p") << int(QtToolMediator::Point);
    QTest::newRow("canvas, E") << QStringLiteral("canvas") << QStringLiteral("e") << int(QtToolMediator::PointEraser);
    QTest::newRow("canvas, L") << QStringLiteral("canvas") << QStringLiteral("l") << int(QtToolMediator::Line);
    QTest::newRow("canvas, R") << QStringLiteral("canvas") << QStringLiteral("r") << int(QtToolMediator::Rectangle);
    QTest::newRow("canvas, O") << QStringLiteral("canvas") << QStringLiteral("o") << int(QtToolMediator::Ellipse);
    QTest::newRow("canvas, G") << QStringLiteral("canvas") << QStringLiteral("g") << int(QtToolMediator::Polygon);
    QTest::newRow("canvas, F") << QStringLiteral("canvas") << QStringLiteral("f") << int(QtToolMediator::Flood);
    QTest::newRow("canvas, T") << QStringLiteral("canvas") << QStringLiteral("t") << int(QtToolMediator::Text);
    QTest::newRow("canvas, I") << QStringLiteral("canvas") << QStringLiteral("i") << int(QtToolMediator::Picker);
    QTest::newRow("canvas, M") << QStringLiteral("canvas") << QStringLiteral("m")
                               << int(QtToolMediator::SelectRectangle);
    QTest::newRow("canvas, W") << QStringLiteral("canvas") << QStringLiteral("w") << int(QtToolMediator::SelectWand);
    // Two tool keys in a row: the later one has to win, and the menu must show that tool alone.
    QTest::newRow("canvas, P then W") << QStringLiteral("canvas") << QStringLiteral("pw")
                                      << int(QtToolMediator::SelectWand);
    // Each letter of this word is a tool key on the canvas (W, O, L and F above), so any one that
    // got through to the tools would change the result.
    QTest::newRow("font dock's text") << QStringLiteral("text") << QStringLiteral("wolf")
                                      << int(QtToolMediator::NoTool);
    // P and W are tool keys as well. The field is for numbers, so the letters have nowhere to go
    // and still must not pick a tool.
    QTest::newRow("pen dock's width") << QStringLiteral("width") << QStringLiteral("pw") << int(QtToolMediator::NoTool);
    QTest::newRow("brush dock's check box")
        << QStringLiteral("check box") << QStringLiteral("w") << int(QtToolMediator::NoTool);
}

// The tools' single keys pick a tool while the canvas has the focus; typed into a dock's field they are text (or
// nothing), and no tool changes.
void TestActionStates::toolKeysWorkOnlyOnTheCanvas()
{
    QFETCH(QString, focus);
    QFETCH(QString, keys);
    QFETCH(int, tool);
    QVERIFY(showWindow());
    m_window->openFile(m_dir.filePath(QStringLiteral("rgb.png")));
    QtWidgetImage *canvas = m_window->activeCanvas();
    QVERIFY(canvas);
    QWidget *target = canvas;
    // Fetched in all rows, not just in the text row, because the end of the test compares this
    // field's text whichever widget had the focus.
    auto *text = m_window->findChild<QDockWidget *>(QStringLiteral("Font"))->findChild<QLineEdit *>();
    if (focus == QLatin1String("text"))
        target = text;
    else if (focus == QLatin1String("width"))
        target = m_window->findChild<QDockWidget *>(QStringLiteral("Pen"))->findChild<QSpinBox *>();
    else if (focus == QLatin1String("check box"))
        target = m_window->findChild<QDockWidget *>(QStringLiteral("Brush"))->findChild<QCheckBox *>();
    QVERIFY(target);
    const QString before = text->text();
    // A widget has the keyboard focus only in an active window, and activation can take a while,
    // so the window is activated first and the focus is then waited for.
    target->activateWindow();
    target->setFocus();
    QTRY_VERIFY(target->hasFocus());
    for (const QChar &letter : keys)
        QTest::keyClick(target, letter.toLatin1());
    QCOMPARE(canvas->toolMediator()->toolId(), tool);
    // The mediator's id and the menu's check marks are kept in different places, so they are
    // compared separately; a right id could still go with a stale check mark.
    QStringList checked;
    for (QAction *each : m_window->findChild<QMenu *>(QStringLiteral("menuTool"))->actions())
        if (each->isChecked())
            checked.append(each->objectName());
    QCOMPARE(checked,
        tool == QtToolMediator::NoTool ? QStringList() : QStringList { QStringLiteral("actionTool%1").arg(tool) });
    // In the text row the field must have gained exactly the typed letters at its end, so "wolf"
    // arrives whole. In the other rows it must be unchanged, which shows that no key strayed into
    // it.
    QCOMPARE(text->text(), focus == QLatin1String("text") ? before + keys : before);
}

// The three documents are opened in the order of `names` and the last one is active, so Page Up
// steps back through the list and Page Down forward.
void TestActionStates::pageKeysAndFilesMenuSwitchDocuments()
{
    QVERIFY(showWindow());
    const QStringList names { m_dir.filePath(QStringLiteral("rgb.png")), m_dir.filePath(QStringLiteral("argb.png")),
        m_dir.filePath(QStringLiteral("picture.bmp")) };
    for (const QString &name : names)
        m_window->openFile(name);
    auto activeName = [this] { return m_window->activeWindow()->canvas()->fileName(); };
    QCOMPARE(activeName(), names.at(2));

    // The key goes to the main window itself and not to a canvas, so switching does not depend on
    // a canvas receiving it.
    QTest::keyClick(m_window.get(), Qt::Key_PageUp);
    QCOMPARE(activeName(), names.at(1));
    QTest::keyClick(m_window.get(), Qt::Key_PageUp);
    QCOMPARE(activeName(), names.at(0));
    QTest::keyClick(m_window.get(), Qt::Key_PageDown);
    QCOMPARE(activeName(), names.at(1));

    // The window list names every document in creation order and checks the active one.
    auto *files = m_window->findChild<QMenu *>(QStringLiteral("menuFiles"));
    QVERIFY(files);
    QStringList texts;
    QStringList checked;
    for (QAction *entry : files->actions()) {
        texts.append(entry->text());
        if (entry->isChecked())
            checked.append(entry->text());
    }
    QCOMPARE(texts, names);
    QCOMPARE(checked, QStringList { names.at(1) });
    // The entries were just shown to be in the order of `names`, so entry 2 is picture.bmp.
    // Document 1 is active at this point, which means the trigger really has to switch.
    files->actions().at(2)->trigger();
    QCOMPARE(activeName(), names.at(2));
}

void TestActionStates::toolChecksFollowActiveDocument()
{
    QVERIFY(showWindow());
    const QString rgb = m_dir.filePath(QStringLiteral("rgb.png"));
    const QString argb = m_dir.filePath(QStringLiteral("argb.png"));
    m_window->openFile(rgb);
    m_window->openFile(argb);
    // In opening order: window 0 holds rgb.png and window 1 holds argb.png, which is active as the
    // last one opened.
    QList<QtMdiWindow *> windows = documents();
    QCOMPARE(windows.size(), 2);

    const QList<QAction *> toolActions = m_window->findChild<QMenu *>(QStringLiteral("menuTool"))->actions();
    // Makes sure that checkedTools() has something to look at. With an empty menu, the comparisons
    // with an empty list below would pass without testing anything.
    QCOMPARE(toolActions.size(), 13);
    auto checkedTools = [&] {
        QStringList names;
        for (QAction *tool : toolActions)
            if (tool->isChecked())
                names.append(tool->objectName());
        return names;
    };
    QCOMPARE(checkedTools(), QStringList());

    action(QStringLiteral("actionTool8"))->trigger();
    QCOMPARE(windows.at(1)->canvas()->toolMediator()->toolId(), int(QtToolMediator::Rectangle));
    // A tool belongs to one canvas, so choosing it in the active document must leave the other one
    // without a tool.
    QCOMPARE(windows.at(0)->canvas()->toolMediator()->toolId(), int(QtToolMediator::NoTool));
    QCOMPARE(checkedTools(), QStringList { QStringLiteral("actionTool8") });

    // The other document has no tool: nothing checked.
    m_window->mdiArea()->setActiveSubWindow(windows.at(0));
    QCOMPARE(checkedTools(), QStringList());
    action(QStringLiteral("actionTool11"))->trigger();
    QCOMPARE(windows.at(0)->canvas()->toolMediator()->toolId(), int(QtToolMediator::SelectPolygon));
    QCOMPARE(checkedTools(), QStringList { QStringLiteral("actionTool11") });
    // Opaque image: an alpha channel can be added, RGBA not inverted.
    QVERIFY(action(QStringLiteral("actionTransform3"))->isEnabled());
    QVERIFY(!action(QStringLiteral("actionTransform5"))->isEnabled());

    // Coming back has to restore the check mark as well as the tool itself. This image has an
    // alpha channel, so the two transform actions swap their states compared with the opaque one.
    m_window->mdiArea()->setActiveSubWindow(windows.at(1));
    QCOMPARE(checkedTools(), QStringList { QStringLiteral("actionTool8") });
    QCOMPARE(windows.at(1)->canvas()->toolMediator()->toolId(), int(QtToolMediator::Rectangle));
    QVERIFY(!action(QStringLiteral("actionTransform3"))->isEnabled());
    QVERIFY(action(QStringLiteral("actionTransform5"))->isEnabled());

    // One more switch shows that the first document kept its own tool while the other was active.
    m_window->mdiArea()->setActiveSubWindow(windows.at(0));
    QCOMPARE(checkedTools(), QStringList { QStringLiteral("actionTool11") });
}

void TestActionStates::noToolStaysCheckedWithoutDocuments_data()
{
    QTest::addColumn<QString>("closing");
    QTest::addColumn<int>("documents");
    // The two rows reach an empty window in different ways: several documents closed by one
    // action, and a single document closed as the active one.
    QTest::newRow("Close all") << QStringLiteral("actionCloseAll") << 2;
    QTest::newRow("Close active, the last one") << QStringLiteral("actionCloseActive") << 1;
}

// Once the last document has gone, no tool is in use: neither its action nor its tool bar button stays checked.
void TestActionStates::noToolStaysCheckedWithoutDocuments()
{
    QFETCH(QString, closing);
    QFETCH(int, documents);
    QVERIFY(showWindow());
    m_window->openFile(m_dir.filePath(QStringLiteral("rgb.png")));
    if (documents > 1)
        m_window->openFile(m_dir.filePath(QStringLiteral("argb.png")));
    // `this->` is needed because the fetched variable `documents` hides the fixture's function of
    // that name.
    QCOMPARE(this->documents().size(), documents);
    QAction *rectangle = action(QStringLiteral("actionTool8"));
    rectangle->trigger();
    QVERIFY(rectangle->isChecked());
    auto *bar = m_window->findChild<QToolBar *>(QStringLiteral("Tool"));
    QVERIFY(bar);
    // The tool bar makes its own button for the action, and the button keeps a checked state of
    // its own, so it is looked up here and tested next to the action.
    auto *button = qobject_cast<QToolButton *>(bar->widgetForAction(rectangle));
    QVERIFY(button);
    QVERIFY(button->isChecked());

    action(closing)->trigger();
    // Document windows may go away after trigger() has returned, so the check repeats until the
    // list is empty.
    QTRY_VERIFY(this->documents().isEmpty());
    QStringList checked;
    for (QAction *tool : m_window->findChild<QMenu *>(QStringLiteral("menuTool"))->actions())
        if (tool->isChecked())
            checked.append(tool->objectName());
    QCOMPARE(checked, QStringList());
    QVERIFY(!button->isChecked());

    // The next document starts without a tool, as the actions say.
    m_window->openFile(m_dir.filePath(QStringLiteral("picture.bmp")));
    QVERIFY(m_window->activeCanvas());
    QCOMPARE(m_window->activeCanvas()->toolMediator()->toolId(), int(QtToolMediator::NoTool));
    // Opening a document must not bring back the tool that was active before the last one closed.
    QVERIFY(!rectangle->isChecked());
}

void TestActionStates::strokeEndsWhenItsDocumentIsLeft_data()
{
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QString>("how");
    // Three tools with two interruptions each make six rows, named after both, such as
    // "actionTool5, popup menu".
    for (const char *tool : { "actionTool5", "actionTool6", "actionTool2" }) {
        QTest::addRow("%s, Page Down", tool) << QString::fromLatin1(tool) << QStringLiteral("page down");
        QTest::addRow("%s, popup menu", tool) << QString::fromLatin1(tool) << QStringLiteral("popup");
    }
}

// Switching documents (or a menu taking the mouse) in the middle of a stroke ends the stroke where it was:
// the moves that still reach the first canvas draw nothing more.
void TestActionStates::strokeEndsWhenItsDocumentIsLeft()
{
    QFETCH(QString, tool);
    QFETCH(QString, how);
    QVERIFY(showWindow());
    // On a plain white image any drawn pixel can be told by its colour, and the points probed
    // below need no reference picture.
    QImage white(200, 150, QImage::Format_ARGB32);
    white.fill(Qt::white);
    m_window->openImage(white);
    m_window->openImage(white);
    // The image opened last is active, so this steps back to the first. That leaves a second
    // document for Page Down to move to in the middle of the stroke.
    m_window->mdiArea()->activatePreviousSubWindow();
    QtWidgetImage *first = m_window->activeCanvas();
    QtWidgetImage *second = documents().at(1)->canvas();
    QVERIFY(first && first != second);
    m_window->qtPen()->setWidth(3);
    action(tool)->trigger();
    first->setFocus();
    QTRY_VERIFY(first->hasFocus());

    // Delivers the event straight to the first canvas, whichever document is active and wherever
    // the real mouse is. This is how the test can go on sending moves after the switch.
    auto send = [first](QEvent::Type type, const QPoint &at, Qt::MouseButtons buttons) {
        QMouseEvent event(type, at, Qt::LeftButton, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(first, &event);
    };
    // The stroke starts at (10, 10) and reaches (30, 20) before it is interrupted; what it has
    // drawn by then has to remain.
    send(QEvent::MouseButtonPress, QPoint(10, 10), Qt::LeftButton);
    send(QEvent::MouseMove, QPoint(30, 20), Qt::LeftButton);
    QMenu popup;
    if (how == QLatin1String("page down")) {
        // Sent while the button is still down, so the document changes before any release has
        // reached the first canvas.
        QTest::keyClick(first, Qt::Key_PageDown);
        QCOMPARE(m_window->activeCanvas(), second);
    } else {
        popup.addAction(QStringLiteral("entry"));
        popup.popup(first->mapToGlobal(QPoint(40, 40)));
        QVERIFY(QTest::qWaitForWindowExposed(&popup));
    }
    // Just the switch of documents is expected to take the focus away. For the popup, waiting
    // until it is exposed has already made sure that it is there.
    if (how == QLatin1String("page down"))
        QTRY_VERIFY(!first->hasFocus());
    QCoreApplication::processEvents();
    // The implicit grab keeps sending the mouse to the first canvas.
    send(QEvent::MouseMove, QPoint(190, 140), Qt::LeftButton);
    // The release comes at the far point too, so a stroke that was still running would now end
    // with a long line to (190, 140).
    send(QEvent::MouseButtonRelease, QPoint(190, 140), Qt::NoButton);
    popup.close();

    // The image list starts with the opened image, so 2 means that the stroke was stored exactly
    // once: ending it early kept it, and the late release added no further step.
    QCOMPARE(first->imageList()->count(), 2);
    const QImage drawn = *first->currentImage();
    // (20, 15) is the middle of the line from (10, 10) to (30, 20), the part drawn before the
    // interruption.
    QVERIFY(drawn.pixelColor(20, 15) != QColor(Qt::white));
    // These points lie on the line from (30, 20) to (190, 140), which rises 3 for every 4 across:
    // at x = 110 it has reached y = 20 + 60 = 80. A stroke that went on would have coloured them.
    for (const QPoint &along : { QPoint(110, 80), QPoint(150, 110), QPoint(189, 139) })
        QCOMPARE(drawn.pixelColor(along), QColor(Qt::white));
    // The document switched to must not receive any part of the stroke; it still has just the
    // image it was opened with.
    QCOMPARE(second->imageList()->count(), 1);
}

void TestActionStates::alphaDependentActions_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QImage::Format>("format");
    QTest::addColumn<bool>("addAlpha");
    QTest::addColumn<bool>("invertRgba");
    QTest::addColumn<bool>("rgbToBgr");

    // In these rows an alpha channel can be added exactly where RGBA cannot be inverted, since one
    // needs an image without alpha and the other an image with it.
    QTest::newRow("RGB32") << QStringLiteral("rgb.png") << QImage::Format_RGB32 << true << false << true;
    QTest::newRow("ARGB32") << QStringLiteral("argb.png") << QImage::Format_ARGB32 << false << true << true;
    // The one row in which swapping red and blue is not offered; the pixels of an indexed image
    // are numbers into a colour table, not channels.
    QTest::newRow("Indexed8") << QStringLiteral("indexed.png") << QImage::Format_Indexed8 << true << false << false;
    // A JPEG is loaded as RGB32 and so has to give the same three states as the first row.
    QTest::newRow("JPEG") << QStringLiteral("photo.jpg") << QImage::Format_RGB32 << true << false << true;
}

void TestActionStates::alphaDependentActions()
{
    QFETCH(QString, name);
    QFETCH(QImage::Format, format);
    QFETCH(bool, addAlpha);
    QFETCH(bool, invertRgba);
    QFETCH(bool, rgbToBgr);

    QVERIFY(showWindow());
    m_window->openFile(m_dir.filePath(name));
    QVERIFY(m_window->activeCanvas());
    // The expected states belong to a format, not to a file name. If the file were loaded in
    // another format, the test stops here and does not blame the actions.
    QCOMPARE(m_window->activeCanvas()->currentImage()->format(), format);
    // Number 3 adds an alpha channel, 5 inverts RGBA and 6 swaps RGB to BGR, as the columns
    // fetched above say.
    QCOMPARE(action(QStringLiteral("actionTransform3"))->isEnabled(), addAlpha);
    QCOMPARE(action(QStringLiteral("actionTransform5"))->isEnabled(), invertRgba);
    QCOMPARE(action(QStringLiteral("actionTransform6"))->isEnabled(), rgbToBgr);
}

// The test class is declared in a .cpp with Q_OBJECT, so its moc output has to be included below,
// after the class is known.
QUILLMARK_MAINWINDOW_TEST_MAIN(TestActionStates)

#include "tst_actionstates.moc"
