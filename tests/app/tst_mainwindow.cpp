/*
 * Drives the real main window through its actions, keys, dialogs, clipboard and drops, and checks
 * documents, captions, settings and files on disk. The test object owns one window at a time and
 * one temporary folder whose sample images serve the whole run. Since commands run modal dialogs
 * that block the test, the answers are queued first and a timer gives them from inside the
 * dialog's own event loop. The settings file and the application's colour values outlive a window,
 * so they are put back around each test. Destroying a window that was shown is what saves the
 * settings, so the order of reset, file access and new window matters throughout.
 */
#include "AddressSpaceLimit.h"
#include "ByteSize.h"
#include "FilePermissionsEnforced.h"
#include "MainWindow.h"
#include "QtApplication.h"
#include "QtDialogNew.h"
#include "QtDialogProperties.h"
#include "QtImageList.h"
#include "QtMdiArea.h"
#include "QtMdiWindow.h"
#include "QtPen.h"
#include "QtPrintPreviewDialog.h"
#include "QtScrollArea.h"
#include "QtStatusBar.h"
#include "QtToolMediator.h"
#include "QtWidgetImage.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QFileDialog>
#include <QImageReader>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPrinter>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QWindow>
#include <QtTest>
#include <functional>
#include <memory>
#include <optional>

namespace {

// Answers, in order, the modal dialogs that a command runs, from a timer that fires inside their event loops.
// A modal left without an answer, or one that an answer does not fit, is noted as unexpected and closed, so a
// wrong prompt fails the test instead of hanging it. Only one may live at a time.
class ModalAnswers : public QObject {
public:
    /// Returns false when the modal is not the kind of dialog the answer is for.
    using Answer = std::function<bool(QWidget *)>;

    // Queue the answers before triggering the command: the command does not return until its
    // modals are closed. With an empty list the object acts as a guard, where any modal that shows
    // up lands in `unexpected` and is closed.
    ModalAnswers(std::initializer_list<Answer> answers = {})
        : m_answers(answers)
    {
        // The connection uses member function pointers, so the class needs no Q_OBJECT. The timer
        // keeps firing while a dialog's exec() runs its nested event loop, which is the one place
        // where code can still act on the dialog.
        connect(&m_timer, &QTimer::timeout, this, &ModalAnswers::poll);
        m_timer.start(10);
    }

    // An answer counts as used once it was tried, even if it returned false. Tests that must know
    // the right dialog came up also compare `unexpected` or `seen`.
    bool allUsed() const { return m_answers.isEmpty(); }

    /// For each answered modal: a message box's text, or the dialog's class name.
    QStringList seen;
    // The same description as in `seen`, for modals that came with no answer left or that their
    // answer refused. A modal goes into one of the two lists, not both.
    QStringList unexpected;

private:
    // Message boxes are told apart by their text, since they share one class. Other modals give
    // their class name, so a file dialog followed by an error box is seen as two entries, with the
    // box's text at index 1.
    static QString describe(QWidget *modal)
    {
        if (auto *box = qobject_cast<QMessageBox *>(modal))
            return box->text();
        return QString::fromLatin1(modal->metaObject()->className());
    }

    // Runs every 10 ms and handles a modal once, when it first becomes visible. Example: with the
    // answers Yes and Ok, the first tick that finds the question clicks Yes, later ticks skip that
    // box, and the first tick that finds the error box clicks Ok.
    void poll()
    {
        QWidget *modal = QApplication::activeModalWidget();
        // A closed dialog can still be the active modal at the next tick, so the one handled last
        // is skipped; otherwise the next answer would be spent on it.
        if (!modal || !modal->isVisible() || modal == m_last)
            return;
        m_last = modal;
        // The text is taken before the answer runs, because the answer usually closes the modal.
        const QString text = describe(modal);
        // The answer leaves the queue before it is called, so one that does not fit is spent as
        // well and the next modal gets the next answer. With an empty queue the call is skipped
        // and the modal counts as unexpected.
        if (!m_answers.isEmpty() && m_answers.takeFirst()(modal)) {
            seen.append(text);
            return;
        }
        unexpected.append(text);
        // reject() ends a dialog's exec() with the cancel result, so the command under test
        // returns and the test can go on to report the mismatch.
        if (auto *dialog = qobject_cast<QDialog *>(modal))
            dialog->reject();
        else
            modal->close();
    }

    QTimer m_timer;
    QList<Answer> m_answers;
    // A QPointer turns null when the dialog is destroyed, so a later dialog created at the same
    // address is not mistaken for the one already handled.
    QPointer<QWidget> m_last;
};

// Clicks the given standard button as a user would. A modal that is no message box, or a box
// without that button, is refused, which makes poll() note it as unexpected and close it.
ModalAnswers::Answer press(QMessageBox::StandardButton button)
{
    return [button](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        if (!box || !box->button(button))
            return false;
        box->button(button)->click();
        return true;
    };
}

/// Types `fileName` into a file dialog and accepts it; `filters` receives the offered and the selected filter.
ModalAnswers::Answer chooseFile(const QString &fileName, QStringList *filters = nullptr)
{
    // `filters` is kept as a plain pointer and written when the dialog runs, so the list must
    // outlive the ModalAnswers that holds this answer.
    return [fileName, filters](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        if (!dialog)
            return false;
        // The selected filter is appended behind the offered ones. Three offered filters therefore
        // give four entries, the last one repeating whichever was selected when the dialog opened.
        if (filters)
            *filters = dialog->nameFilters() << dialog->selectedNameFilter();
        dialog->selectFile(fileName);
        // Through QDialog: the file dialog's own accept, which checks the name as a click on Save would.
        static_cast<QDialog *>(dialog)->accept();
        return true;
    };
}

// Dismisses a dialog of the named class or of a class derived from it. The name is held as a
// pointer and not copied, so pass a string literal or something else that lives as long as the
// answer.
ModalAnswers::Answer rejectDialog(const char *className)
{
    return [className](QWidget *modal) {
        auto *dialog = qobject_cast<QDialog *>(modal);
        if (!dialog || !dialog->inherits(className))
            return false;
        dialog->reject();
        return true;
    };
}

// Makes a 40 x 30 image whose pixels depend on position and seed, so swapped, shifted or stale
// contents show up in a comparison. With seed 0x102030 the pixel at (2, 3) is red 16 + 14 = 30,
// green 32 + 15 = 47 and blue 48 + 6 = 54. Calling it again with the same arguments gives the same
// image, so tests rebuild the expected picture instead of keeping it.
QImage patternImage(QImage::Format format, QRgb seed)
{
    QImage image(40, 30, QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y,
                qRgba(int((qRed(seed) + 7 * x) % 256), int((qGreen(seed) + 5 * y) % 256),
                    int((qBlue(seed) + x * y) % 256), 255));
    // One fully transparent pixel makes the alpha channel carry real information; the other pixels
    // have alpha 255.
    if (format == QImage::Format_ARGB32)
        image.setPixel(1, 1, qRgba(10, 20, 30, 0));
    return image.convertToFormat(format);
}

// A file that cannot be opened and an empty file both give an empty array. Where the difference
// matters, check existence or size separately.
QByteArray readAll(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The application object is created once in main and shared by the tests, so values read from one
// test's settings would reach the next. The values here differ from those the tests store, which
// lets a test see whether a value really came from the file.
void resetApplicationValues()
{
    QtApplication *app = QtApplication::instance();
    app->selectColor1 = Qt::black;
    app->selectColor2 = Qt::blue;
    app->transparentColor1 = Qt::gray;
    app->transparentColor2 = Qt::darkGray;
    app->transparentDimension = 2;
}

/// Counts the show events a widget receives.
class ShowCounter : public QObject {
public:
    // The counter is its own event filter and starts with the constructor, so create it just
    // before the step whose show events matter.
    explicit ShowCounter(QWidget *widget) { widget->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Show)
            ++count;
        // Returning false lets the event go on to the widget; the counter watches and does not
        // change behaviour.
        return false;
    }
};

} // namespace

// Qt Test runs the private slots in the order they are declared. initTestCase runs once, init and
// cleanup run around each test and around each row of a test with a _data function. A failed check
// returns from the function it stands in, so cleanup, not the end of a test, is the place that
// restores shared state.
class TestMainWindow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void firstShowLayout();
    void noSettingsWrittenWithoutShow();
    void openBeforeFirstShow();
    void commandLineOpenLooksLikeDialogOpen();
    void windowTitleHasNoStraySpace();

    void openSameFileTwice();
    void openRelativeAndAbsolutePaths();
    void openUnusualNames_data();
    void openUnusualNames();
    void openFromDialog();
    void newImageFromDialog();

    void enabledStatesFollowDocuments();
    void whatsThisTexts();
    void noShortcutIsBoundTwice_data();
    void noShortcutIsBoundTwice();
    void pageKeysAndFilesMenuSwitchDocuments();
    void toolChecksFollowActiveDocument();
    void strokeEndsWhenItsDocumentIsLeft_data();
    void strokeEndsWhenItsDocumentIsLeft();
    void alphaDependentActions_data();
    void alphaDependentActions();

    void recentKeepsEightNewestFirst();
    void clearRecentMenu();
    void settingsRoundTrip();
    void missingKeysReadAsEmpty();
    void cellSizeFromSettingsIsClamped_data();
    void cellSizeFromSettingsIsClamped();
    void savedGeometryIsRestored();
    void readOnlySettingsAreRead();

    void titleShowsModifiedMark();
    void statusBarFollowsDocument();
    void fileSizeFollowsSaves();
    void scrollAreaIgnoresKeysAndZoomsOnWheel();
    void zoomKeysAndFitToWindow_data();
    void zoomKeysAndFitToWindow();
    void tabsCloseTheirDocuments();

    void closeUntitledAsksEvenUntouched();
    void closeYesSavesInPlace();
    void closeCancelKeepsModified();
    void closeUntitledYesAsksForName();
    void failedSaveKeepsDocument();
    void mainWindowCloseStopsAtCancel();
    void closeAllCancelledKeepsTheStatusBar();
    void saveAsFormatFollowsSuffix();
    void saveAsAddsTheFilterSuffix_data();
    void saveAsAddsTheFilterSuffix();

    void pasteClipboard_data();
    void pasteClipboard();
    void dropOpensInOrder();

    void printPreviewGeometry();
    void propertiesShowActiveFile();

private:
    MainWindow *showWindow();
    QString writeImage(const QString &name, const QImage &image, const char *format = nullptr);
    QList<QtMdiWindow *> documents() const;
    QStringList documentLook() const;
    QStringList documentNames() const;
    QAction *action(const QString &name) const;
    QtMdiWindow *openEdited(const QString &name);

    // Shared by the whole run and removed with the test object. Tests add files here too, so a new
    // test needs file names of its own unless it means to overwrite.
    QTemporaryDir m_dir;
    // The working folder at start. Tests that change into m_dir rely on cleanup to come back here.
    QString m_startFolder;
    // Destroying the window after it has been shown writes the settings file, so resetting this
    // pointer is a step of the tests and not just tidying up.
    std::unique_ptr<MainWindow> m_window;
};

// Writes the samples the tests open by name: one file for each pixel format and file type of
// interest, three files that do not decode, and a folder. Tests must leave them as they are, since
// they are written once for the run.
void TestMainWindow::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_startFolder = QDir::currentPath();
    QVERIFY(!writeImage(QStringLiteral("rgb.png"), patternImage(QImage::Format_RGB32, 0x102030)).isEmpty());
    QVERIFY(!writeImage(QStringLiteral("argb.png"), patternImage(QImage::Format_ARGB32, 0x405060)).isEmpty());
    // Starting from RGB32 leaves the conversion to reduce the colours to a palette. The check
    // below makes sure the PNG also reads back as Indexed8; without that, the "Indexed8" row of
    // alphaDependentActions would test another format.
    const QImage indexed = patternImage(QImage::Format_RGB32, 0).convertToFormat(QImage::Format_Indexed8);
    QVERIFY(!writeImage(QStringLiteral("indexed.png"), indexed).isEmpty());
    QCOMPARE(QImage(m_dir.filePath(QStringLiteral("indexed.png"))).format(), QImage::Format_Indexed8);
    QVERIFY(!writeImage(QStringLiteral("photo.jpg"), patternImage(QImage::Format_RGB32, 0x708090)).isEmpty());
    QVERIFY(!writeImage(QStringLiteral("picture.bmp"), patternImage(QImage::Format_RGB32, 0xa0b0c0)).isEmpty());

    QFile empty(m_dir.filePath(QStringLiteral("empty.png")));
    QVERIFY(empty.open(QIODevice::WriteOnly));
    empty.close();
    const QByteArray png = readAll(m_dir.filePath(QStringLiteral("rgb.png")));
    QFile truncated(m_dir.filePath(QStringLiteral("truncated.png")));
    QVERIFY(truncated.open(QIODevice::WriteOnly));
    // Half of a valid PNG keeps the signature at its start, so the file is recognised as PNG and
    // fails only later, while decoding. The text file and the empty file fail earlier.
    truncated.write(png.left(png.size() / 2));
    truncated.close();
    QVERIFY(QDir(m_dir.path()).mkdir(QStringLiteral("folder")));
    QFile text(m_dir.filePath(QStringLiteral("notes.txt")));
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write("a shopping list\n");
}

// Starts each test without a settings file, even if an earlier run was broken off before its
// cleanup.
void TestMainWindow::init()
{
    QFile::remove(QtApplication::settingsFileName());
    resetApplicationValues();
}

void TestMainWindow::cleanup()
{
    // The window goes first: its destructor may write the settings file, which is removed two
    // lines further on. In the opposite order the next test would start with this test's settings.
    m_window.reset();
    // Carries out pending deleteLater() calls now, so objects of this test do not die in the
    // middle of the next one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QFile::remove(QtApplication::settingsFileName());
    resetApplicationValues();
    QGuiApplication::clipboard()->clear();
    QDir::setCurrent(m_startFolder);
}

// Gives the window once it is exposed and active, which key presses and focus checks need. It
// returns null after five tries of up to two seconds each, so callers wrap it in QVERIFY. Even
// then m_window holds the window, and cleanup destroys it.
MainWindow *TestMainWindow::showWindow()
{
    // The new window is built before the assignment destroys an old one. A test that restarts the
    // application therefore resets m_window first, so that the old window has saved its settings
    // before the new one exists.
    m_window = std::make_unique<MainWindow>();
    m_window->show();
    if (!QTest::qWaitForWindowExposed(m_window.get()))
        return nullptr;
    // Other tests on the same X server may take the focus in between: ask again before giving up.
    for (int attempt = 0; attempt < 5; ++attempt) {
        m_window->activateWindow();
        if (QTest::qWaitForWindowActive(m_window.get(), 2000))
            return m_window.get();
    }
    return nullptr;
}

// Returns the full path, or an empty string when saving failed. Without `format` QImage goes by
// the suffix; a given format wins over it, which is how openEdited puts PNG data into a file named
// unknown.xyz.
QString TestMainWindow::writeImage(const QString &name, const QImage &image, const char *format)
{
    const QString fileName = m_dir.filePath(name);
    return image.save(fileName, format) ? fileName : QString();
}

// Creation order keeps an index tied to its document: index 0 is the oldest one still open,
// whichever window is active. The stacking order would change with each activation.
QList<QtMdiWindow *> TestMainWindow::documents() const
{
    QList<QtMdiWindow *> list;
    for (QMdiSubWindow *sub : m_window->mdiArea()->subWindowList(QMdiArea::CreationOrder))
        if (auto *window = qobject_cast<QtMdiWindow *>(sub))
            list.append(window);
    return list;
}

QStringList TestMainWindow::documentNames() const
{
    QStringList names;
    for (QtMdiWindow *window : documents())
        names.append(window->canvas()->fileName());
    return names;
}

// Searches by object name through all levels below the main window and gives null when nothing
// matches, so a renamed action has to be renamed in the tests as well.
QAction *TestMainWindow::action(const QString &name) const { return m_window->findChild<QAction *>(name); }

// A fresh copy of rgb.png, opened and changed once.
QtMdiWindow *TestMainWindow::openEdited(const QString &name)
{
    const QString fileName = writeImage(name, patternImage(QImage::Format_RGB32, 0x102030), "PNG");
    if (fileName.isEmpty())
        return nullptr;
    m_window->openFile(fileName);
    QtMdiWindow *window = m_window->activeWindow();
    // A file that did not open would leave an earlier document active, and the push below would
    // then change the wrong one. Comparing the name rules that out.
    if (!window || window->canvas()->fileName() != fileName)
        return nullptr;
    // The document now holds two images, the one read from the file and this one, and counts as
    // modified. Its file still holds the first, so a save can be told by reading the file back.
    window->canvas()->pushImage(patternImage(QImage::Format_RGB32, 0xff0000));
    return window;
}

// ---------------------------------------------------------------- start-up

void TestMainWindow::firstShowLayout()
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
    // Checks the positions after layout too: a break alone would not show that the two bars really
    // stand side by side.
    QVERIFY(tool->geometry().right() < transform->geometry().left());

    // Without saved geometry the window takes three quarters of the screen.
    const QRect available = m_window->screen()->availableGeometry();
    // For example, a free area of 1920 x 1080 gives a window of 1440 x 810.
    QCOMPARE(m_window->size(), available.size() * 3 / 4);

    // No file exists while the window is open, and one does as soon as it is destroyed: saving
    // belongs to the end of the window's life.
    QVERIFY(!QFile::exists(QtApplication::settingsFileName()));
    m_window.reset();
    QVERIFY(QFile::exists(QtApplication::settingsFileName()));
}

// A window that was built but not shown has no layout or geometry worth saving. The test covers
// both starting points, with no settings file and with one that must stay as it is.
void TestMainWindow::noSettingsWrittenWithoutShow()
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
    // Read after the QSettings object has gone out of scope, because its destructor writes the
    // pending value to disk.
    const QByteArray before = readAll(fileName);
    // The value in memory now differs from the 7 in the file, so a window that wrote its settings
    // after all would change the bytes compared below.
    QtApplication::instance()->transparentDimension = 3;
    m_window = std::make_unique<MainWindow>();
    m_window.reset();
    QCOMPARE(readAll(fileName), before);
}

void TestMainWindow::openBeforeFirstShow()
{
    // Built by hand instead of through showWindow(), since the document has to be opened while the
    // window is still hidden.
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
QStringList TestMainWindow::documentLook() const
{
    QWidget *corner = m_window->menuBar()->cornerWidget(Qt::TopRightCorner);
    QWidget *icon = m_window->menuBar()->cornerWidget(Qt::TopLeftCorner);
    return { m_window->windowTitle(), m_window->isWindowModified() ? QStringLiteral("modified") : QString(),
        corner && corner->isVisible() ? QStringLiteral("buttons") : QString(),
        icon && icon->isVisible() ? QStringLiteral("system menu") : QString() };
}

// Opening from the command line (right after the first show, before the event loop runs) gives the same
// window as opening once the editor runs, and a change marks the title.
void TestMainWindow::commandLineOpenLooksLikeDialogOpen()
{
    const QString fileName = m_dir.filePath(QStringLiteral("rgb.png"));
    QVERIFY(showWindow());
    m_window->openFile(fileName);
    // Maximizing is waited for because the corner widgets of the menu bar appear along with it;
    // read too early, the look would lack them.
    QTRY_VERIFY(m_window->activeWindow() && m_window->activeWindow()->isMaximized());
    const QStringList running = documentLook();
    QVERIFY2(running.at(0).startsWith(fileName), qPrintable(running.at(0)));
    QCOMPARE(running.at(2), QStringLiteral("buttons"));
    m_window.reset();

    m_window = std::make_unique<MainWindow>();
    // start() takes the place of show() and openFile() here, and no events are processed between
    // showing and opening. The look has to settle by itself to the one recorded above, so it is
    // compared repeatedly until it matches or time runs out.
    m_window->start({ fileName });
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    QTRY_COMPARE(documentLook(), running);
    m_window->activeCanvas()->pushImage(patternImage(QImage::Format_RGB32, 7));
    QCOMPARE(documentLook().at(1), QStringLiteral("modified"));
}

// The title the desktop shows carries no stray space before the application's name, modified or not.
void TestMainWindow::windowTitleHasNoStraySpace()
{
    QVERIFY(showWindow());
    m_window->openImage(patternImage(QImage::Format_RGB32, 1));
    const QString name = m_window->activeCanvas()->fileName();
    // The native window's title is what the desktop receives, after Qt has replaced the "[*]"
    // placeholder. QWidget::windowTitle() would still contain the placeholder. Expected are
    // "Unknown 1" when unmodified and "Unknown 1*" after a change, if the document's number is 1.
    QTRY_COMPARE(m_window->windowHandle()->title(), name);
    m_window->activeCanvas()->pushImage(patternImage(QImage::Format_RGB32, 2));
    QTRY_COMPARE(m_window->windowHandle()->title(), name + QStringLiteral("*"));
    // The document window itself keeps its title as it was.
    QCOMPARE(m_window->activeWindow()->windowTitle(), name + QStringLiteral(" [*]"));
    action(QStringLiteral("actionUndo"))->trigger();
    QTRY_COMPARE(m_window->windowHandle()->title(), name);
}

// ---------------------------------------------------------------- opening

void TestMainWindow::openSameFileTwice()
{
    QVERIFY(showWindow());
    const QString rgb = m_dir.filePath(QStringLiteral("rgb.png"));
    const QString argb = m_dir.filePath(QStringLiteral("argb.png"));
    m_window->openFile(rgb);
    m_window->openFile(argb);
    QCOMPARE(m_window->activeWindow()->canvas()->fileName(), argb);
    m_window->openFile(rgb);
    QCOMPARE(documentNames(), (QStringList { rgb, argb }));
    // The second call only activates the window that shows the file.
    QCOMPARE(m_window->activeWindow()->canvas()->fileName(), rgb);
    // The list goes by first opening, newest first: rgb then argb gives argb, rgb. Opening rgb
    // again does not move it to the front.
    QCOMPARE(m_window->recentFiles(), (QStringList { argb, rgb }));
    QVERIFY(m_window->activeWindow()->isMaximized());
}

// One file is one document however it is named, and the names kept are those that work from anywhere.
void TestMainWindow::openRelativeAndAbsolutePaths()
{
    QVERIFY(showWindow());
    QVERIFY(QDir::setCurrent(m_dir.path()));
    const QString relative = QStringLiteral("rgb.png");
    // The canonical path is the absolute one with links and ".." resolved. It is computed and not
    // assumed, since the temporary folder may itself lie behind a link.
    const QString absolute = QFileInfo(m_dir.filePath(relative)).canonicalFilePath();
    const QString link = m_dir.filePath(QStringLiteral("link-to-rgb.png"));
    QVERIFY(QFile::link(absolute, link));
    m_window->openFile(relative);
    m_window->openFile(absolute);
    // Four spellings of one file follow one another: relative, absolute, through a subfolder and
    // back, and through a symbolic link. One document and one recent entry must come out of them.
    m_window->openFile(QStringLiteral("./folder/../rgb.png"));
    m_window->openFile(link);
    QCOMPARE(documentNames(), QStringList { absolute });
    QCOMPARE(m_window->recentFiles(), QStringList { absolute });
    QFile::remove(link);

    // A relative name kept from an earlier run is kept as the file it named then.
    m_window.reset();
    {
        QSettings settings(QtApplication::settingsFileName(), QSettings::IniFormat);
        // The reset above has just saved the real list, so the relative name must be written after
        // it. The working folder is still m_dir at this point, which is what the name is resolved
        // against.
        settings.setValue(QStringLiteral("RecentList"), QStringList { QStringLiteral("picture.bmp") });
    }
    QVERIFY(showWindow());
    QCOMPARE(m_window->recentFiles(),
        QStringList { QFileInfo(m_dir.filePath(QStringLiteral("picture.bmp"))).canonicalFilePath() });
}

// `opens` separates names with no file behind them, which leave no trace, from files that exist
// but do not decode, which become documents and recent entries.
void TestMainWindow::openUnusualNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("opens");

    QTest::newRow("missing") << QStringLiteral("missing.png") << false;
    QTest::newRow("empty name") << QString() << false;
    QTest::newRow("folder") << QStringLiteral("folder") << false;
    // Existing files that do not decode still open, as an empty document.
    QTest::newRow("zero bytes") << QStringLiteral("empty.png") << true;
    QTest::newRow("truncated png") << QStringLiteral("truncated.png") << true;
    QTest::newRow("text file") << QStringLiteral("notes.txt") << true;
}

void TestMainWindow::openUnusualNames()
{
    QFETCH(QString, name);
    QFETCH(bool, opens);

    QVERIFY(showWindow());
    const QString fileName = name.isEmpty() ? QString() : m_dir.filePath(name);
    // No answers are queued, so a message box for an unreadable file would be closed and reported
    // at the end of the test.
    ModalAnswers answers;
    m_window->openFile(fileName);
    QCOMPARE(documentNames(), opens ? QStringList { fileName } : QStringList());
    QCOMPARE(m_window->recentFiles(), opens ? QStringList { fileName } : QStringList());
    QCOMPARE(action(QStringLiteral("actionSave"))->isEnabled(), opens);
    // Only a file that opened empty has something to say, in the status bar and not in a box.
    const QString message = m_window->statusBarWidget()->currentMessage();
    QCOMPARE(message.startsWith(QStringLiteral("\"%1\" could not be read: ").arg(fileName)), opens);
    if (opens) {
        // The file is there and untouched, so the window closes without a question.
        QPointer<QtMdiWindow> window = m_window->activeWindow();
        // close() accepts at once but the window is deleted later, so the test waits for the
        // QPointer to turn null.
        QVERIFY(window->close());
        QTRY_VERIFY(!window);
    }
    // ModalAnswers works from a timer, so the event loop gets one more turn before the list of
    // unexpected modals is read.
    QCoreApplication::processEvents();
    QCOMPARE(answers.unexpected, QStringList());
}

void TestMainWindow::openFromDialog()
{
    QVERIFY(showWindow());
    QStringList filters;
    // Starts with a value other than the expected one, so the comparison below can hold only if
    // the dialog really reported its mode.
    QFileDialog::FileMode mode = QFileDialog::AnyFile;
    {
        ModalAnswers answers { [&](QWidget *modal) {
            auto *dialog = qobject_cast<QFileDialog *>(modal);
            auto *edit = modal->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            if (!dialog || !edit)
                return false;
            filters = dialog->nameFilters();
            mode = dialog->fileMode();
            dialog->setDirectory(m_dir.path());
            // The line edit is reached through the object name Qt gives it in its own, non-native
            // dialog. Several files are entered as quoted names separated by spaces.
            edit->setText(QStringLiteral("\"picture.bmp\" \"rgb.png\""));
            // accept() is protected in QFileDialog but public in QDialog. As it is virtual, the
            // call through the base class still runs the file dialog's version.
            static_cast<QDialog *>(dialog)->accept();
            return true;
        } };
        action(QStringLiteral("actionOpen"))->trigger();
        QVERIFY(answers.allUsed());
        QCOMPARE(answers.unexpected, QStringList());
    }
    // The design's filter first, then every format the image plug-ins read, then anything.
    QCOMPARE(filters.size(), 3);
    QCOMPARE(filters.at(0), QStringLiteral("Image files (*.bmp *.png *.jpg *.jpeg)"));
    QVERIFY2(filters.at(1).startsWith(QStringLiteral("All images (")), qPrintable(filters.at(1)));
    // The list of formats is asked from Qt at run time, so the test holds whichever image plug-ins
    // are installed.
    for (const QByteArray &format : QImageReader::supportedImageFormats())
        QVERIFY2(filters.at(1).contains(QStringLiteral("*.") + QString::fromLatin1(format)), format.constData());
    QCOMPARE(filters.at(2), QStringLiteral("All files (*)"));
    QCOMPARE(mode, QFileDialog::ExistingFiles);
    // In the order the dialog gives them.
    const QStringList expected { m_dir.filePath(QStringLiteral("picture.bmp")),
        m_dir.filePath(QStringLiteral("rgb.png")) };
    QCOMPARE(documentNames(), expected);
    // The files open one after the other, so the last one named in the dialog is the newest recent
    // entry.
    QCOMPARE(m_window->recentFiles(), (QStringList { expected.at(1), expected.at(0) }));

    ModalAnswers cancel { rejectDialog("QFileDialog") };
    action(QStringLiteral("actionOpen"))->trigger();
    QVERIFY(cancel.allUsed());
    QCOMPARE(documentNames(), expected);
}

void TestMainWindow::newImageFromDialog()
{
    QVERIFY(showWindow());
    {
        ModalAnswers answers { [](QWidget *modal) {
            auto *dialog = qobject_cast<QtDialogNew *>(modal);
            if (!dialog)
                return false;
            // The spin boxes are taken by position: the first is the width and the second the
            // height, as the 30 x 20 image checked below shows. The lambda's indexes depend on the
            // order in which the dialog creates them.
            const QList<QSpinBox *> boxes = dialog->findChildren<QSpinBox *>();
            boxes.at(0)->setValue(30);
            boxes.at(1)->setValue(20);
            dialog->accept();
            return true;
        } };
        action(QStringLiteral("actionNew"))->trigger();
        QVERIFY(answers.allUsed());
    }
    QCOMPARE(documents().size(), 1);
    QtWidgetImage *canvas = m_window->activeCanvas();
    QVERIFY(canvas->fileName().startsWith(QStringLiteral("Unknown ")));
    QImage transparent(30, 20, QImage::Format_ARGB32);
    transparent.fill(Qt::transparent);
    QCOMPARE(QImage(*canvas->currentImage()), transparent);
    QVERIFY(!m_window->activeWindow()->isWindowModified());
    // A new image has no file, so it is neither modified at first nor listed as recent.
    QVERIFY(m_window->recentFiles().isEmpty());

    {
        ModalAnswers cancel { rejectDialog("QtDialogNew") };
        action(QStringLiteral("actionNew"))->trigger();
        QVERIFY(cancel.allUsed());
        QCOMPARE(documents().size(), 1);
    }

    // Without memory for the pixels nothing opens, and the status bar says so.
    {
        // From the moment the dialog is answered: the dialog itself needs its memory.
        std::optional<AddressSpaceLimit> limit;
        // The limit is declared before the answers because the lambda refers to it and must not
        // outlive it. The image would need 8000 x 8000 x 4 = 256000000 bytes, while the value
        // passed to the limit is 64 MiB, or 67108864 bytes.
        ModalAnswers answers { [&limit](QWidget *modal) {
            auto *dialog = qobject_cast<QtDialogNew *>(modal);
            if (!dialog)
                return false;
            const QList<QSpinBox *> boxes = dialog->findChildren<QSpinBox *>();
            boxes.at(0)->setValue(8000);
            boxes.at(1)->setValue(8000);
            limit.emplace(64u << 20);
            dialog->accept();
            return true;
        } };
        action(QStringLiteral("actionNew"))->trigger();
        // Confirms that the lambda ran and that the limit took effect; without that, the test
        // would say nothing about running out of memory. The limit is then lifted before further
        // checks, which need memory of their own.
        QVERIFY(limit && limit->isActive());
        limit.reset();
        QVERIFY(answers.allUsed());
        QCOMPARE(answers.unexpected, QStringList());
    }
    QCOMPARE(documents().size(), 1);
    QCOMPARE(m_window->statusBarWidget()->currentMessage(),
        QStringLiteral("Not enough memory for a new image of 8000 x 8000 pixels."));
}

// ---------------------------------------------------------------- actions

void TestMainWindow::enabledStatesFollowDocuments()
{
    QVERIFY(showWindow());
    const QStringList documentActions { QStringLiteral("actionSave"), QStringLiteral("actionSaveAs"),
        QStringLiteral("actionPrint"), QStringLiteral("actionPrintPreview"), QStringLiteral("actionProperties"),
        QStringLiteral("actionCopy"), QStringLiteral("actionTabbedView"), QStringLiteral("actionHistogram"),
        QStringLiteral("action3DView") };
    const QStringList documentMenus { QStringLiteral("menuTool"), QStringLiteral("menuTransform"),
        QStringLiteral("menuWindow"), QStringLiteral("menuZoom") };
    const QStringList documentBars { QStringLiteral("Tool"), QStringLiteral("Transform"), QStringLiteral("Window") };
    const QStringList alwaysActions { QStringLiteral("actionNew"), QStringLiteral("actionOpen"),
        QStringLiteral("actionPaste"), QStringLiteral("actionSettings"), QStringLiteral("actionClose"),
        QStringLiteral("actionWhatsThis"), QStringLiteral("actionHints"), QStringLiteral("actionAbout") };
    const QStringList alwaysMenus { QStringLiteral("menuDock"), QStringLiteral("menuToolBar") };
    const QStringList alwaysBars { QStringLiteral("File"), QStringLiteral("Edit"), QStringLiteral("View"),
        QStringLiteral("Help") };

    // Checks the whole set in either state, so the same lists serve before the first document,
    // with one open and after the last has closed. A failing check returns from the lambda alone,
    // but the test is marked as failed all the same. Each name is passed along, so the report says
    // which action, menu or bar was wrong.
    auto verifyStates = [&](bool withDocument) {
        for (const QString &name : documentActions) {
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
    // The recent menu is checked apart from the lists because it follows the recent files and not
    // the open documents.
    QVERIFY(!m_window->recentMenu()->isEnabled());
    QVERIFY(!m_window->recentButton()->isEnabled());

    m_window->openFile(m_dir.filePath(QStringLiteral("rgb.png")));
    verifyStates(true);
    QVERIFY(m_window->recentMenu()->isEnabled());
    QVERIFY(m_window->recentButton()->isEnabled());

    m_window->activeWindow()->canvas()->pushImage(patternImage(QImage::Format_RGB32, 1));
    QVERIFY(action(QStringLiteral("actionUndo"))->isEnabled());
    // Undoing the one change brings the document back to its saved state. That is why closing it
    // below must raise no question, which the empty ModalAnswers checks.
    action(QStringLiteral("actionUndo"))->trigger();
    QVERIFY(action(QStringLiteral("actionRedo"))->isEnabled());

    // Closing the last document takes everything back, Undo and Redo included.
    ModalAnswers answers;
    action(QStringLiteral("actionCloseActive"))->trigger();
    QCOMPARE(answers.unexpected, QStringList());
    QCOMPARE(documents().size(), 0);
    QVERIFY(!m_window->activeWindow());
    verifyStates(false);
}

void TestMainWindow::whatsThisTexts()
{
    QVERIFY(showWindow());
    QCOMPARE(action(QStringLiteral("actionProperties"))->whatsThis(), QStringLiteral("File properties dialog"));
    QCOMPARE(action(QStringLiteral("actionPrintPreview"))->whatsThis(), QStringLiteral("Print image preview"));
    QCOMPARE(action(QStringLiteral("actionPrevious"))->whatsThis(), QStringLiteral("Show previous window"));
    QCOMPARE(action(QStringLiteral("actionTool11"))->whatsThis(), QStringLiteral("Activate tool polygon select"));
    // The texts are What's This help only, not tips of their own.
    QCOMPARE(action(QStringLiteral("actionProperties"))->statusTip(), QString());
    QCOMPARE(m_window->mdiArea()->whatsThis(), QStringLiteral("Image area. Drag & drop your images here"));
}

void TestMainWindow::noShortcutIsBoundTwice_data()
{
    // Both window states are tested because a maximized document shares the menu bar with the main
    // window, while one in a window of its own has its own title bar and menu.
    QTest::addColumn<bool>("maximized");
    QTest::newRow("maximized document") << true;
    QTest::newRow("document in a window") << false;
}

// Every key sequence reachable in the main window with a document open belongs to one action, so that
// Ctrl+W reaches File > Close instead of being an ambiguous overload.
void TestMainWindow::noShortcutIsBoundTwice()
{
    QFETCH(bool, maximized);
    QVERIFY(showWindow());
    m_window->openFile(m_dir.filePath(QStringLiteral("rgb.png")));
    QtMdiWindow *window = m_window->activeWindow();
    QVERIFY(window);
    if (!maximized)
        window->showNormal();
    QCOMPARE(window->isMaximized(), maximized);
    QCoreApplication::processEvents();

    // Maps a key sequence to the actions that carry it, each written as object name, slash and
    // text. Two owners of Ctrl+W would give one entry such as "Ctrl+W: actionClose/Close, /Close".
    // The search includes actions without a name, as these can clash too.
    QMap<QString, QStringList> owners;
    for (QAction *each : m_window->findChildren<QAction *>()) {
        for (const QKeySequence &sequence : each->shortcuts())
            owners[sequence.toString()].append(each->objectName() + QLatin1Char('/') + each->text());
    }
    QStringList clashes;
    for (auto it = owners.constBegin(); it != owners.constEnd(); ++it) {
        if (it.value().size() > 1)
            clashes.append(it.key() + QStringLiteral(": ") + it.value().join(QStringLiteral(", ")));
    }
    // Comparing with an empty list, and not just checking the size, makes Qt Test print a clash
    // when there is one.
    QCOMPARE(clashes, QStringList());

    // Ctrl+W closes the main window (File > Close); the untouched document goes quietly.
    QVERIFY(!owners.value(QKeySequence(QKeySequence::Close).toString()).isEmpty());
    QPointer<QtMdiWindow> document = window;
    ModalAnswers answers;
    // The key goes to the canvas, where a user's focus would be, and has to reach the main
    // window's action from there.
    QTest::keyClick(window->canvas(), Qt::Key_W, Qt::ControlModifier);
    QCOMPARE(answers.unexpected, QStringList());
    QTRY_VERIFY(!document);
    QVERIFY(!m_window->isVisible());
}

void TestMainWindow::pageKeysAndFilesMenuSwitchDocuments()
{
    QVERIFY(showWindow());
    const QStringList names { m_dir.filePath(QStringLiteral("rgb.png")), m_dir.filePath(QStringLiteral("argb.png")),
        m_dir.filePath(QStringLiteral("picture.bmp")) };
    for (const QString &name : names)
        m_window->openFile(name);
    auto activeName = [this] { return m_window->activeWindow()->canvas()->fileName(); };
    QCOMPARE(activeName(), names.at(2));

    // From index 2, Page Up goes to 1 and then to 0, and Page Down returns to 1. The menu check
    // below relies on document 1 being the active one.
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
    // Comparing the whole list shows both that the active document is checked and that no other
    // entry is.
    QCOMPARE(checked, QStringList { names.at(1) });
    files->actions().at(2)->trigger();
    QCOMPARE(activeName(), names.at(2));
}

void TestMainWindow::strokeEndsWhenItsDocumentIsLeft_data()
{
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QString>("how");
    // Three tools with two ways of leaving the document give six rows, named after both so a
    // failure tells them apart.
    for (const char *tool : { "actionTool5", "actionTool6", "actionTool2" }) {
        QTest::addRow("%s, Page Down", tool) << QString::fromLatin1(tool) << QStringLiteral("page down");
        QTest::addRow("%s, popup menu", tool) << QString::fromLatin1(tool) << QStringLiteral("popup");
    }
}

// Switching documents (or a menu taking the mouse) in the middle of a stroke ends the stroke where it was:
// the moves that still reach the first canvas draw nothing more.
void TestMainWindow::strokeEndsWhenItsDocumentIsLeft()
{
    QFETCH(QString, tool);
    QFETCH(QString, how);
    QVERIFY(showWindow());
    QImage white(200, 150, QImage::Format_ARGB32);
    white.fill(Qt::white);
    m_window->openImage(white);
    m_window->openImage(white);
    // Opening the second image made it active. Going back one makes the first the target of the
    // tool and of the stroke, while Page Down can still lead to the second.
    m_window->mdiArea()->activatePreviousSubWindow();
    QtWidgetImage *first = m_window->activeCanvas();
    QtWidgetImage *second = documents().at(1)->canvas();
    QVERIFY(first && first != second);
    m_window->qtPen()->setWidth(3);
    action(tool)->trigger();
    first->setFocus();
    QTRY_VERIFY(first->hasFocus());

    // Sends mouse events straight to the first canvas, whichever window is active or under the
    // pointer. This stands for the mouse grab that lasts from press to release and keeps sending
    // moves to the widget where the button went down.
    auto send = [first](QEvent::Type type, const QPoint &at, Qt::MouseButtons buttons) {
        QMouseEvent event(type, at, Qt::LeftButton, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(first, &event);
    };
    send(QEvent::MouseButtonPress, QPoint(10, 10), Qt::LeftButton);
    send(QEvent::MouseMove, QPoint(30, 20), Qt::LeftButton);
    // Declared outside the branch so that it stays open while the late move and release are sent.
    QMenu popup;
    if (how == QLatin1String("page down")) {
        QTest::keyClick(first, Qt::Key_PageDown);
        QCOMPARE(m_window->activeCanvas(), second);
    } else {
        popup.addAction(QStringLiteral("entry"));
        popup.popup(first->mapToGlobal(QPoint(40, 40)));
        QVERIFY(QTest::qWaitForWindowExposed(&popup));
    }
    // Losing the focus may take some turns of the event loop. The late move has to come after it,
    // since the stroke is meant to end at that point.
    if (how == QLatin1String("page down"))
        QTRY_VERIFY(!first->hasFocus());
    QCoreApplication::processEvents();
    // The implicit grab keeps sending the mouse to the first canvas.
    send(QEvent::MouseMove, QPoint(190, 140), Qt::LeftButton);
    send(QEvent::MouseButtonRelease, QPoint(190, 140), Qt::NoButton);
    popup.close();

    // Two images are the original and one result: the stroke was kept as a single step, and the
    // late release did not add another.
    QCOMPARE(first->imageList()->count(), 2);
    const QImage drawn = *first->currentImage();
    // (20, 15) is the middle of the drawn piece from (10, 10) to (30, 20).
    QVERIFY(drawn.pixelColor(20, 15) != QColor(Qt::white));
    // These points lie on the line from (30, 20) to (190, 140), which rises 3 pixels for every 4
    // across. At x = 110 that gives y = 20 + 80 * 3 / 4 = 80, and at x = 150 it gives 110. A
    // stroke that went on to the late move would have coloured them.
    for (const QPoint &along : { QPoint(110, 80), QPoint(150, 110), QPoint(189, 139) })
        QCOMPARE(drawn.pixelColor(along), QColor(Qt::white));
    // The second document must not have picked up any part of the stroke.
    QCOMPARE(second->imageList()->count(), 1);
}

void TestMainWindow::toolChecksFollowActiveDocument()
{
    QVERIFY(showWindow());
    const QString rgb = m_dir.filePath(QStringLiteral("rgb.png"));
    const QString argb = m_dir.filePath(QStringLiteral("argb.png"));
    m_window->openFile(rgb);
    m_window->openFile(argb);
    QList<QtMdiWindow *> windows = documents();
    QCOMPARE(windows.size(), 2);

    // Taken from the menu once, in menu order; the actions are shared by the documents, and what
    // changes on a switch is which of them is checked.
    const QList<QAction *> toolActions = m_window->findChild<QMenu *>(QStringLiteral("menuTool"))->actions();
    QCOMPARE(toolActions.size(), 12);
    auto checkedTools = [&] {
        QStringList names;
        for (QAction *tool : toolActions)
            if (tool->isChecked())
                names.append(tool->objectName());
        return names;
    };
    QCOMPARE(checkedTools(), QStringList());

    action(QStringLiteral("actionTool8"))->trigger();
    // The tool belongs to the document's canvas, so choosing one for the active document leaves
    // the other without a tool. The checks in the menu have to be brought up to date whenever
    // another document becomes active.
    QCOMPARE(windows.at(1)->canvas()->toolMediator()->toolId(), int(QtToolMediator::Rectangle));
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

    m_window->mdiArea()->setActiveSubWindow(windows.at(1));
    QCOMPARE(checkedTools(), QStringList { QStringLiteral("actionTool8") });
    QCOMPARE(windows.at(1)->canvas()->toolMediator()->toolId(), int(QtToolMediator::Rectangle));
    // Argb.png has an alpha channel, so the two alpha actions swap their states compared with
    // rgb.png. This shows that the enabled states follow a switch as well as an opening.
    QVERIFY(!action(QStringLiteral("actionTransform3"))->isEnabled());
    QVERIFY(action(QStringLiteral("actionTransform5"))->isEnabled());

    m_window->mdiArea()->setActiveSubWindow(windows.at(0));
    QCOMPARE(checkedTools(), QStringList { QStringLiteral("actionTool11") });
}

void TestMainWindow::alphaDependentActions_data()
{
    // The format column guards the row itself: the action states mean something only if the file
    // really loads in that format. An indexed image can gain an alpha channel but offers neither
    // RGBA inversion nor the swap to BGR.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QImage::Format>("format");
    QTest::addColumn<bool>("addAlpha");
    QTest::addColumn<bool>("invertRgba");
    QTest::addColumn<bool>("rgbToBgr");

    QTest::newRow("RGB32") << QStringLiteral("rgb.png") << QImage::Format_RGB32 << true << false << true;
    QTest::newRow("ARGB32") << QStringLiteral("argb.png") << QImage::Format_ARGB32 << false << true << true;
    QTest::newRow("Indexed8") << QStringLiteral("indexed.png") << QImage::Format_Indexed8 << true << false << false;
    QTest::newRow("JPEG") << QStringLiteral("photo.jpg") << QImage::Format_RGB32 << true << false << true;
}

void TestMainWindow::alphaDependentActions()
{
    QFETCH(QString, name);
    QFETCH(QImage::Format, format);
    QFETCH(bool, addAlpha);
    QFETCH(bool, invertRgba);
    QFETCH(bool, rgbToBgr);

    QVERIFY(showWindow());
    m_window->openFile(m_dir.filePath(name));
    QVERIFY(m_window->activeCanvas());
    QCOMPARE(m_window->activeCanvas()->currentImage()->format(), format);
    QCOMPARE(action(QStringLiteral("actionTransform3"))->isEnabled(), addAlpha);
    QCOMPARE(action(QStringLiteral("actionTransform5"))->isEnabled(), invertRgba);
    QCOMPARE(action(QStringLiteral("actionTransform6"))->isEnabled(), rgbToBgr);
}

// ---------------------------------------------------------------- recent files and settings

void TestMainWindow::recentKeepsEightNewestFirst()
{
    QVERIFY(showWindow());
    QStringList files;
    for (int i = 1; i <= 9; ++i) {
        files.append(writeImage(QStringLiteral("recent%1.png").arg(i), patternImage(QImage::Format_RGB32, QRgb(i))));
        QVERIFY(!files.last().isEmpty());
        m_window->openFile(files.last());
    }
    // Nine files are opened and eight are kept: mid(1) drops recent1.png, and reversing gives
    // recent9.png down to recent2.png.
    QStringList newestFirst = files.mid(1);
    std::reverse(newestFirst.begin(), newestFirst.end());
    QCOMPARE(m_window->recentFiles(), newestFirst);
    // Eight files, a separator and "Clear menu" make ten entries.
    QCOMPARE(m_window->recentMenu()->actions().size(), 10);

    // Reopening a listed file leaves it where it is.
    QPointer<QtMdiWindow> window = documents().at(4);
    QVERIFY(window->close());
    QTRY_VERIFY(!window);
    m_window->openFile(files.at(4));
    QCOMPARE(m_window->activeWindow()->canvas()->fileName(), files.at(4));
    QCOMPARE(m_window->recentFiles(), newestFirst);

    // An entry opens its file, or activates the window that shows it.
    m_window->mdiArea()->setActiveSubWindow(documents().at(0));
    // The first entry is the newest file, recent9.png, which is still open. The count stays at
    // nine because its window is activated and no second one is made.
    m_window->recentMenu()->actions().at(0)->trigger();
    QCOMPARE(m_window->activeWindow()->canvas()->fileName(), files.at(8));
    QCOMPARE(documents().size(), 9);
}

void TestMainWindow::clearRecentMenu()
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
    // Runs pending deletions before the menu is counted. The pointers in `entries` must not be
    // used after this, so the list is fetched again further down.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(m_window->recentMenu()->actions().isEmpty());
    QVERIFY(!m_window->recentMenu()->isEnabled());
    QVERIFY(!m_window->recentButton()->isEnabled());
    // Switching documents does not bring the emptied menu back.
    m_window->mdiArea()->setActiveSubWindow(nullptr);
    // Leaving and re-entering the one document causes the updates that come with a switch. These
    // enable things for a document, and the recent button must not be among them while the list is
    // empty.
    m_window->mdiArea()->setActiveSubWindow(documents().at(0));
    QVERIFY(!m_window->recentButton()->isEnabled());

    m_window->openFile(bmp);
    entries = m_window->recentMenu()->actions();
    QCOMPARE(entries.size(), 3);
    QCOMPARE(entries.at(0)->text(), bmp);
    QVERIFY(entries.at(1)->isSeparator());
    QCOMPARE(entries.at(2)->text(), QStringLiteral("Clear menu"));
    QVERIFY(m_window->recentMenu()->isEnabled());
    QVERIFY(m_window->recentButton()->isEnabled());
}

void TestMainWindow::settingsRoundTrip()
{
    const QStringList files { m_dir.filePath(QStringLiteral("rgb.png")), m_dir.filePath(QStringLiteral("argb.png")),
        m_dir.filePath(QStringLiteral("picture.bmp")) };
    QVERIFY(showWindow());
    for (const QString &file : files)
        m_window->openFile(file);
    QtApplication *app = QtApplication::instance();
    // Five values that differ from each other and from the reset values, so a key that was mixed
    // up or not stored shows in the comparison.
    app->selectColor1 = QColor(1, 2, 3);
    app->selectColor2 = QColor(4, 5, 6);
    app->transparentColor1 = QColor(7, 8, 9);
    app->transparentColor2 = QColor(10, 11, 12);
    app->transparentDimension = 5;
    // Destroying the window saves the settings, so the file is complete when it is opened below.
    m_window.reset();

    {
        QSettings settings(QtApplication::settingsFileName(), QSettings::IniFormat);
        QStringList keys = settings.childKeys();
        keys.sort();
        // Already in alphabetical order, to match the sorted keys. A new setting has to be added
        // here, in its sorted place.
        const QStringList expectedKeys { QStringLiteral("RecentList"), QStringLiteral("SelectColor1"),
            QStringLiteral("SelectColor2"), QStringLiteral("TransparentColor1"), QStringLiteral("TransparentColor2"),
            QStringLiteral("TransparentDimension"), QStringLiteral("WindowGeometry"), QStringLiteral("WindowState") };
        QCOMPARE(keys, expectedKeys);
        QCOMPARE(settings.childGroups(), QStringList());
        // Oldest first.
        QCOMPARE(settings.value(QStringLiteral("RecentList")).toStringList(), files);
        QCOMPARE(settings.value(QStringLiteral("TransparentColor2")).value<QColor>(), QColor(10, 11, 12));
        QVERIFY(!settings.value(QStringLiteral("WindowState")).toByteArray().isEmpty());
    }

    // Wipes the values in memory, so what is compared after the second start can only have come
    // from the file.
    resetApplicationValues();
    QVERIFY(showWindow());
    // The file holds the list oldest first, while recentFiles() gives it newest first: rgb, argb,
    // picture in the file becomes picture, argb, rgb.
    QCOMPARE(m_window->recentFiles(), (QStringList { files.at(2), files.at(1), files.at(0) }));
    QCOMPARE(app->selectColor1, QColor(1, 2, 3));
    QCOMPARE(app->selectColor2, QColor(4, 5, 6));
    QCOMPARE(app->transparentColor1, QColor(7, 8, 9));
    QCOMPARE(app->transparentColor2, QColor(10, 11, 12));
    QCOMPARE(app->transparentDimension, 5);
    QVERIFY(m_window->recentMenu()->isEnabled());
    QVERIFY(m_window->recentButton()->isEnabled());
}

void TestMainWindow::missingKeysReadAsEmpty()
{
    const QString rgb = m_dir.filePath(QStringLiteral("rgb.png"));
    {
        QSettings settings(QtApplication::settingsFileName(), QSettings::IniFormat);
        // A listed file that has gone is skipped.
        settings.setValue(QStringLiteral("RecentList"),
            QStringList { m_dir.filePath(QStringLiteral("gone.png")), rgb, m_dir.filePath(QStringLiteral("folder")) });
    }
    QVERIFY(showWindow());
    const QtApplication *app = QtApplication::instance();
    // An existing settings file without a key overrides the value in memory: the black set by
    // init() becomes an invalid colour, and the 2 becomes 0. The reset values are not used as
    // defaults here.
    QVERIFY(!app->selectColor1.isValid());
    QVERIFY(!app->selectColor2.isValid());
    QVERIFY(!app->transparentColor1.isValid());
    QVERIFY(!app->transparentColor2.isValid());
    QCOMPARE(app->transparentDimension, 0);
    // Of the three stored paths the missing file and the folder drop out, since neither is a file
    // that can be opened.
    QCOMPARE(m_window->recentFiles(), QStringList { rgb });
    // No geometry to restore: the first-show size applies.
    QCOMPARE(m_window->size(), m_window->screen()->availableGeometry().size() * 3 / 4);
}

// The accepted range is 0 to 100: 37 stays, 5000 becomes 100 and -4 becomes 0. Text that is no
// number converts to 0. The value near 2^31 is close to the largest int, so any scaling done
// before the clamp would overflow.
void TestMainWindow::cellSizeFromSettingsIsClamped_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<int>("read");
    QTest::newRow("in range") << QVariant(37) << 37;
    QTest::newRow("5000 mm") << QVariant(5000) << 100;
    QTest::newRow("near 2^31") << QVariant(2147483000) << 100;
    QTest::newRow("negative") << QVariant(-4) << 0;
    QTest::newRow("not a number") << QVariant(QStringLiteral("wide")) << 0;
}

void TestMainWindow::cellSizeFromSettingsIsClamped()
{
    QFETCH(QVariant, stored);
    QFETCH(int, read);
    {
        QSettings settings(QtApplication::settingsFileName(), QSettings::IniFormat);
        settings.setValue(QStringLiteral("TransparentDimension"), stored);
    }
    QVERIFY(showWindow());
    QCOMPARE(QtApplication::instance()->transparentDimension, read);
}

void TestMainWindow::savedGeometryIsRestored()
{
    const QRect saved(130, 70, 1000, 700);
    QVERIFY(showWindow());
    m_window->setGeometry(saved);
    // The window system applies a new geometry in its own time. The window must have it before it
    // is destroyed, as the geometry it has then is the one saved.
    QTRY_COMPARE(m_window->geometry(), saved);
    m_window.reset();
    QVERIFY(showWindow());
    QCOMPARE(m_window->geometry(), saved);
    m_window.reset();

    // A saved geometry that happens to be the one the window has before its first show is still restored.
    const QRect preset(200, 150, 800, 600);
    m_window = std::make_unique<MainWindow>();
    // The window gets a geometry before its first show, so showWindow() cannot be used. The saved
    // one has to win over it.
    m_window->setGeometry(preset);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    QCOMPARE(m_window->geometry(), saved);
    m_window->setGeometry(preset);
    QTRY_COMPARE(m_window->geometry(), preset);
    m_window.reset();
    m_window = std::make_unique<MainWindow>();
    // This time the saved geometry and the one set beforehand are both `preset`. Comparing the two
    // would wrongly suggest that nothing had been restored, and the window would get the default
    // three quarters of the screen.
    m_window->setGeometry(preset);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    QCOMPARE(m_window->geometry(), preset);
}

// A settings file that cannot be written is still read; what changes goes to the user's folder.
void TestMainWindow::readOnlySettingsAreRead()
{
    const QString beside = QtApplication::settingsFileName();
    const QString rgb = m_dir.filePath(QStringLiteral("rgb.png"));
    {
        QSettings settings(beside, QSettings::IniFormat);
        settings.setValue(QStringLiteral("TransparentDimension"), 9);
        settings.setValue(QStringLiteral("SelectColor1"), QColor(1, 2, 3));
    }
    const QByteArray before = readAll(beside);
    // From here on the file beside the application can be read but not written.
    QVERIFY(QFile::setPermissions(beside, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    QString written;
    {
        FilePermissionsEnforced enforced;
        // Mode bits do not hold back a superuser, so the test first makes sure that they count in
        // this process. Otherwise the file would be written and the rest would prove nothing.
        QVERIFY(enforced.isActive());
        written = QtApplication::settingsWriteFileName();
        QVERIFY(written != beside);
        // The file in the user's folder is not covered by init() and cleanup(), so a leftover from
        // an earlier run is removed here and the new one at the end.
        QFile::remove(written);
        QVERIFY(showWindow());
        QCOMPARE(QtApplication::instance()->transparentDimension, 9);
        QCOMPARE(QtApplication::instance()->selectColor1, QColor(1, 2, 3));
        m_window->openFile(rgb);
        // The window is destroyed inside the block, so its settings are saved while the read-only
        // file is really protected.
        m_window.reset();
    }
    QFile::setPermissions(beside, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QCOMPARE(readAll(beside), before);
    {
        QSettings settings(written, QSettings::IniFormat);
        // The 9 was read from the read-only file and is written again with the changed recent
        // list, so the second file is complete by itself.
        QCOMPARE(settings.value(QStringLiteral("TransparentDimension")).toInt(), 9);
        QCOMPARE(settings.value(QStringLiteral("RecentList")).toStringList(), QStringList { rgb });
    }
    QFile::remove(written);
}

// ---------------------------------------------------------------- document windows

void TestMainWindow::titleShowsModifiedMark()
{
    QVERIFY(showWindow());
    const QString fileName = writeImage(QStringLiteral("title.png"), patternImage(QImage::Format_RGB32, 3));
    m_window->openFile(fileName);
    QtMdiWindow *window = m_window->activeWindow();
    // The title keeps the "[*]" placeholder throughout; Qt shows or hides the mark by the window's
    // modified flag. That is why the title text is the same before and after a change.
    QCOMPARE(window->windowTitle(), fileName + QStringLiteral(" [*]"));
    QVERIFY(!window->isWindowModified());

    window->canvas()->pushImage(patternImage(QImage::Format_RGB32, 4));
    QVERIFY(window->isWindowModified());
    action(QStringLiteral("actionUndo"))->trigger();
    // The flag follows the position in the history and not the number of changes: undoing back to
    // the saved image clears it and redoing sets it again. Saving then makes the current image the
    // unmodified one.
    QVERIFY(!window->isWindowModified());
    QVERIFY(action(QStringLiteral("actionRedo"))->isEnabled());
    action(QStringLiteral("actionRedo"))->trigger();
    QVERIFY(window->isWindowModified());

    ModalAnswers answers;
    action(QStringLiteral("actionSave"))->trigger();
    QCOMPARE(answers.unexpected, QStringList());
    QVERIFY(!window->isWindowModified());
    QCOMPARE(window->windowTitle(), fileName + QStringLiteral(" [*]"));
    QCOMPARE(QImage(fileName).convertToFormat(QImage::Format_RGB32), patternImage(QImage::Format_RGB32, 4));

    m_window->openImage(QImage(5, 5, QImage::Format_ARGB32));
    QVERIFY(QRegularExpression(QStringLiteral("^Unknown \\d+ \\[\\*\\]$"))
                .match(m_window->activeWindow()->windowTitle())
                .hasMatch());
}

void TestMainWindow::statusBarFollowsDocument()
{
    QVERIFY(showWindow());
    QtStatusBar *bar = m_window->statusBarWidget();
    const QString fileName = m_dir.filePath(QStringLiteral("argb.png"));
    m_window->openFile(fileName);
    QCOMPARE(bar->fileText(), QStringLiteral("File size: ") + ByteSize::format(QFileInfo(fileName).size()));
    // The size in memory is 40 x 30 x 4 = 4800 bytes, and 4800 / 1024 = 4.69, shown as 4.7. The
    // second image takes 100 x 50 x 4 = 20000 bytes, shown as 19.5.
    QCOMPARE(bar->sizeText(), QStringLiteral("Size: 40, 30 (4.7 Kb)"));
    QCOMPARE(bar->zoomText(), QStringLiteral("Zoom: 1.00"));
    // Gives the first document a zoom of its own, so that its return further down can be told from
    // the 1.00 of the second one.
    action(QStringLiteral("actionZoomIn"))->trigger();
    QCOMPARE(bar->zoomText(), QStringLiteral("Zoom: 1.10"));

    m_window->openImage(QImage(100, 50, QImage::Format_ARGB32));
    QCOMPARE(bar->fileText(), QStringLiteral("File size: 0 b"));
    QCOMPARE(bar->sizeText(), QStringLiteral("Size: 100, 50 (19.5 Kb)"));
    QCOMPARE(bar->zoomText(), QStringLiteral("Zoom: 1.00"));

    // Puts a position into the bar, so the test can see that closing the document takes it out
    // again.
    bar->setPosition(QPoint(3, 4));
    QPointer<QtMdiWindow> closing = m_window->activeWindow();
    ShowCounter shows(closing);
    // An untitled document asks before it closes even if nothing was changed, so a No has to be
    // ready.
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
    // The zoom and size shown belong to the document that became active: 1.10 was kept with its
    // canvas while the other one was open.
    QCOMPARE(bar->zoomText(), QStringLiteral("Zoom: 1.10"));
    QCOMPARE(bar->sizeText(), QStringLiteral("Size: 40, 30 (4.7 Kb)"));
    QCOMPARE(bar->positionText(), QStringLiteral("Position"));

    action(QStringLiteral("actionCloseActive"))->trigger();
    QCOMPARE(documents().size(), 0);
    QCOMPARE(bar->positionText(), QStringLiteral("Position"));
    QCOMPARE(bar->zoomText(), QStringLiteral("Zoom"));
    // File and size keep the last document's values.
    QCOMPARE(bar->sizeText(), QStringLiteral("Size: 40, 30 (4.7 Kb)"));
    QCOMPARE(bar->fileText(), QStringLiteral("File size: ") + ByteSize::format(QFileInfo(fileName).size()));
}

void TestMainWindow::fileSizeFollowsSaves()
{
    QVERIFY(showWindow());
    QtStatusBar *bar = m_window->statusBarWidget();
    // Works out the expected caption from the file as it is now, so it has to be called after the
    // save that is being checked.
    auto fileText = [](const QString &fileName) {
        return QStringLiteral("File size: ") + ByteSize::format(QFileInfo(fileName).size());
    };
    m_window->openImage(patternImage(QImage::Format_RGB32, 5));
    QCOMPARE(bar->fileText(), QStringLiteral("File size: 0 b"));
    const QString target = m_dir.filePath(QStringLiteral("sizes.png"));
    {
        ModalAnswers answers { chooseFile(target) };
        action(QStringLiteral("actionSaveAs"))->trigger();
        QVERIFY(answers.allUsed());
    }
    QVERIFY(QFileInfo(target).size() > 0);
    QCOMPARE(bar->fileText(), fileText(target));

    // Irregular pixels compress far less well than the smooth pattern, so the second save gives a
    // file of another size. With equal sizes a caption that was not updated would go unnoticed.
    QImage noisy(300, 200, QImage::Format_RGB32);
    for (int y = 0; y < noisy.height(); ++y)
        for (int x = 0; x < noisy.width(); ++x)
            noisy.setPixel(x, y, qRgb((x * 7919 + y * 104729) & 255, (x * y) & 255, (x ^ y) & 255));
    m_window->activeCanvas()->pushImage(noisy);
    const qint64 before = QFileInfo(target).size();
    action(QStringLiteral("actionSave"))->trigger();
    QVERIFY(QFileInfo(target).size() != before);
    QCOMPARE(bar->fileText(), fileText(target));
}

void TestMainWindow::scrollAreaIgnoresKeysAndZoomsOnWheel()
{
    QVERIFY(showWindow());
    QImage large(2400, 2000, QImage::Format_RGB32);
    large.fill(Qt::darkCyan);
    m_window->openImage(large);
    QtWidgetImage *canvas = m_window->activeCanvas();
    auto *area = m_window->activeWindow()->findChild<QtScrollArea *>();
    QVERIFY(area);
    QCOMPARE(area->widget(), canvas);
    // The scroll ranges exist only after layout. Without them setting 100 would have no effect,
    // and the key test would have nothing to move.
    QTRY_VERIFY(area->horizontalScrollBar()->maximum() > 0 && area->verticalScrollBar()->maximum() > 0);
    // A starting value inside the range leaves room on both sides, so a key that scrolled in any
    // direction, Home and End included, would change it.
    area->horizontalScrollBar()->setValue(100);
    area->verticalScrollBar()->setValue(100);

    for (Qt::Key key : { Qt::Key_Right, Qt::Key_Down, Qt::Key_Left, Qt::Key_Up, Qt::Key_Home, Qt::Key_End }) {
        QTest::keyClick(canvas, key);
        QTest::keyClick(area, key);
    }
    QCOMPARE(area->horizontalScrollBar()->value(), 100);
    QCOMPARE(area->verticalScrollBar()->value(), 100);

    // A wheel step anywhere in the document window zooms once.
    const QPoint position = area->viewport()->rect().center();
    // An angle of 120 is one step of an ordinary wheel.
    QWheelEvent wheel(position, area->viewport()->mapToGlobal(position), QPoint(), QPoint(0, 120), Qt::NoButton,
        Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(area->viewport(), &wheel);
    // One step gives 1.1; if both the scroll area and the canvas had handled the event, it would
    // be 1.21. The canvas size follows: 2400 x 1.1 = 2640 and 2000 x 1.1 = 2200.
    QCOMPARE(canvas->zoom(), 1.1);
    QCOMPARE(m_window->statusBarWidget()->zoomText(), QStringLiteral("Zoom: 1.10"));
    QCOMPARE(canvas->size(), QSize(2640, 2200));
}

void TestMainWindow::zoomKeysAndFitToWindow_data()
{
    // The three sizes cover shrinking, enlarging and a shape where height alone decides the zoom.
    QTest::addColumn<QSize>("imageSize");
    QTest::newRow("large photo") << QSize(2400, 2000);
    QTest::newRow("small icon") << QSize(50, 30);
    QTest::newRow("tall strip") << QSize(20, 4000);
}

void TestMainWindow::zoomKeysAndFitToWindow()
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
    // The room without scroll bars, because a fitted image needs none. The viewport's present size
    // could be smaller while bars are showing.
    const QSize room = area->maximumViewportSize();
    QTRY_COMPARE(area->horizontalScrollBar()->maximum(), 0);
    QCOMPARE(area->verticalScrollBar()->maximum(), 0);
    QVERIFY(canvas->width() <= room.width() && canvas->height() <= room.height());
    // One side must fill the room, give or take a pixel lost to rounding. In a room of 1000 x 700,
    // the 2400 x 2000 image fits at 0.35, as 840 x 700: the height is filled and the width is not.
    QVERIFY(canvas->width() >= room.width() - 1 || canvas->height() >= room.height() - 1);
    QCOMPARE(m_window->statusBarWidget()->zoomText(), QStringLiteral("Zoom: %1").arg(canvas->zoom(), 0, 'f', 2));
}

void TestMainWindow::tabsCloseTheirDocuments()
{
    QVERIFY(showWindow());
    m_window->openFile(m_dir.filePath(QStringLiteral("rgb.png")));
    m_window->openFile(m_dir.filePath(QStringLiteral("argb.png")));
    action(QStringLiteral("actionTabbedView"))->trigger();
    QCOMPARE(m_window->mdiArea()->viewMode(), QMdiArea::TabbedView);
    auto *tabs = m_window->mdiArea()->findChild<QTabBar *>();
    QVERIFY(tabs);
    QVERIFY(tabs->tabsClosable());
    QCOMPARE(tabs->count(), 2);
    // The tabs stand in the order in which the documents were opened, so the button of tab 0 must
    // close document 0. The file is untouched, so no question comes up.
    QWidget *close = tabs->tabButton(0, QTabBar::RightSide);
    QVERIFY(close && close->isVisible());
    QPointer<QtMdiWindow> first = documents().at(0);
    QTest::mouseClick(close, Qt::LeftButton);
    QTRY_VERIFY(!first);
    QCOMPARE(documents().size(), 1);
    QCOMPARE(tabs->count(), 1);
}

// ---------------------------------------------------------------- closing and saving

void TestMainWindow::closeUntitledAsksEvenUntouched()
{
    QVERIFY(showWindow());
    m_window->openImage(QImage(8, 8, QImage::Format_ARGB32));
    m_window->openImage(QImage(8, 8, QImage::Format_ARGB32));
    const QList<QtMdiWindow *> windows = documents();
    QCOMPARE(windows.size(), 2);
    const QString first = windows.at(0)->canvas()->fileName();
    const QString second = windows.at(1)->canvas()->fileName();
    // Untitled documents are numbered on in the order they are made.
    QRegularExpression pattern(QStringLiteral("^Unknown (\\d+)$"));
    // The number goes on counting through the whole run, so the test reads the first one and
    // expects the next, instead of counting on 1 and 2.
    const int number = pattern.match(first).captured(1).toInt();
    QVERIFY(number > 0);
    QCOMPARE(second, QStringLiteral("Unknown %1").arg(number + 1));
    QVERIFY(!windows.at(1)->isWindowModified());

    QPointer<QtMdiWindow> window = windows.at(1);
    ModalAnswers answers { press(QMessageBox::No) };
    QVERIFY(window->close());
    // The question names the document being closed, which also shows that it was asked once and
    // about the right one.
    QCOMPARE(answers.seen, QStringList { QStringLiteral("\"%1\" not saved, Save now?").arg(second) });
    QCOMPARE(answers.unexpected, QStringList());
    QTRY_VERIFY(!window);
    QCOMPARE(documents().size(), 1);
}

void TestMainWindow::closeYesSavesInPlace()
{
    QVERIFY(showWindow());
    QPointer<QtMdiWindow> window = openEdited(QStringLiteral("inplace.png"));
    QVERIFY(window);
    const QString fileName = window->canvas()->fileName();
    QVERIFY(window->isWindowModified());

    // No file dialog: the only modal is the question.
    ModalAnswers answers { press(QMessageBox::Yes) };
    QVERIFY(window->close());
    QCOMPARE(answers.seen, QStringList { QStringLiteral("\"%1\" not saved, Save now?").arg(fileName) });
    QCOMPARE(answers.unexpected, QStringList());
    QTRY_VERIFY(!window);
    // The file on disk now holds the pushed image and not the one openEdited wrote. The conversion
    // evens out a format that may differ after reading.
    QCOMPARE(QImage(fileName).convertToFormat(QImage::Format_RGB32), patternImage(QImage::Format_RGB32, 0xff0000));
    QCOMPARE(m_window->recentFiles(), QStringList { fileName });
}

void TestMainWindow::closeCancelKeepsModified()
{
    QVERIFY(showWindow());
    QPointer<QtMdiWindow> window = openEdited(QStringLiteral("cancel.png"));
    QVERIFY(window);
    const QByteArray before = readAll(window->canvas()->fileName());

    ModalAnswers answers { press(QMessageBox::Cancel) };
    QVERIFY(!window->close());
    QVERIFY(answers.allUsed());
    // If close() had scheduled the window for deletion despite the Cancel, it would be deleted
    // here and the QPointer would be null. Without this step such a window would still look alive.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(window);
    QVERIFY(window->isVisible());
    QVERIFY(window->isWindowModified());
    QCOMPARE(window->windowTitle(), window->canvas()->fileName() + QStringLiteral(" [*]"));
    QCOMPARE(window->canvas()->imageList()->count(), 2);
    QCOMPARE(readAll(window->canvas()->fileName()), before);
    QCOMPARE(m_window->activeWindow(), window.data());
}

void TestMainWindow::closeUntitledYesAsksForName()
{
    QVERIFY(showWindow());
    m_window->openImage(patternImage(QImage::Format_ARGB32, 9));
    QPointer<QtMdiWindow> window = m_window->activeWindow();

    // Cancelling the file dialog keeps the document.
    {
        // The block ends the first ModalAnswers before the next is made, since two would compete
        // for the same dialogs. A document without a file leads from Yes to the file dialog, and
        // cancelling there has to count as cancelling the close.
        ModalAnswers answers { press(QMessageBox::Yes), rejectDialog("QFileDialog") };
        QVERIFY(!window->close());
        QVERIFY(answers.allUsed());
        QCOMPARE(answers.unexpected, QStringList());
    }
    QVERIFY(window);

    const QString target = m_dir.filePath(QStringLiteral("untitled-saved.png"));
    // The file does not exist yet, so the dialog accepts the name without asking about
    // overwriting.
    ModalAnswers answers { press(QMessageBox::Yes), chooseFile(target) };
    QVERIFY(window->close());
    QVERIFY(answers.allUsed());
    QCOMPARE(answers.unexpected, QStringList());
    QTRY_VERIFY(!window);
    QCOMPARE(QImage(target).convertToFormat(QImage::Format_ARGB32), patternImage(QImage::Format_ARGB32, 9));
}

void TestMainWindow::failedSaveKeepsDocument()
{
    QVERIFY(showWindow());
    // PNG data under a suffix no writer knows: it opens, but cannot be written back.
    QPointer<QtMdiWindow> window = openEdited(QStringLiteral("unknown.xyz"));
    QVERIFY(window);
    const QString fileName = window->canvas()->fileName();
    const QByteArray before = readAll(fileName);
    // The fixed start of the error text. The reason that follows depends on the image writer, so
    // the test checks only that there is one, by comparing lengths.
    const QString failure = QStringLiteral("\"%1\" could not be saved:\n").arg(fileName);

    // What a failed save must leave alone: name, title, modified flag, both images and the
    // position in the history, the bytes of the file, and Undo. It is repeated after each kind of
    // failure below.
    auto verifyUnchanged = [&] {
        QVERIFY(window);
        QVERIFY(window->isWindowModified());
        QCOMPARE(window->canvas()->fileName(), fileName);
        QCOMPARE(window->windowTitle(), fileName + QStringLiteral(" [*]"));
        QCOMPARE(window->canvas()->imageList()->count(), 2);
        QCOMPARE(window->canvas()->imageList()->index(), 1);
        QCOMPARE(readAll(fileName), before);
        QVERIFY(action(QStringLiteral("actionUndo"))->isEnabled());
    };

    // Closing: Yes, the write fails, the user is told, and the window stays.
    {
        ModalAnswers answers { press(QMessageBox::Yes), press(QMessageBox::Ok) };
        QVERIFY(!window->close());
        QVERIFY(answers.allUsed());
        QCOMPARE(answers.unexpected, QStringList());
        QCOMPARE(answers.seen.size(), 2);
        QVERIFY2(answers.seen.at(1).startsWith(failure), qPrintable(answers.seen.at(1)));
        QVERIFY(answers.seen.at(1).size() > failure.size());
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    verifyUnchanged();
    // A check that fails inside the lambda returns from the lambda only, so the test has to stop
    // itself here before it works on with a window that may be gone.
    if (QTest::currentTestFailed())
        return;

    // Save in place.
    {
        ModalAnswers answers { press(QMessageBox::Ok) };
        // save() is called directly to see its return value; through the action just the message
        // box would show that it failed.
        QVERIFY(!window->save());
        QVERIFY(answers.allUsed());
        QVERIFY(answers.seen.at(0).startsWith(failure));
    }
    verifyUnchanged();

    // Save As under another unwritable name keeps the old name and leaves nothing behind.
    const QString other = m_dir.filePath(QStringLiteral("other.xyz"));
    {
        // `seen` holds the file dialog at index 0 and the error box at index 1. The error names
        // the new file, not the one the document keeps.
        ModalAnswers answers { chooseFile(other), press(QMessageBox::Ok) };
        action(QStringLiteral("actionSaveAs"))->trigger();
        QVERIFY(answers.allUsed());
        QCOMPARE(answers.unexpected, QStringList());
        QVERIFY2(answers.seen.at(1).startsWith(QStringLiteral("\"%1\" could not be saved:\n").arg(other)),
            qPrintable(answers.seen.at(1)));
    }
    verifyUnchanged();
    // The wildcard and the Hidden flag also find a temporary file written next to the target under
    // a longer name.
    QCOMPARE(QDir(m_dir.path()).entryList({ QStringLiteral("other.xyz*") }, QDir::Files | QDir::Hidden), QStringList());

    // A name in a "folder" that is a plain file cannot be written even with every permission.
    const QString underFile = m_dir.filePath(QStringLiteral("rgb.png/inside.png"));
    // Called on the canvas with no ModalAnswers alive: this call reports the failure by its return
    // value, and the message box belongs to the level above.
    QVERIFY(!window->canvas()->saveAs(underFile));
    QCOMPARE(window->canvas()->fileName(), fileName);
    verifyUnchanged();
}

void TestMainWindow::mainWindowCloseStopsAtCancel()
{
    QVERIFY(showWindow());
    QPointer<QtMdiWindow> first = openEdited(QStringLiteral("close1.png"));
    QPointer<QtMdiWindow> second = openEdited(QStringLiteral("close2.png"));
    QPointer<QtMdiWindow> third = openEdited(QStringLiteral("close3.png"));
    QVERIFY(first && second && third);
    const QByteArray firstBytes = readAll(first->canvas()->fileName());

    // Documents are asked in the order they were opened: No for the first, Cancel for the second.
    // The third must not be asked at all, and a third question would show up as unexpected.
    ModalAnswers answers { press(QMessageBox::No), press(QMessageBox::Cancel) };
    QVERIFY(!m_window->close());
    QVERIFY(answers.allUsed());
    QCOMPARE(answers.unexpected, QStringList());
    QCOMPARE(answers.seen,
        (QStringList { QStringLiteral("\"%1\" not saved, Save now?").arg(m_dir.filePath(QStringLiteral("close1.png"))),
            QStringLiteral("\"%1\" not saved, Save now?").arg(m_dir.filePath(QStringLiteral("close2.png"))) }));
    // Cancel does not bring back what was closed before it: the first document is gone, while the
    // other two stay open and modified.
    QTRY_VERIFY(!first);
    QVERIFY(second && third);
    QVERIFY(second->isWindowModified() && third->isWindowModified());
    QVERIFY(m_window->isVisible());
    QCOMPARE(documents(), (QList<QtMdiWindow *> { second.data(), third.data() }));
    // No means not saved.
    QCOMPARE(readAll(m_dir.filePath(QStringLiteral("close1.png"))), firstBytes);
}

// Window > Close all closes the untouched document first; Cancel on the active one leaves its captions whole.
void TestMainWindow::closeAllCancelledKeepsTheStatusBar()
{
    QVERIFY(showWindow());
    m_window->openFile(m_dir.filePath(QStringLiteral("rgb.png")));
    QPointer<QtMdiWindow> untouched = m_window->activeWindow();
    QPointer<QtMdiWindow> edited = openEdited(QStringLiteral("closeall.png"));
    QVERIFY(untouched && edited);
    // Zoom 1.10 and a pointer position belong to the edited document alone. If closing the
    // untouched one cleared the captions or put its own 1.00 there, the comparisons at the end
    // would fail.
    edited->canvas()->zoomIn();
    QtStatusBar *bar = m_window->statusBarWidget();
    bar->setPosition(QPoint(4, 5));
    QCOMPARE(bar->zoomText(), QStringLiteral("Zoom: 1.10"));

    ModalAnswers answers { press(QMessageBox::Cancel) };
    action(QStringLiteral("actionCloseAll"))->trigger();
    QVERIFY(answers.allUsed());
    QTRY_VERIFY(!untouched);
    QVERIFY(edited);
    QCOMPARE(m_window->activeWindow(), edited.data());
    QCOMPARE(bar->zoomText(), QStringLiteral("Zoom: 1.10"));
    QCOMPARE(bar->positionText(), QStringLiteral("Position: 4, 5"));
}

void TestMainWindow::saveAsFormatFollowsSuffix()
{
    QVERIFY(showWindow());
    m_window->openFile(m_dir.filePath(QStringLiteral("argb.png")));
    QtMdiWindow *window = m_window->activeWindow();
    window->canvas()->pushImage(patternImage(QImage::Format_RGB32, 0x00ff00));

    const QString target = m_dir.filePath(QStringLiteral("x.bmp"));
    QStringList filters;
    ModalAnswers answers { chooseFile(target, &filters) };
    action(QStringLiteral("actionSaveAs"))->trigger();
    QVERIFY(answers.allUsed());
    QCOMPARE(answers.unexpected, QStringList());
    // The fourth entry is the filter selected when the dialog opened, here the PNG one.
    QCOMPARE(filters,
        (QStringList { QStringLiteral("Png files (*.png)"), QStringLiteral("Bmp files (*.bmp)"),
            QStringLiteral("Jpeg files (*.jpg *.jpeg)"), QStringLiteral("Png files (*.png)") }));

    // The first two bytes of a BMP file are "BM", so the contents really changed format along with
    // the name.
    QCOMPARE(readAll(target).left(2), QByteArray("BM"));
    QCOMPARE(QImage(target).convertToFormat(QImage::Format_RGB32), patternImage(QImage::Format_RGB32, 0x00ff00));
    QCOMPARE(window->canvas()->fileName(), target);
    QCOMPARE(window->windowTitle(), target + QStringLiteral(" [*]"));
    QVERIFY(!window->isWindowModified());
    // There were two images before the save and there is one after it: the saved document starts a
    // new history under its new name.
    QCOMPARE(window->canvas()->imageList()->count(), 1);
}

void TestMainWindow::saveAsAddsTheFilterSuffix_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("saved");
    QTest::addColumn<QByteArray>("magic");
    // An empty filter means the dialog's own first choice stays selected. The expected bytes are
    // the start of each format's signature, so a file with the right name but the wrong contents
    // fails too.
    QTest::newRow("first filter") << QString() << QStringLiteral("Unknown 1") << QStringLiteral("Unknown 1.png")
                                  << QByteArray("\x89PNG");
    QTest::newRow("bmp filter") << QStringLiteral("Bmp files (*.bmp)") << QStringLiteral("drawing")
                                << QStringLiteral("drawing.bmp") << QByteArray("BM");
    // The JPEG filter offers two suffixes and the first of them is used.
    QTest::newRow("jpeg filter") << QStringLiteral("Jpeg files (*.jpg *.jpeg)") << QStringLiteral("snapshot")
                                 << QStringLiteral("snapshot.jpg") << QByteArray("\xff\xd8");
    // A name that has a suffix keeps it, whatever the filter.
    QTest::newRow("own suffix") << QStringLiteral("Jpeg files (*.jpg *.jpeg)") << QStringLiteral("mine.bmp")
                                << QStringLiteral("mine.bmp") << QByteArray("BM");
}

// A name typed without a suffix gets the one of the selected filter, instead of failing as an unknown format.
void TestMainWindow::saveAsAddsTheFilterSuffix()
{
    QFETCH(QString, filter);
    QFETCH(QString, typed);
    QFETCH(QString, saved);
    QFETCH(QByteArray, magic);
    QVERIFY(showWindow());
    m_window->openImage(patternImage(QImage::Format_RGB32, 8));
    QVERIFY(QDir::setCurrent(m_dir.path()));
    ModalAnswers answers { [&](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        if (!dialog)
            return false;
        // The folder is set before the name, so that the relative name typed next ends up in the
        // test folder.
        dialog->setDirectory(m_dir.path());
        if (!filter.isEmpty())
            dialog->selectNameFilter(filter);
        dialog->selectFile(typed);
        static_cast<QDialog *>(dialog)->accept();
        return true;
    } };
    action(QStringLiteral("actionSaveAs"))->trigger();
    QVERIFY(answers.allUsed());
    QCOMPARE(answers.unexpected, QStringList());
    const QString target = m_dir.filePath(saved);
    QCOMPARE(readAll(target).left(magic.size()), magic);
    QCOMPARE(m_window->activeCanvas()->fileName(), target);
    QVERIFY(!m_window->activeWindow()->isWindowModified());
}

// ---------------------------------------------------------------- clipboard and drops

void TestMainWindow::pasteClipboard_data()
{
    // `content` selects what goes on the clipboard, `untitled` is the number of documents expected
    // without a file, and `files` are those expected with one. The rows with 0 and no files must
    // open nothing and raise no error.
    QTest::addColumn<QString>("content");
    QTest::addColumn<int>("untitled");
    QTest::addColumn<QStringList>("files");

    QTest::newRow("two file urls") << QStringLiteral("urls") << 0
                                   << QStringList { QStringLiteral("picture.bmp"), QStringLiteral("photo.jpg") };
    QTest::newRow("image") << QStringLiteral("image") << 1 << QStringList();
    QTest::newRow("text only") << QStringLiteral("text") << 0 << QStringList();
    QTest::newRow("empty") << QStringLiteral("empty") << 0 << QStringList();
    QTest::newRow("missing file url") << QStringLiteral("missing") << 0 << QStringList();
}

void TestMainWindow::pasteClipboard()
{
    QFETCH(QString, content);
    QFETCH(int, untitled);
    QFETCH(QStringList, files);

    QVERIFY(showWindow());
    auto *data = new QMimeData;
    QList<QUrl> urls;
    for (const QString &file : files)
        urls.append(QUrl::fromLocalFile(m_dir.filePath(file)));
    if (content == QLatin1String("urls"))
        data->setUrls(urls);
    else if (content == QLatin1String("image"))
        data->setImageData(patternImage(QImage::Format_ARGB32, 0x123456));
    else if (content == QLatin1String("text"))
        data->setText(m_dir.filePath(QStringLiteral("rgb.png")));
    else if (content == QLatin1String("missing"))
        data->setUrls({ QUrl::fromLocalFile(m_dir.filePath(QStringLiteral("missing.png"))) });
    // The clipboard takes ownership of the data object, so it is not deleted here. The "empty" row
    // passes one with no content in it.
    QGuiApplication::clipboard()->setMimeData(data);

    action(QStringLiteral("actionPaste"))->trigger();
    const QStringList names = documentNames();
    QCOMPARE(names.size(), untitled + files.size());
    for (int i = 0; i < files.size(); ++i) {
        QCOMPARE(names.at(i), m_dir.filePath(files.at(i)));
        QCOMPARE(documents().at(i)->windowTitle(), m_dir.filePath(files.at(i)) + QStringLiteral(" [*]"));
    }
    if (untitled) {
        QVERIFY(names.at(0).startsWith(QStringLiteral("Unknown ")));
        QCOMPARE(QImage(*m_window->activeCanvas()->currentImage()), patternImage(QImage::Format_ARGB32, 0x123456));
        // A pasted picture has no file, so it must not enter the recent list.
        QVERIFY(m_window->recentFiles().isEmpty());
    }
}

void TestMainWindow::dropOpensInOrder()
{
    QVERIFY(showWindow());
    QWidget *target = m_window->mdiArea()->viewport();
    // Plays one whole drag: enter, then drop on the viewport, which is the part of a scroll area
    // that receives them. The background role is Highlight in between and Dark afterwards. The
    // events only point to the data, so it may live on the stack of the caller.
    auto drop = [this, target](QMimeData *data) {
        const QPoint position = target->rect().center();
        QDragEnterEvent enter(position, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &enter);
        QVERIFY(enter.isAccepted());
        QCOMPARE(m_window->mdiArea()->backgroundRole(), QPalette::Highlight);
        QDropEvent dropped(position, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &dropped);
        QVERIFY(dropped.isAccepted());
        QCOMPARE(m_window->mdiArea()->backgroundRole(), QPalette::Dark);
    };

    const QStringList files { m_dir.filePath(QStringLiteral("picture.bmp")), m_dir.filePath(QStringLiteral("rgb.png")),
        m_dir.filePath(QStringLiteral("photo.jpg")) };
    QMimeData urls;
    urls.setUrls(
        { QUrl::fromLocalFile(files.at(0)), QUrl::fromLocalFile(files.at(1)), QUrl::fromLocalFile(files.at(2)) });
    drop(&urls);
    QCOMPARE(documentNames(), files);
    QCOMPARE(m_window->activeWindow()->canvas()->fileName(), files.at(2));
    QVERIFY(m_window->activeWindow()->isMaximized());

    // A file already open is only activated.
    QMimeData again;
    again.setUrls({ QUrl::fromLocalFile(files.at(0)) });
    // A second drop in the same window also shows that the area is ready for another drag after
    // the first.
    drop(&again);
    QCOMPARE(documents().size(), 3);
    QCOMPARE(m_window->activeWindow()->canvas()->fileName(), files.at(0));

    QMimeData image;
    image.setImageData(patternImage(QImage::Format_RGB32, 0x654321));
    drop(&image);
    QCOMPARE(documents().size(), 4);
    QVERIFY(documents().at(3)->canvas()->fileName().startsWith(QStringLiteral("Unknown ")));
    QCOMPARE(QImage(*documents().at(3)->canvas()->currentImage()), patternImage(QImage::Format_RGB32, 0x654321));

    QMimeData text;
    text.setText(QStringLiteral("nothing to open"));
    drop(&text);
    // Text is accepted as a drag but opens nothing, so the count stays at four: three files and
    // one untitled picture.
    QCOMPARE(documents().size(), 4);
}

// ---------------------------------------------------------------- printing

void TestMainWindow::printPreviewGeometry()
{
    // A twentieth of the width and height is taken off on each side: 1000 / 20 = 50 and 800 / 20 =
    // 40, so x is 150, y is 90, and the size is 900 x 720.
    QCOMPARE(QtPrintPreviewDialog::insetGeometry(QRect(100, 50, 1000, 800)), QRect(150, 90, 900, 720));
    // Integer twentieths of the width and height.
    QCOMPARE(QtPrintPreviewDialog::insetGeometry(QRect(0, 0, 39, 59)), QRect(1, 2, 37, 55));

    QWidget parent;
    parent.setGeometry(100, 50, 1000, 800);
    QPrinter printer(QPrinter::HighResolution);
    {
        QtPrintPreviewDialog dialog(&printer, &parent);
        QCOMPARE(dialog.objectName(), QStringLiteral("QtPrintPreviewDialog"));
        QCOMPARE(dialog.geometry(), QRect(150, 90, 900, 720));
        QVERIFY(!dialog.windowFlags().testFlag(Qt::WindowContextHelpButtonHint));
        // Four by two inches at the screen's logical resolution. At 96 dots per inch that is 384 x
        // 192, and the preferred size is twice as much each way, 768 x 384.
        QCOMPARE(dialog.minimumSizeHint(), QSize(4 * dialog.logicalDpiX(), 2 * dialog.logicalDpiY()));
        QCOMPARE(dialog.sizeHint(), dialog.minimumSizeHint() * 2);
    }

    // From the main window: the preview of the active document, placed over the window.
    QVERIFY(showWindow());
    m_window->openFile(m_dir.filePath(QStringLiteral("rgb.png")));
    QRect previewGeometry;
    ModalAnswers answers { [&previewGeometry](QWidget *modal) {
        auto *dialog = qobject_cast<QtPrintPreviewDialog *>(modal);
        if (!dialog)
            return false;
        // Read while the dialog is open, because it no longer exists once the action returns.
        previewGeometry = dialog->geometry();
        dialog->reject();
        return true;
    } };
    action(QStringLiteral("actionPrintPreview"))->trigger();
    QVERIFY(answers.allUsed());
    QCOMPARE(previewGeometry, QtPrintPreviewDialog::insetGeometry(m_window->geometry()));
}

void TestMainWindow::propertiesShowActiveFile()
{
    QVERIFY(showWindow());
    const QString fileName = m_dir.filePath(QStringLiteral("argb.png"));
    m_window->openFile(m_dir.filePath(QStringLiteral("rgb.png")));
    // Opened last and therefore active. The rows must describe this file and not the first one.
    m_window->openFile(fileName);
    QStringList rows;
    ModalAnswers answers { [&rows](QWidget *modal) {
        auto *dialog = qobject_cast<QtDialogProperties *>(modal);
        if (!dialog)
            return false;
        // The texts are copied out before the dialog is rejected, and checked after the action has
        // returned.
        rows = dialog->rowTexts();
        dialog->reject();
        return true;
    } };
    action(QStringLiteral("actionProperties"))->trigger();
    QVERIFY(answers.allUsed());
    QVERIFY(rows.size() > 2);
    QCOMPARE(rows.at(0), QStringLiteral("Filename: ") + fileName);
    QCOMPARE(rows.at(2), QStringLiteral("Format: ARGB32"));
}

// Written out instead of using QTEST_MAIN because the window needs a QtApplication, with settings
// made before and after it is created. The returned value is the number of failed tests, which
// becomes the exit code.
int main(int argc, char **argv)
{
    // The toolkit's own dialogs, so that the tests can fill them in.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    QtApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    // The user's configuration folder is a test one.
    QStandardPaths::setTestModeEnabled(true);
    // Closing the main window in a test must not end the application.
    app.setQuitOnLastWindowClosed(false);
    // Created after the application object and so destroyed before it, along with any window still
    // held and the temporary folder.
    TestMainWindow test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_mainwindow.moc"
