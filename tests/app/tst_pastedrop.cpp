// Paste from the clipboard and drops on the document area.

#include "MainWindowFixture.h"
#include "QtApplication.h"
#include "QtMdiArea.h"
#include "QtMdiWindow.h"
#include "QtWidgetImage.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QStandardPaths>
#include <QUrl>
#include <QtTest>

// Puts known data on the clipboard or into synthetic drag events, then checks which documents the
// main window holds afterwards. The paste test is driven by data rows and triggers the paste
// action once per row in a newly shown window. The drop test keeps one window through four drops,
// so its document counts build on each other and the order of the drops matters. In both, file
// URLs open as named documents, image data becomes an untitled one and plain text opens nothing.
class TestPasteDrop : public MainWindowFixture {
    Q_OBJECT

private slots:
    void cleanup();

    void pasteClipboard_data();
    void pasteClipboard();
    void dropOpensInOrder();
};

void TestPasteDrop::cleanup()
{
    // QtTest finds this slot by name and runs it after each test function and data row, so the
    // fixture's own teardown happens only through this call.
    MainWindowFixture::cleanup();
    // The clipboard belongs to the whole display: nothing pasted here stays for other programs.
    QGuiApplication::clipboard()->clear();
}

void TestPasteDrop::pasteClipboard_data()
{
    // The content word picks what the test puts on the clipboard; the other two columns are the
    // expected number of untitled documents and the files expected to open, in order.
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

void TestPasteDrop::pasteClipboard()
{
    QFETCH(QString, content);
    QFETCH(int, untitled);
    QFETCH(QStringList, files);

    QVERIFY(showWindow());
    // On the heap because the clipboard takes ownership in setMimeData; the test must not delete
    // it.
    auto *data = new QMimeData;
    QList<QUrl> urls;
    for (const QString &file : files)
        urls.append(QUrl::fromLocalFile(m_dir.filePath(file)));
    // The "empty" row matches no branch and leaves the data without formats. The text is the path
    // of a real picture, so that row shows that a path pasted as plain text is not opened.
    if (content == QLatin1String("urls"))
        data->setUrls(urls);
    else if (content == QLatin1String("image"))
        data->setImageData(patternImage(QImage::Format_ARGB32, 0x123456));
    else if (content == QLatin1String("text"))
        data->setText(m_dir.filePath(QStringLiteral("rgb.png")));
    else if (content == QLatin1String("missing"))
        data->setUrls({ QUrl::fromLocalFile(m_dir.filePath(QStringLiteral("missing.png"))) });
    QGuiApplication::clipboard()->setMimeData(data);

    action(QStringLiteral("actionPaste"))->trigger();
    const QStringList names = documentNames();
    // Two URLs give 0 + 2 = 2 names, the image gives 1 + 0 = 1. A wrong count ends the test here,
    // before names are read by index.
    QCOMPARE(names.size(), untitled + files.size());
    for (int i = 0; i < files.size(); ++i) {
        QCOMPARE(names.at(i), m_dir.filePath(files.at(i)));
        // Qt replaces the [*] with the modified mark only on display, so windowTitle() still
        // returns it.
        QCOMPARE(documents().at(i)->windowTitle(), m_dir.filePath(files.at(i)) + QStringLiteral(" [*]"));
    }
    if (untitled) {
        QVERIFY(names.at(0).startsWith(QStringLiteral("Unknown ")));
        QCOMPARE(QImage(*m_window->activeCanvas()->currentImage()), patternImage(QImage::Format_ARGB32, 0x123456));
        QVERIFY(m_window->recentFiles().isEmpty());
    }
}

void TestPasteDrop::dropOpensInOrder()
{
    QVERIFY(showWindow());
    QWidget *target = m_window->mdiArea()->viewport();
    auto drop = [this, target](QMimeData *data) {
        const QPoint position = target->rect().center();
        // The events go straight to the viewport and are handled before sendEvent returns, so the
        // highlight can be checked between enter and drop.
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
    // The last file is active at this point, so dropping the first one makes the change of window
    // visible.
    again.setUrls({ QUrl::fromLocalFile(files.at(0)) });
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
    // The helper still expects the text to be accepted and the background to go back to Dark; only
    // the count of 4 shows that nothing opened.
    drop(&text);
    QCOMPARE(documents().size(), 4);
}

QUILLMARK_MAINWINDOW_TEST_MAIN(TestPasteDrop)

#include "tst_pastedrop.moc"
