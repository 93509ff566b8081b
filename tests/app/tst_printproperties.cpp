// The print preview and properties commands.

#include "MainWindowFixture.h"
#include "ModalAnswers.h"
#include "QtApplication.h"
#include "QtDialogProperties.h"
#include "QtPrintPreviewDialog.h"

#include <QAction>
#include <QPrinter>
#include <QStandardPaths>
#include <QtTest>

// Checks where the print preview is placed and what the properties dialog lists. The placement is
// tested first on a plain widget, then both dialogs are reached through the main window's actions.
// For that, a test shows the window, opens images, sets up a ModalAnswers callback and triggers
// the action. The callback copies out what is to be compared and rejects the dialog, and the
// comparisons follow the trigger.
class TestPrintProperties : public MainWindowFixture {
    Q_OBJECT

private slots:
    void printPreviewGeometry();
    void propertiesShowActiveFile();
};

void TestPrintProperties::printPreviewGeometry()
{
    // A twentieth comes off each side: 1000 / 20 = 50 and 800 / 20 = 40 give the corner (150, 90)
    // and the size 900 x 720.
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
        QCOMPARE(dialog.minimumSizeHint(), QSize(4 * dialog.logicalDpiX(), 2 * dialog.logicalDpiY()));
        QCOMPARE(dialog.sizeHint(), dialog.minimumSizeHint() * 2);
    }

    // From the main window: the preview of the active document, placed over the window.
    QVERIFY(showWindow());
    m_window->openFile(m_dir.filePath(QStringLiteral("rgb.png")));
    QRect previewGeometry;
    // Must be in place before the trigger, as its reject() is what closes the dialog.
    ModalAnswers answers { [&previewGeometry](QWidget *modal) {
        auto *dialog = qobject_cast<QtPrintPreviewDialog *>(modal);
        if (!dialog)
            return false;
        previewGeometry = dialog->geometry();
        dialog->reject();
        return true;
    } };
    action(QStringLiteral("actionPrintPreview"))->trigger();
    QVERIFY(answers.allUsed());
    QCOMPARE(previewGeometry, QtPrintPreviewDialog::insetGeometry(m_window->geometry()));
}

void TestPrintProperties::propertiesShowActiveFile()
{
    QVERIFY(showWindow());
    const QString fileName = m_dir.filePath(QStringLiteral("argb.png"));
    // Opened first so that a second document exists: the rows must come from argb.png, opened
    // last.
    m_window->openFile(m_dir.filePath(QStringLiteral("rgb.png")));
    m_window->openFile(fileName);
    QStringList rows;
    ModalAnswers answers { [&rows](QWidget *modal) {
        auto *dialog = qobject_cast<QtDialogProperties *>(modal);
        if (!dialog)
            return false;
        rows = dialog->rowTexts();
        dialog->reject();
        return true;
    } };
    action(QStringLiteral("actionProperties"))->trigger();
    QVERIFY(answers.allUsed());
    // A failed QVERIFY leaves the test here, which keeps rows.at(2) within range.
    QVERIFY(rows.size() > 2);
    QCOMPARE(rows.at(0), QStringLiteral("Filename: ") + fileName);
    QCOMPARE(rows.at(2), QStringLiteral("Format: ARGB32"));
}

QUILLMARK_MAINWINDOW_TEST_MAIN(TestPrintProperties)

#include "tst_printproperties.moc"
