// Closing documents and the main window, and saving: the question, the file dialog, failures.

#include "MainWindowFixture.h"
#include "ModalAnswers.h"
#include "QtApplication.h"
#include "QtImageList.h"
#include "QtMdiWindow.h"
#include "QtStatusBar.h"
#include "QtWidgetImage.h"

#include <QAction>
#include <QBuffer>
#include <QDir>
#include <QFileDialog>
#include <QImageWriter>
#include <QMessageBox>
#include <QPointer>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStandardPaths>
#include <QtTest>
#include <optional>

// The tests put a ModalAnswers in place before the call that opens a modal, because close() or
// trigger() does not come back until the modal is answered. Afterwards they check three things:
// that the prepared answers were used up, that nothing unexpected appeared, and, where the wording
// matters, the texts in seen, which follow the order of the modals.
class TestCloseSave : public MainWindowFixture {
    Q_OBJECT

private slots:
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
    void saveAsAsksHowAndSaveReuses();
};

// An untitled document has no file behind it, so closing it asks even while isWindowModified() is
// false. Answering No lets the window close.
void TestCloseSave::closeUntitledAsksEvenUntouched()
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
    // A name that does not match leaves the capture empty, which converts to 0 and fails the next
    // check. The start is not assumed to be 1: after "Unknown 3" the second document must be
    // "Unknown 4".
    const int number = pattern.match(first).captured(1).toInt();
    QVERIFY(number > 0);
    QCOMPARE(second, QStringLiteral("Unknown %1").arg(number + 1));
    QVERIFY(!windows.at(1)->isWindowModified());

    // A QPointer turns null when its window is deleted, which makes the deletion testable; the
    // plain pointer in the list would be left dangling.
    QPointer<QtMdiWindow> window = windows.at(1);
    ModalAnswers answers { press(QMessageBox::No) };
    QVERIFY(window->close());
    QCOMPARE(answers.seen, QStringList { QStringLiteral("\"%1\" not saved, Save now?").arg(second) });
    QCOMPARE(answers.unexpected, QStringList());
    // Runs the event loop while waiting, because the window may be deleted only after close() has
    // returned.
    QTRY_VERIFY(!window);
    QCOMPARE(documents().size(), 1);
}

void TestCloseSave::closeYesSavesInPlace()
{
    QVERIFY(showWindow());
    QPointer<QtMdiWindow> window = openEdited(QStringLiteral("inplace.png"));
    QVERIFY(window);
    // Copied now because the window, and its canvas with it, is gone by the time the file is
    // checked.
    const QString fileName = window->canvas()->fileName();
    QVERIFY(window->isWindowModified());

    // No file dialog: the only modal is the question.
    ModalAnswers answers { press(QMessageBox::Yes) };
    QVERIFY(window->close());
    QCOMPARE(answers.seen, QStringList { QStringLiteral("\"%1\" not saved, Save now?").arg(fileName) });
    QCOMPARE(answers.unexpected, QStringList());
    QTRY_VERIFY(!window);
    // The reader picks the format of the image it returns, and QImage's comparison takes the
    // format into account, so both sides are brought to RGB32.
    QCOMPARE(QImage(fileName).convertToFormat(QImage::Format_RGB32), patternImage(QImage::Format_RGB32, 0xff0000));
    // Saving must leave the file in the recent list exactly once, with no second entry.
    QCOMPARE(m_window->recentFiles(), QStringList { fileName });
}

void TestCloseSave::closeCancelKeepsModified()
{
    QVERIFY(showWindow());
    QPointer<QtMdiWindow> window = openEdited(QStringLiteral("cancel.png"));
    QVERIFY(window);
    // The raw bytes are kept rather than the decoded image, so even a rewrite with equal pixels
    // but other encoding would be noticed.
    const QByteArray before = readAll(window->canvas()->fileName());

    ModalAnswers answers { press(QMessageBox::Cancel) };
    QVERIFY(!window->close());
    QVERIFY(answers.allUsed());
    // Delivers pending deletions by hand. Without this a window wrongly queued for deletion would
    // still exist at the next check, and the test would pass.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(window);
    QVERIFY(window->isVisible());
    QVERIFY(window->isWindowModified());
    // The title holds the literal [*] placeholder; Qt shows an asterisk in its place while the
    // window is modified.
    QCOMPARE(window->windowTitle(), window->canvas()->fileName() + QStringLiteral(" [*]"));
    // Both images are still listed, the one opened and the edit, so the cancelled close has not
    // cost the undo step.
    QCOMPARE(window->canvas()->imageList()->count(), 2);
    QCOMPARE(readAll(window->canvas()->fileName()), before);
    QCOMPARE(m_window->activeWindow(), window.data());
}

void TestCloseSave::closeUntitledYesAsksForName()
{
    QVERIFY(showWindow());
    m_window->openImage(patternImage(QImage::Format_ARGB32, 9));
    QPointer<QtMdiWindow> window = m_window->activeWindow();

    // Cancelling the file dialog keeps the document.
    {
        // The answers stand in the order the modals appear: Yes to the question, then a rejected
        // file dialog, which must make close() return false.
        ModalAnswers answers { press(QMessageBox::Yes), rejectDialog("QFileDialog") };
        QVERIFY(!window->close());
        QVERIFY(answers.allUsed());
        QCOMPARE(answers.unexpected, QStringList());
    }
    QVERIFY(window);

    const QString target = m_dir.filePath(QStringLiteral("untitled-saved.png"));
    // Saving as PNG brings a third modal, the save options, after the name has been chosen.
    ModalAnswers answers { press(QMessageBox::Yes), chooseFile(target), acceptDialog("QtDialogSaveOptions") };
    QVERIFY(window->close());
    QVERIFY(answers.allUsed());
    QCOMPARE(answers.unexpected, QStringList());
    QTRY_VERIFY(!window);
    QCOMPARE(QImage(target).convertToFormat(QImage::Format_ARGB32), patternImage(QImage::Format_ARGB32, 9));
}

void TestCloseSave::failedSaveKeepsDocument()
{
    QVERIFY(showWindow());
    // PNG data under a suffix no writer knows: it opens, but cannot be written back.
    QPointer<QtMdiWindow> window = openEdited(QStringLiteral("unknown.xyz"));
    QVERIFY(window);
    const QString fileName = window->canvas()->fileName();
    const QByteArray before = readAll(fileName);
    // The fixed start of the message alone. The reason that follows the line break is not spelled
    // out, so the tests compare the beginning and, on closing, that more text comes after it.
    const QString failure = QStringLiteral("\"%1\" could not be saved:\n").arg(fileName);

    // Run after each failed attempt: name, title, edit, file contents and undo must be as they
    // were. A failing QVERIFY in here leaves just the lambda, not the test.
    auto verifyUnchanged = [&] {
        QVERIFY(window);
        QVERIFY(window->isWindowModified());
        QCOMPARE(window->canvas()->fileName(), fileName);
        QCOMPARE(window->windowTitle(), fileName + QStringLiteral(" [*]"));
        QCOMPARE(window->canvas()->imageList()->count(), 2);
        // Index 1 is the second of the two images, so the failure has not stepped the document
        // back to the opened one.
        QCOMPARE(window->canvas()->imageList()->index(), 1);
        QCOMPARE(readAll(fileName), before);
        QVERIFY(action(QStringLiteral("actionUndo"))->isEnabled());
    };

    // Closing: Yes, the write fails, the user is told, and the window stays.
    {
        // Yes starts the save, and Ok dismisses the message about its failure.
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
    // The lambda's own return does not stop the test. Without this check it would go on to use a
    // window that may be null.
    if (QTest::currentTestFailed())
        return;

    // Save in place.
    {
        // Saving directly asks no question, so the failure message is the first modal and stands
        // at index 0 in seen.
        ModalAnswers answers { press(QMessageBox::Ok) };
        QVERIFY(!window->save());
        QVERIFY(answers.allUsed());
        QVERIFY(answers.seen.at(0).startsWith(failure));
    }
    verifyUnchanged();

    // Save As under another unwritable name keeps the old name and leaves nothing behind.
    const QString other = m_dir.filePath(QStringLiteral("other.xyz"));
    {
        // The file dialog takes index 0 in seen, which puts the failure message at index 1.
        ModalAnswers answers { chooseFile(other), press(QMessageBox::Ok) };
        action(QStringLiteral("actionSaveAs"))->trigger();
        QVERIFY(answers.allUsed());
        QCOMPARE(answers.unexpected, QStringList());
        QVERIFY2(answers.seen.at(1).startsWith(QStringLiteral("\"%1\" could not be saved:\n").arg(other)),
            qPrintable(answers.seen.at(1)));
    }
    verifyUnchanged();
    // The wildcard and the Hidden flag also catch leftovers whose names extend the target, such as
    // a temporary file beside it.
    QCOMPARE(QDir(m_dir.path()).entryList({ QStringLiteral("other.xyz*") }, QDir::Files | QDir::Hidden), QStringList());

    // A name in a "folder" that is a plain file cannot be written even with every permission.
    const QString underFile = m_dir.filePath(QStringLiteral("rgb.png/inside.png"));
    // Called on the canvas itself with no answers prepared, so the failure has to come back as the
    // return value.
    QVERIFY(!window->canvas()->saveAs(underFile));
    QCOMPARE(window->canvas()->fileName(), fileName);
    verifyUnchanged();
}

// Closing the main window asks about the documents one after another, and the first Cancel ends
// the whole close.
void TestCloseSave::mainWindowCloseStopsAtCancel()
{
    QVERIFY(showWindow());
    QPointer<QtMdiWindow> first = openEdited(QStringLiteral("close1.png"));
    QPointer<QtMdiWindow> second = openEdited(QStringLiteral("close2.png"));
    QPointer<QtMdiWindow> third = openEdited(QStringLiteral("close3.png"));
    QVERIFY(first && second && third);
    const QByteArray firstBytes = readAll(first->canvas()->fileName());

    // Two answers for three modified documents: after Cancel on the second, the third must not be
    // asked about, or it would turn up in unexpected.
    ModalAnswers answers { press(QMessageBox::No), press(QMessageBox::Cancel) };
    QVERIFY(!m_window->close());
    QVERIFY(answers.allUsed());
    QCOMPARE(answers.unexpected, QStringList());
    QCOMPARE(answers.seen,
        (QStringList { QStringLiteral("\"%1\" not saved, Save now?").arg(m_dir.filePath(QStringLiteral("close1.png"))),
            QStringLiteral("\"%1\" not saved, Save now?").arg(m_dir.filePath(QStringLiteral("close2.png"))) }));
    // The first document stays closed although the main window does not; a later Cancel does not
    // bring it back.
    QTRY_VERIFY(!first);
    QVERIFY(second && third);
    QVERIFY(second->isWindowModified() && third->isWindowModified());
    QVERIFY(m_window->isVisible());
    // The remaining documents must also keep the order in which they were opened.
    QCOMPARE(documents(), (QList<QtMdiWindow *> { second.data(), third.data() }));
    // No means not saved.
    QCOMPARE(readAll(m_dir.filePath(QStringLiteral("close1.png"))), firstBytes);
}

// Window > Close all closes the untouched document first; Cancel on the active one leaves its captions whole.
void TestCloseSave::closeAllCancelledKeepsTheStatusBar()
{
    QVERIFY(showWindow());
    m_window->openFile(m_dir.filePath(QStringLiteral("rgb.png")));
    QPointer<QtMdiWindow> untouched = m_window->activeWindow();
    QPointer<QtMdiWindow> edited = openEdited(QStringLiteral("closeall.png"));
    QVERIFY(untouched && edited);
    // One step gives 1.10. Together with the position set below, this puts values in the status
    // bar whose loss would show after the cancelled close.
    edited->canvas()->zoomIn();
    QtStatusBar *bar = m_window->statusBarWidget();
    bar->setPosition(QPoint(4, 5));
    QCOMPARE(bar->zoomText(), QStringLiteral("Zoom: 1.10"));

    // One answer is enough: the other document comes from a file and has no changes, so it closes
    // without a question.
    ModalAnswers answers { press(QMessageBox::Cancel) };
    action(QStringLiteral("actionCloseAll"))->trigger();
    QVERIFY(answers.allUsed());
    QTRY_VERIFY(!untouched);
    QVERIFY(edited);
    // Closing the untouched document must leave the edited one active, since the status bar texts
    // checked next belong to it.
    QCOMPARE(m_window->activeWindow(), edited.data());
    QCOMPARE(bar->zoomText(), QStringLiteral("Zoom: 1.10"));
    QCOMPARE(bar->positionText(), QStringLiteral("Position: 4, 5"));
}

void TestCloseSave::saveAsFormatFollowsSuffix()
{
    QVERIFY(showWindow());
    m_window->openFile(m_dir.filePath(QStringLiteral("argb.png")));
    QtMdiWindow *window = m_window->activeWindow();
    // An opaque image, so the comparison after the save does not depend on how BMP treats alpha.
    window->canvas()->pushImage(patternImage(QImage::Format_RGB32, 0x00ff00));

    const QString target = m_dir.filePath(QStringLiteral("x.bmp"));
    QStringList filters;
    // Besides choosing the file, this answer fills filters with the name filters the dialog
    // offered.
    ModalAnswers answers { chooseFile(target, &filters) };
    action(QStringLiteral("actionSaveAs"))->trigger();
    QVERIFY(answers.allUsed());
    QCOMPARE(answers.unexpected, QStringList());
    // Png is listed twice: once at the front, matching the suffix of the open argb.png, and once
    // in its place after Bmp and Jpeg.
    QCOMPARE(filters,
        (QStringList { QStringLiteral("Png files (*.png)"), QStringLiteral("Bmp files (*.bmp)"),
            QStringLiteral("Jpeg files (*.jpg *.jpeg)"), QStringLiteral("Png files (*.png)") }));

    // BMP files begin with these two letters, so this proves the format written and not just the
    // name: a PNG stored as x.bmp would fail.
    QCOMPARE(readAll(target).left(2), QByteArray("BM"));
    QCOMPARE(QImage(target).convertToFormat(QImage::Format_RGB32), patternImage(QImage::Format_RGB32, 0x00ff00));
    QCOMPARE(window->canvas()->fileName(), target);
    QCOMPARE(window->windowTitle(), target + QStringLiteral(" [*]"));
    QVERIFY(!window->isWindowModified());
    // An edit was pushed before the save, yet a single image is left: the list starts again from
    // what was saved.
    QCOMPARE(window->canvas()->imageList()->count(), 1);
}

void TestCloseSave::saveAsAddsTheFilterSuffix_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("saved");
    // The first bytes the file must have. The test compares as many bytes as the row gives, four
    // for PNG and two for BMP and JPEG.
    QTest::addColumn<QByteArray>("magic");
    // With no filter given the dialog keeps its own first one, which here leads to .png.
    QTest::newRow("first filter") << QString() << QStringLiteral("Unknown 1") << QStringLiteral("Unknown 1.png")
                                  << QByteArray("\x89PNG");
    QTest::newRow("bmp filter") << QStringLiteral("Bmp files (*.bmp)") << QStringLiteral("drawing")
                                << QStringLiteral("drawing.bmp") << QByteArray("BM");
    // This filter has two patterns; the first of them, .jpg, supplies the suffix.
    QTest::newRow("jpeg filter") << QStringLiteral("Jpeg files (*.jpg *.jpeg)") << QStringLiteral("snapshot")
                                 << QStringLiteral("snapshot.jpg") << QByteArray("\xff\xd8");
    // A name that has a suffix keeps it, whatever the filter.
    QTest::newRow("own suffix") << QStringLiteral("Jpeg files (*.jpg *.jpeg)") << QStringLiteral("mine.bmp")
                                << QStringLiteral("mine.bmp") << QByteArray("BM");
}

// A name typed without a suffix gets the one of the selected filter, instead of failing as an unknown format.
void TestCloseSave::saveAsAddsTheFilterSuffix()
{
    QFETCH(QString, filter);
    QFETCH(QString, typed);
    QFETCH(QString, saved);
    QFETCH(QByteArray, magic);
    QVERIFY(showWindow());
    m_window->openImage(patternImage(QImage::Format_RGB32, 8));
    // The typed names carry no folder, so a name resolved against the working directory still ends
    // up in the test's folder.
    QVERIFY(QDir::setCurrent(m_dir.path()));
    // Returns false for a modal that is not a file dialog. It captures by reference, so the
    // fetched values must outlive the answers, as they do in this function.
    const ModalAnswers::Answer files = [&](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        if (!dialog)
            return false;
        dialog->setDirectory(m_dir.path());
        if (!filter.isEmpty())
            dialog->selectNameFilter(filter);
        dialog->selectFile(typed);
        // accept() is protected in QFileDialog but public in QDialog. The call is virtual, so the
        // file dialog's own version still runs.
        static_cast<QDialog *>(dialog)->accept();
        return true;
    };
    // PNG and JPEG ask how to write them; BMP does not.
    std::optional<ModalAnswers> answers;
    // The number of answers depends on the format: an options answer prepared for BMP would stay
    // unused and fail allUsed(). The optional lets either set be constructed in place.
    if (saved.endsWith(QLatin1String(".bmp")))
        answers.emplace(std::initializer_list<ModalAnswers::Answer> { files });
    else
        answers.emplace(std::initializer_list<ModalAnswers::Answer> { files, acceptDialog("QtDialogSaveOptions") });
    action(QStringLiteral("actionSaveAs"))->trigger();
    QVERIFY(answers->allUsed());
    QCOMPARE(answers->unexpected, QStringList());
    const QString target = m_dir.filePath(saved);
    QCOMPARE(readAll(target).left(magic.size()), magic);
    QCOMPARE(m_window->activeCanvas()->fileName(), target);
    QVERIFY(!m_window->activeWindow()->isWindowModified());
}

// Save As to JPEG asks for the quality after the name; cancelling it writes nothing. The quality chosen is
// used, remembered, and a later Save of the file uses it again without asking.
void TestCloseSave::saveAsAsksHowAndSaveReuses()
{
    QVERIFY(showWindow());
    QImage photo(120, 80, QImage::Format_RGB32);
    // Gives neighbouring pixels very different colours, so that different qualities lead to
    // different bytes. Pixel (1, 1), for example, gets red 112648 & 255 = 8, green 1 and blue 0.
    for (int y = 0; y < photo.height(); ++y)
        for (int x = 0; x < photo.width(); ++x)
            photo.setPixel(x, y, qRgb((x * 7919 + y * 104729) & 255, (x * y) & 255, (x ^ y) & 255));
    m_window->openImage(photo);
    QtMdiWindow *window = m_window->activeWindow();
    const QString untitled = window->canvas()->fileName();
    const QString target = m_dir.filePath(QStringLiteral("asked.jpg"));
    // Encodes an image in memory at a given quality as the reference for the saved file. Comparing
    // byte for byte works only while saving uses the same JPEG writer with no other setting that
    // changes the output.
    const auto atQuality = [](const QImage &image, int quality) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "jpg");
        writer.setQuality(quality);
        writer.write(image);
        return bytes;
    };

    {
        // The name is accepted and the options are then rejected, so the save stops between the
        // two dialogs. Neither the file nor the document's new name may exist afterwards.
        ModalAnswers answers { chooseFile(target), rejectDialog("QtDialogSaveOptions") };
        action(QStringLiteral("actionSaveAs"))->trigger();
        QVERIFY(answers.allUsed());
        QCOMPARE(answers.unexpected, QStringList());
    }
    QVERIFY(!QFile::exists(target));
    QCOMPARE(window->canvas()->fileName(), untitled);

    // Starts at 0, so the later comparison with 90 also shows that the options handler ran.
    int offered = 0;
    {
        ModalAnswers answers { chooseFile(target), [&](QWidget *modal) {
                                  if (!modal->inherits("QtDialogSaveOptions"))
                                      return false;
                                  // Takes the first spin box found in the dialog, whatever its
                                  // name; another one found earlier would break this step.
                                  auto *quality = modal->findChild<QSpinBox *>();
                                  offered = quality->value();
                                  quality->setValue(30);
                                  static_cast<QDialog *>(modal)->accept();
                                  return true;
                              } };
        action(QStringLiteral("actionSaveAs"))->trigger();
        QVERIFY(answers.allUsed());
        QCOMPARE(answers.unexpected, QStringList());
    }
    // The value offered before a quality has been chosen; the cancelled attempt must not have
    // changed it.
    QCOMPARE(offered, 90);
    QCOMPARE(readAll(target), atQuality(photo, 30));
    // The window keeps the chosen quality in its save options, apart from the document.
    QCOMPARE(m_window->saveOptions().jpegQuality, 30);

    // Mirroring left to right keeps the size but changes the pixels, so an unwritten edit cannot
    // pass as a saved one.
    const QImage edited = photo.mirrored(true, false);
    window->canvas()->pushImage(edited);
    {
        // With no answers prepared, a dialog opened by Save would be recorded in unexpected.
        ModalAnswers none;
        action(QStringLiteral("actionSave"))->trigger();
        QCOMPARE(none.unexpected, QStringList());
    }
    // One comparison covers both points: the new pixels were written, and at the quality of 30
    // chosen earlier, not the 90 first offered.
    QCOMPARE(readAll(target), atQuality(edited, 30));
    QVERIFY(!window->isWindowModified());
}

QUILLMARK_MAINWINDOW_TEST_MAIN(TestCloseSave)

#include "tst_closesave.moc"
