// The Edit menu's selection commands as the user reaches them: by their keys on the active document.

#include "ImageCompare.h"
#include "ImageFixtures.h"
#include "MainWindowFixture.h"
#include "QtApplication.h"
#include "QtImageList.h"
#include "QtMdiArea.h"
#include "QtMdiWindow.h"
#include "QtToolMediator.h"
#include "QtToolSelectBox.h"
#include "QtWidgetImage.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardPaths>
#include <QtTest>

// Sends key and mouse events to a main window and checks what they leave behind: which actions are
// enabled, the selected region, the pixels, the clipboard and the undo history. The tests show the
// window first, since the keys need a focused canvas, and those that need a document then open a
// generated photo through openFocused(). Selections are read through selectTool(), which looks at
// whichever document is active at that moment. The steps inside a test build on each other, while
// the clipboard is shared by all tests and is emptied between them.
class TestEditActions : public MainWindowFixture {
    Q_OBJECT

private slots:
    void cleanup();
    void enabledStatesFollowTheSelection();
    void commandsByTheirKeys_data();
    void commandsByTheirKeys();
    void pasteIntoFloatsOverTheVisiblePart_data();
    void pasteIntoFloatsOverTheVisiblePart();
    void pasteIntoWithoutDocumentPastesAsNew();

private:
    QtWidgetImage *openFocused(const QImage &image);
    // Needs an open document, as the active canvas is used unchecked. The tool is looked up on
    // each call, so a pointer kept from before a document switch still belongs to the old
    // document.
    QtToolSelect *selectTool() const { return m_window->activeCanvas()->toolMediator()->selectTool(); }
    QStringList enabledCommands() const;
};

// Qt Test runs this after each test function and each data row, also after a failure. It takes the
// place of the fixture's slot of the same name, so that one has to be called here.
void TestEditActions::cleanup()
{
    MainWindowFixture::cleanup();
    // The clipboard outlives the window: an image left by a cut or paste would still be there for
    // the next row.
    QGuiApplication::clipboard()->clear();
}

// Returns null when no canvas became active or the focus did not arrive within two seconds.
// Callers check the result, because QVERIFY returns without a value and cannot be used in this
// function.
QtWidgetImage *TestEditActions::openFocused(const QImage &image)
{
    m_window->openImage(image);
    QtWidgetImage *canvas = m_window->activeCanvas();
    if (!canvas)
        return nullptr;
    canvas->setFocus();
    // The keys go to the focused canvas; without the focus they would reach nothing.
    return QTest::qWaitFor([canvas] { return canvas->hasFocus(); }, 2000) ? canvas : nullptr;
}

// The names come back in the order of the list below, so an expected list must use that order too.
QStringList TestEditActions::enabledCommands() const
{
    QStringList enabled;
    for (const char *name :
        { "actionCut", "actionSelectAll", "actionDeselect", "actionCropToSelection", "actionPasteInto" })
        if (action(QLatin1String(name))->isEnabled())
            enabled.append(QLatin1String(name));
    return enabled;
}

void TestEditActions::enabledStatesFollowTheSelection()
{
    QVERIFY(showWindow());
    // Comparing the whole list also proves that the other four commands are disabled while no
    // document is open.
    QCOMPARE(enabledCommands(), QStringList { QStringLiteral("actionPasteInto") });
    const QStringList withoutSelection { QStringLiteral("actionSelectAll"), QStringLiteral("actionPasteInto") };
    const QStringList withSelection { QStringLiteral("actionCut"), QStringLiteral("actionSelectAll"),
        QStringLiteral("actionDeselect"), QStringLiteral("actionCropToSelection"), QStringLiteral("actionPasteInto") };

    const QImage photo = ImageFixtures::photo(60, 40);
    QtWidgetImage *first = openFocused(photo);
    QVERIFY(first);
    QCOMPARE(enabledCommands(), withoutSelection);

    QTest::keyClick(first, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(first->toolMediator()->toolId(), int(QtToolMediator::SelectRectangle));
    QVERIFY(action(QStringLiteral("actionTool10"))->isChecked());
    QVERIFY(selectTool()->isSelectMode());
    // Select all covers the whole image, here 60 × 40 from the origin.
    QCOMPARE(selectTool()->region(), QRegion(photo.rect()));
    QCOMPARE(enabledCommands(), withSelection);

    // Another document has its own tool, and no selection.
    QtWidgetImage *second = openFocused(photo);
    QVERIFY(second && second != first);
    QCOMPARE(enabledCommands(), withoutSelection);
    m_window->mdiArea()->activatePreviousSubWindow();
    QCOMPARE(m_window->activeCanvas(), first);
    QCOMPARE(enabledCommands(), withSelection);

    // A right click drops the tool, and the selection with it.
    QTest::mouseClick(first, Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
    QCOMPARE(enabledCommands(), withoutSelection);
    // Selecting and dropping the selection are not undo steps: the history still holds just the
    // opened image.
    QCOMPARE(first->imageList()->count(), 1);
}

// The row names are data too: the test compares the new state's history label with the current
// row's name, so renaming a row changes what is expected.
void TestEditActions::commandsByTheirKeys_data()
{
    QTest::addColumn<QKeySequence>("keys");
    QTest::addColumn<QString>("effect");
    QTest::newRow("Cut") << QKeySequence(Qt::CTRL | Qt::Key_X) << QStringLiteral("cleared");
    QTest::newRow("Crop to selection") << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_X) << QStringLiteral("cropped");
    QTest::newRow("Deselect") << QKeySequence(Qt::Key_Escape) << QStringLiteral("unchanged");
}

// Each command on a rectangle inside an opaque photo: its pixels, its one undo step (none for Deselect), and
// undo bringing back every bit. The selection goes with Deselect and Crop, and stays after Cut.
void TestEditActions::commandsByTheirKeys()
{
    QFETCH(QKeySequence, keys);
    QFETCH(QString, effect);
    QVERIFY(showWindow());
    const QImage photo = ImageFixtures::photo(80, 50);
    QtWidgetImage *canvas = openFocused(photo);
    QVERIFY(canvas);
    // Select all comes first to bring up the rectangle tool; its selection is then narrowed to the
    // rectangle below.
    QTest::keyClick(canvas, Qt::Key_A, Qt::ControlModifier);
    const QRect rect(12, 7, 30, 20);
    auto *tool = qobject_cast<QtToolSelectBox *>(selectTool());
    QVERIFY(tool);
    tool->select(QRectF(rect));

    QTest::keySequence(canvas, keys);
    QImage expected = photo;
    if (effect == QLatin1String("cleared")) {
        // QRect's right and bottom are inclusive, hence <=: x runs from 12 to 12 + 30 - 1 = 41, y
        // from 7 to 7 + 20 - 1 = 26.
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            for (int x = rect.left(); x <= rect.right(); ++x)
                expected.setPixel(x, y, qRgb(0, 0, 0));
        QCOMPARE_IMAGES(QGuiApplication::clipboard()->image(), photo.copy(rect));
    } else if (effect == QLatin1String("cropped")) {
        expected = photo.copy(rect);
    }
    QCOMPARE_IMAGE_BITS(QImage(*canvas->currentImage()), expected);
    // State 0 is the opened photo, and a command that changes pixels adds state 1.
    QCOMPARE(canvas->imageList()->count(), effect == QLatin1String("unchanged") ? 1 : 2);
    // The history names the state after the command, not after the selection tool that made it.
    if (effect != QLatin1String("unchanged"))
        QCOMPARE(canvas->imageList()->label(1), QString::fromLatin1(QTest::currentDataTag()));
    const bool kept = effect == QLatin1String("cleared");
    QCOMPARE(action(QStringLiteral("actionCut"))->isEnabled(), kept);
    QCOMPARE(action(QStringLiteral("actionDeselect"))->isEnabled(), kept);
    // Deselect recorded no step, so there is nothing to undo.
    if (effect == QLatin1String("unchanged"))
        return;
    QTest::keyClick(canvas, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE_IMAGE_BITS(QImage(*canvas->currentImage()), photo);
}

void TestEditActions::pasteIntoFloatsOverTheVisiblePart_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("stamped");
    QTest::newRow("Enter stamps") << int(Qt::Key_Return) << true;
    QTest::newRow("Esc stamps") << int(Qt::Key_Escape) << true;
    QTest::newRow("Delete throws it away") << int(Qt::Key_Delete) << false;
}

// A photo larger than the window, scrolled: the clipboard's image floats at the top-left of what shows, in
// move mode with the rectangle selection tool, as a selection dropped from another document would.
void TestEditActions::pasteIntoFloatsOverTheVisiblePart()
{
    QFETCH(int, key);
    QFETCH(bool, stamped);
    QVERIFY(showWindow());
    const QImage photo = ImageFixtures::photo(3000, 2400);
    QtWidgetImage *canvas = openFocused(photo);
    QVERIFY(canvas);
    // At zoom 1 a canvas position is also an image position, which lets origin serve below both
    // for the region and for reading pixels.
    canvas->zoomReset();
    auto *area = m_window->activeWindow()->findChild<QScrollArea *>();
    QVERIFY(area);
    // A scroll bar clamps its value to its maximum, so setting 400 and 300 before the layout has
    // settled could stop short.
    QTRY_VERIFY(area->horizontalScrollBar()->maximum() > 400 && area->verticalScrollBar()->maximum() > 300);
    area->horizontalScrollBar()->setValue(400);
    area->verticalScrollBar()->setValue(300);
    QCoreApplication::processEvents();
    // The canvas's parent is the scroll area's viewport. Scrolled by 400 and 300, the canvas lies
    // at (-400, -300) in it, so the viewport's corner maps to (400, 300).
    const QPoint origin = canvas->mapFromParent(QPoint(0, 0));
    QCOMPARE(origin, QPoint(400, 300));

    QImage pasted(40, 30, QImage::Format_ARGB32);
    pasted.fill(QColor(240, 20, 30));
    QGuiApplication::clipboard()->setImage(pasted);
    QTest::keyClick(canvas, Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(documents().size(), 1);
    QCOMPARE(canvas->toolMediator()->toolId(), int(QtToolMediator::SelectRectangle));
    QVERIFY(action(QStringLiteral("actionTool10"))->isChecked());
    QtToolSelect *tool = selectTool();
    // Out of select mode and with a floating image, the tool carries pixels that are not yet part
    // of the document.
    QVERIFY(tool && !tool->isSelectMode() && tool->floatingImage());
    QCOMPARE(tool->region(), QRegion(QRect(origin, pasted.size())));
    QVERIFY(action(QStringLiteral("actionDeselect"))->isEnabled());
    // Floating is not an undo step; the history grows only once the image is stamped.
    QCOMPARE(canvas->imageList()->count(), 1);

    QTest::keyClick(canvas, Qt::Key(key));
    QCOMPARE(canvas->imageList()->count(), stamped ? 2 : 1);
    const QImage now = *canvas->currentImage();
    // The offset (20, 15) is the middle of the 40 × 30 paste, image pixel (420, 315): red if
    // stamped, otherwise the photo's own.
    QCOMPARE(now.pixel(origin + QPoint(20, 15)), stamped ? qRgb(240, 20, 30) : photo.pixel(origin + QPoint(20, 15)));
    // An offset of 60 lies beyond the paste's width of 40, so pixel (460, 315) keeps the photo's
    // colour either way.
    QCOMPARE(now.pixel(origin + QPoint(60, 15)), photo.pixel(origin + QPoint(60, 15)));
    if (key == Qt::Key_Escape || key == Qt::Key_Delete)
        QVERIFY(!action(QStringLiteral("actionDeselect"))->isEnabled());
}

void TestEditActions::pasteIntoWithoutDocumentPastesAsNew()
{
    QVERIFY(showWindow());
    const QImage pasted = patternImage(QImage::Format_ARGB32, 0x336699);
    QGuiApplication::clipboard()->setImage(pasted);
    QVERIFY(action(QStringLiteral("actionPasteInto"))->isEnabled());
    // Without a document there is no canvas to take the keys, so they go to the main window.
    QTest::keyClick(m_window.get(), Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(documents().size(), 1);
    QVERIFY(m_window->activeCanvas()->fileName().startsWith(QStringLiteral("Unknown ")));
    QCOMPARE_IMAGES(QImage(*m_window->activeCanvas()->currentImage()), pasted);
    // The image is the new document's content, not a floating selection, so no tool is active.
    QCOMPARE(m_window->activeCanvas()->toolMediator()->toolId(), int(QtToolMediator::NoTool));
}

QUILLMARK_MAINWINDOW_TEST_MAIN(TestEditActions)

#include "tst_editactions.moc"
