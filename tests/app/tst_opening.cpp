// Opening files by name, from the Open dialog, and new images from the New dialog.

#include "AddressSpaceLimit.h"
#include "MainWindowFixture.h"
#include "ModalAnswers.h"
#include "QtApplication.h"
#include "QtDialogNew.h"
#include "QtMdiWindow.h"
#include "QtStatusBar.h"
#include "QtWidgetImage.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QImageReader>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QStandardPaths>
#include <QtTest>
#include <cstdio>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

class TestOpening : public MainWindowFixture {
    Q_OBJECT

private slots:
    void openSameFileTwice();
    void openRelativeAndAbsolutePaths();
    void openUnusualNames_data();
    void openUnusualNames();
    void nothingOpensWithoutAReason_data();
    void nothingOpensWithoutAReason();
    void openFromDialog();
    void newImageFromDialog();
    void newImageKeepsToTheOpeningBudget();
};

void TestOpening::openSameFileTwice()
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
    QCOMPARE(m_window->recentFiles(), (QStringList { argb, rgb }));
    QVERIFY(m_window->activeWindow()->isMaximized());
}

// One file is one document however it is named, and the names kept are those that work from anywhere.
void TestOpening::openRelativeAndAbsolutePaths()
{
    QVERIFY(showWindow());
    QVERIFY(QDir::setCurrent(m_dir.path()));
    const QString relative = QStringLiteral("rgb.png");
    const QString absolute = QFileInfo(m_dir.filePath(relative)).canonicalFilePath();
    const QString link = m_dir.filePath(QStringLiteral("link-to-rgb.png"));
    QVERIFY(QFile::link(absolute, link));
    m_window->openFile(relative);
    m_window->openFile(absolute);
    m_window->openFile(QStringLiteral("./folder/../rgb.png"));
    m_window->openFile(link);
    QCOMPARE(documentNames(), QStringList { absolute });
    QCOMPARE(m_window->recentFiles(), QStringList { absolute });
    QFile::remove(link);

    // A relative name kept from an earlier run is kept as the file it named then.
    m_window.reset();
    {
        QSettings settings(QtApplication::settingsFileName(), QSettings::IniFormat);
        settings.setValue(QStringLiteral("RecentList"), QStringList { QStringLiteral("picture.bmp") });
    }
    QVERIFY(showWindow());
    QCOMPARE(m_window->recentFiles(),
        QStringList { QFileInfo(m_dir.filePath(QStringLiteral("picture.bmp"))).canonicalFilePath() });
}

void TestOpening::openUnusualNames_data()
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

void TestOpening::openUnusualNames()
{
    QFETCH(QString, name);
    QFETCH(bool, opens);

    QVERIFY(showWindow());
    const QString fileName = name.isEmpty() ? QString() : m_dir.filePath(name);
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
        QVERIFY(window->close());
        QTRY_VERIFY(!window);
    }
    QCoreApplication::processEvents();
    QCOMPARE(answers.unexpected, QStringList());
}

// Names that exist but are no image files open nothing, and the status bar says what they are. A name given in
// bytes that are not valid text reaches the editor with replacement characters and cannot name its file. A
// missing file is passed over without a word.
void TestOpening::nothingOpensWithoutAReason_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("said");

    QTest::newRow("folder") << "folder"
                            << "folder";
    QTest::newRow("pipe") << "pipe"
                          << "pipe";
    QTest::newRow("device") << "device"
                            << "device";
    QTest::newRow("links in a circle") << "circle"
                                       << "circle";
    QTest::newRow("link to nothing") << "dangling"
                                     << "does not exist";
    QTest::newRow("name not valid text") << "bytes"
                                         << "not valid text";
    QTest::newRow("missing") << "missing" << QString();
}

void TestOpening::nothingOpensWithoutAReason()
{
    QFETCH(QString, kind);
    QFETCH(QString, said);

    QVERIFY(showWindow());
    QString name = kind == QLatin1String("device") ? QStringLiteral("/dev/null") : m_dir.filePath(kind);
    // A name the toolkit cannot spell is removed by its bytes: the test folder could not be removed otherwise.
    struct RemovedAtEnd {
        QByteArray bytes;
        ~RemovedAtEnd()
        {
            if (!bytes.isEmpty())
                ::unlink(bytes.constData());
        }
    } removedAtEnd;
    if (kind == QLatin1String("pipe")) {
        QCOMPARE(::mkfifo(QFile::encodeName(name).constData(), 0600), 0);
    } else if (kind == QLatin1String("circle")) {
        QVERIFY(QFile::link(m_dir.filePath(QStringLiteral("round")), name));
        QVERIFY(QFile::link(name, m_dir.filePath(QStringLiteral("round"))));
    } else if (kind == QLatin1String("dangling")) {
        QVERIFY(QFile::link(m_dir.filePath(QStringLiteral("gone.png")), name));
    } else if (kind == QLatin1String("bytes")) {
        // A good picture under a name holding a byte that is not UTF-8, named as the command line hands it on.
        const QByteArray bytes = QFile::encodeName(m_dir.path()) + "/picture-\xff.png";
        const QByteArray png = readAll(m_dir.filePath(QStringLiteral("rgb.png")));
        removedAtEnd.bytes = bytes;
        FILE *file = std::fopen(bytes.constData(), "wb");
        QVERIFY(file);
        QCOMPARE(std::fwrite(png.constData(), 1, size_t(png.size()), file), size_t(png.size()));
        QCOMPARE(std::fclose(file), 0);
        name = QString::fromLocal8Bit(bytes);
        QVERIFY(name.contains(QChar::ReplacementCharacter));
    }
    ModalAnswers answers;
    m_window->openFile(name);
    QCoreApplication::processEvents();
    QCOMPARE(documentNames(), QStringList());
    QCOMPARE(m_window->recentFiles(), QStringList());
    const QString message = m_window->statusBarWidget()->currentMessage();
    if (said.isEmpty()) {
        QCOMPARE(message, QString());
    } else {
        QVERIFY2(message.startsWith(QStringLiteral("\"%1\" cannot be opened. ").arg(name)), qPrintable(message));
        QVERIFY2(message.contains(said), qPrintable(message));
    }
    QCOMPARE(answers.unexpected, QStringList());
}

void TestOpening::openFromDialog()
{
    QVERIFY(showWindow());
    QStringList filters;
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
            edit->setText(QStringLiteral("\"picture.bmp\" \"rgb.png\""));
            static_cast<QDialog *>(dialog)->accept();
            return true;
        } };
        action(QStringLiteral("actionOpen"))->trigger();
        QVERIFY(answers.allUsed());
        QCOMPARE(answers.unexpected, QStringList());
    }
    // The editor's own formats first, then every format the image plug-ins read, then anything.
    QCOMPARE(filters.size(), 3);
    QCOMPARE(filters.at(0), QStringLiteral("Image files (*.bmp *.png *.jpg *.jpeg)"));
    QVERIFY2(filters.at(1).startsWith(QStringLiteral("All images (")), qPrintable(filters.at(1)));
    for (const QByteArray &format : QImageReader::supportedImageFormats())
        QVERIFY2(filters.at(1).contains(QStringLiteral("*.") + QString::fromLatin1(format)), format.constData());
    QCOMPARE(filters.at(2), QStringLiteral("All files (*)"));
    QCOMPARE(mode, QFileDialog::ExistingFiles);
    // In the order the dialog gives them.
    const QStringList expected { m_dir.filePath(QStringLiteral("picture.bmp")),
        m_dir.filePath(QStringLiteral("rgb.png")) };
    QCOMPARE(documentNames(), expected);
    QCOMPARE(m_window->recentFiles(), (QStringList { expected.at(1), expected.at(0) }));

    ModalAnswers cancel { rejectDialog("QFileDialog") };
    action(QStringLiteral("actionOpen"))->trigger();
    QVERIFY(cancel.allUsed());
    QCOMPARE(documentNames(), expected);
}

void TestOpening::newImageFromDialog()
{
    QVERIFY(showWindow());
    {
        ModalAnswers answers { [](QWidget *modal) {
            auto *dialog = qobject_cast<QtDialogNew *>(modal);
            if (!dialog)
                return false;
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
        QVERIFY(limit && limit->isActive());
        limit.reset();
        QVERIFY(answers.allUsed());
        QCOMPARE(answers.unexpected, QStringList());
    }
    QCOMPARE(documents().size(), 1);
    QCOMPARE(m_window->statusBarWidget()->currentMessage(),
        QStringLiteral("Not enough memory for a new image of 8000 x 8000 pixels."));
}

// New makes no image that opening would refuse: the limits in the settings file hold for both. The dialog
// says why and stays open; nothing is allocated.
void TestOpening::newImageKeepsToTheOpeningBudget()
{
    {
        QSettings settings(QtApplication::settingsFileName(), QSettings::IniFormat);
        settings.setValue(QStringLiteral("OpenMaxPixels"), 300000);
    }
    QVERIFY(showWindow());
    QString reason;
    bool okEnabled = true;
    bool stayedOpen = false;
    {
        ModalAnswers answers { [&](QWidget *modal) {
            auto *dialog = qobject_cast<QtDialogNew *>(modal);
            if (!dialog)
                return false;
            const QList<QSpinBox *> boxes = dialog->findChildren<QSpinBox *>();
            boxes.at(0)->setValue(800);
            boxes.at(1)->setValue(500);
            reason = dialog->refusal();
            okEnabled = dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->isEnabled();
            dialog->accept();
            stayedOpen = dialog->isVisible();
            dialog->reject();
            return true;
        } };
        action(QStringLiteral("actionNew"))->trigger();
        QVERIFY(answers.allUsed());
        QCOMPARE(answers.unexpected, QStringList());
    }
    QCOMPARE(reason, QStringLiteral("800 × 500 pixels are too many: an image may have up to 0.3 megapixels."));
    QVERIFY(!okEnabled);
    QVERIFY(stayedOpen);
    QCOMPARE(documents().size(), 0);

    // Within the limit the image is made.
    {
        ModalAnswers answers { [](QWidget *modal) {
            auto *dialog = qobject_cast<QtDialogNew *>(modal);
            if (!dialog)
                return false;
            const QList<QSpinBox *> boxes = dialog->findChildren<QSpinBox *>();
            boxes.at(0)->setValue(500);
            boxes.at(1)->setValue(500);
            dialog->accept();
            return true;
        } };
        action(QStringLiteral("actionNew"))->trigger();
        QVERIFY(answers.allUsed());
    }
    QCOMPARE(documents().size(), 1);
    QCOMPARE(m_window->activeCanvas()->currentImage()->size(), QSize(500, 500));
}

QUILLMARK_MAINWINDOW_TEST_MAIN(TestOpening)

#include "tst_opening.moc"
