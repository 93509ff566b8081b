// Where the Open, Save As and Combine file dialogs start, in a run and in the next, and Save As in the Recent list.

#include "DialogFolders.h"
#include "MainWindowFixture.h"
#include "ModalAnswers.h"
#include "QtApplication.h"
#include "QtMdiWindow.h"
#include "QtTransformMediator.h"
#include "QtWidgetImage.h"

#include <QDir>
#include <QFileDialog>
#include <QSettings>
#include <QtTest>

namespace {

/// Notes the folder a file dialog opened in, then answers it with `then`.
ModalAnswers::Answer noteFolder(QStringList *folders, const ModalAnswers::Answer &then)
{
    return [folders, then](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        if (!dialog)
            return false;
        folders->append(QDir::cleanPath(dialog->directory().absolutePath()));
        return then(modal);
    };
}

}

class TestDialogFolders : public MainWindowFixture {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void eachDialogStartsWhereItWasLastUsed();
    void foldersSurviveRestartOnlyOnceUsed_data();
    void foldersSurviveRestartOnlyOnceUsed();
    void saveAsEntersTheRecentList();

private:
    QString folder(const QString &name) const { return QDir::cleanPath(m_dir.filePath(name)); }
    /// Runs the Open, Combine and Save As dialogs, each answered by `answer`, and returns where they started.
    QStringList startFolders(const ModalAnswers::Answer &answer);
};

void TestDialogFolders::initTestCase()
{
    MainWindowFixture::initTestCase();
    for (const char *name : { "one", "two", "three" })
        QVERIFY(QDir(m_dir.path()).mkdir(QLatin1String(name)));
    QVERIFY(patternImage(QImage::Format_RGB32, 0x111111).save(folder(QStringLiteral("one/a.png"))));
    QVERIFY(patternImage(QImage::Format_RGB32, 0x222222).save(folder(QStringLiteral("two/b.png"))));
}

void TestDialogFolders::init()
{
    MainWindowFixture::init();
    // The working folder is none of them.
    QDir::setCurrent(m_dir.path());
}

QStringList TestDialogFolders::startFolders(const ModalAnswers::Answer &answer)
{
    QStringList folders;
    {
        ModalAnswers answers { noteFolder(&folders, answer) };
        m_window->openFiles();
    }
    {
        ModalAnswers answers { noteFolder(&folders, answer) };
        m_window->runTransform(QtTransformMediator::Combine);
    }
    {
        ModalAnswers answers { noteFolder(&folders, answer) };
        m_window->saveImageAs();
    }
    return folders;
}

// Each dialog keeps its own folder: using one does not move the others.
void TestDialogFolders::eachDialogStartsWhereItWasLastUsed()
{
    QVERIFY(showWindow());
    const QString a = folder(QStringLiteral("one/a.png"));
    {
        ModalAnswers answers { chooseFile(a) };
        m_window->openFiles();
        QVERIFY(answers.allUsed());
    }
    QCOMPARE(m_window->activeCanvas()->fileName(), a);
    {
        ModalAnswers answers { chooseFile(folder(QStringLiteral("two/b.png"))),
            rejectDialog("QtDialogTransformCombine") };
        m_window->runTransform(QtTransformMediator::Combine);
        QVERIFY(answers.allUsed());
        QVERIFY(answers.unexpected.isEmpty());
    }
    // The first Save As starts at the document's own file.
    QStringList saveFolders;
    {
        ModalAnswers answers { noteFolder(&saveFolders, chooseFile(folder(QStringLiteral("three/saved.png")))),
            acceptDialog("QtDialogSaveOptions") };
        m_window->saveImageAs();
        QVERIFY(answers.allUsed());
    }
    QCOMPARE(saveFolders, QStringList { folder(QStringLiteral("one")) });
    QCOMPARE(m_window->activeCanvas()->fileName(), folder(QStringLiteral("three/saved.png")));

    // Another document, from elsewhere: Save As still starts where it saved last.
    m_window->openFile(m_dir.filePath(QStringLiteral("rgb.png")));
    QCOMPARE(startFolders(rejectDialog("QFileDialog")),
        (QStringList {
            folder(QStringLiteral("one")), folder(QStringLiteral("two")), folder(QStringLiteral("three")) }));
}

void TestDialogFolders::foldersSurviveRestartOnlyOnceUsed_data()
{
    QTest::addColumn<bool>("open");
    QTest::addColumn<QStringList>("keys");
    QTest::newRow("none used") << false << QStringList();
    QTest::newRow("Open used") << true << QStringList { QStringLiteral("OpenFolder") };
}

// A folder is kept only once its dialog was used; the next run starts there. A folder that has gone since, or a
// value that names none, is not offered.
void TestDialogFolders::foldersSurviveRestartOnlyOnceUsed()
{
    QFETCH(bool, open);
    QFETCH(QStringList, keys);
    QVERIFY(showWindow());
    if (open) {
        ModalAnswers answers { chooseFile(folder(QStringLiteral("one/a.png"))) };
        m_window->openFiles();
        QVERIFY(answers.allUsed());
    }
    m_window.reset();
    {
        QSettings settings(QtApplication::settingsFileName(), QSettings::IniFormat);
        QStringList folderKeys = settings.childKeys().filter(QStringLiteral("Folder"));
        QCOMPARE(folderKeys, keys);
        if (open)
            QCOMPARE(settings.value(QStringLiteral("OpenFolder")).toString(), folder(QStringLiteral("one")));
        settings.setValue(QStringLiteral("CombineFolder"), folder(QStringLiteral("gone")));
        settings.setValue(QStringLiteral("SaveAsFolder"), 12);
    }
    QVERIFY(showWindow());
    const DialogFolders &folders = DialogFolders::instance();
    QCOMPARE(folders.folder(DialogFolders::open), open ? folder(QStringLiteral("one")) : QString());
    QCOMPARE(folders.folder(DialogFolders::combine), QString());
    QCOMPARE(folders.folder(DialogFolders::saveAs), QString());
    if (open) {
        QStringList started;
        {
            ModalAnswers answers { noteFolder(&started, rejectDialog("QFileDialog")) };
            m_window->openFiles();
        }
        QCOMPARE(started, QStringList { folder(QStringLiteral("one")) });
    }
}

// A file written with Save As goes to the top of the Recent list, as an opened one does.
void TestDialogFolders::saveAsEntersTheRecentList()
{
    QVERIFY(showWindow());
    QtMdiWindow *window = openEdited(QStringLiteral("edited.png"));
    QVERIFY(window);
    const QString opened = window->canvas()->fileName();
    const QString target = folder(QStringLiteral("three/copy.bmp"));
    {
        ModalAnswers answers { chooseFile(target) };
        m_window->saveImageAs();
        QVERIFY(answers.allUsed());
    }
    QCOMPARE(window->canvas()->fileName(), target);
    QCOMPARE(m_window->recentFiles(), (QStringList { target, opened }));
    // A cancelled Save As adds nothing.
    {
        ModalAnswers answers { rejectDialog("QFileDialog") };
        m_window->saveImageAs();
    }
    QCOMPARE(m_window->recentFiles(), (QStringList { target, opened }));
}

QUILLMARK_MAINWINDOW_TEST_MAIN(TestDialogFolders)

#include "tst_dialogfolders.moc"
