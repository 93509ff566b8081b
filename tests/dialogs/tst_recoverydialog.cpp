/*
 * Checks how the recovery dialog presents its entries and how the check boxes and the pressed
 * button together decide what is restored or discarded. The helpers build entries in memory,
 * reduce a result to its titles and find a button by its text. Each test constructs its own
 * dialog, so no dialog state passes from one to the next. The data-driven test runs the dialog
 * modally, so its click has to be queued before exec() is entered.
 */
#include "QtDialogRecovery.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

namespace {
RecoveryEntry entry(const QString &title, const QString &fileName, QRgb colour)
{
    RecoveryEntry e;
    // The path is only text made from the title, "a.png" giving /tmp/a.png.qmrecovery; no such
    // file is created here.
    e.path = QStringLiteral("/tmp/%1.qmrecovery").arg(title);
    e.title = title;
    e.fileName = fileName;
    e.imageSize = QSize(6000, 4000);
    e.savedAt = QDateTime(QDate(2026, 3, 14), QTime(15, 9));
    e.thumbnail = QImage(160, 107, QImage::Format_ARGB32);
    e.thumbnail.fill(colour);
    return e;
}

QStringList titles(const QList<RecoveryEntry> &entries)
{
    QStringList result;
    for (const RecoveryEntry &e : entries)
        result << e.title;
    return result;
}

// The whole text must match, so a label with a mnemonic ampersand would not be found and the
// result would be null.
QPushButton *button(QDialog *dialog, const QString &text)
{
    for (QPushButton *b : dialog->findChildren<QPushButton *>())
        if (b->text() == text)
            return b;
    return nullptr;
}
}

class TestRecoveryDialog : public QObject {
    Q_OBJECT
private slots:
    void listsEveryEntry()
    {
        // The second entry has no file name, which is the case that must show "not saved yet"
        // further down.
        QtDialogRecovery dialog({ entry("beach.jpg", "/photos/beach.jpg", qRgb(200, 180, 90)),
            entry("Unknown 3", QString(), qRgb(9, 9, 90)) });
        QTreeWidget *list = dialog.list();
        QCOMPARE(list->topLevelItemCount(), 2);
        QTreeWidgetItem *first = list->topLevelItem(0);
        QVERIFY(first->text(0).contains(QStringLiteral("beach.jpg")));
        QVERIFY(first->text(0).contains(QStringLiteral("/photos/beach.jpg")));
        QCOMPARE(first->text(1), QStringLiteral("6000 × 4000"));
        // The expected text goes through the default locale as well, so the test does not depend
        // on the language of the machine it runs on.
        QCOMPARE(first->text(2), QLocale().toString(QDateTime(QDate(2026, 3, 14), QTime(15, 9)), QLocale::ShortFormat));
        QVERIFY(!first->icon(0).isNull());
        QCOMPARE(first->checkState(0), Qt::Checked);
        QVERIFY(list->topLevelItem(1)->text(0).contains(QStringLiteral("not saved yet")));
        QCOMPARE(dialog.objectName(), QStringLiteral("QtDialogRecovery"));
        QVERIFY(!list->whatsThis().isEmpty());
    }

    void choices_data()
    {
        QTest::addColumn<QList<int>>("unchecked");
        QTest::addColumn<QString>("pressed");
        QTest::addColumn<QStringList>("restored");
        QTest::addColumn<QStringList>("discarded");
        QTest::addColumn<int>("result");
        const QStringList all { "a.png", "b.png", "c.png" };
        QTest::newRow("restore all") << QList<int>() << "Restore" << all << QStringList() << int(QDialog::Accepted);
        QTest::newRow("restore some") << QList<int> { 1 } << "Restore" << QStringList { "a.png", "c.png" }
                                      << QStringList() << int(QDialog::Accepted);
        // Unchecking rows 0 and 2 leaves b.png. Discard ends with Accepted just as Restore does,
        // so a caller has to look at the two lists to tell them apart.
        QTest::newRow("discard one") << QList<int> { 0, 2 } << "Discard" << QStringList() << QStringList { "b.png" }
                                     << int(QDialog::Accepted);
        // All three entries stay checked here, yet both lists must be empty: the lists depend on
        // the button as well as on the check marks.
        QTest::newRow("later keeps everything")
            << QList<int>() << "Later" << QStringList() << QStringList() << int(QDialog::Rejected);
    }
    void choices()
    {
        QFETCH(QList<int>, unchecked);
        QFETCH(QString, pressed);
        QFETCH(QStringList, restored);
        QFETCH(QStringList, discarded);
        QFETCH(int, result);
        QtDialogRecovery dialog({ entry("a.png", "/a.png", qRgb(255, 0, 0)), entry("b.png", "/b.png", qRgb(0, 255, 0)),
            entry("c.png", "/c.png", qRgb(0, 0, 255)) });
        for (int row : unchecked)
            dialog.list()->topLevelItem(row)->setCheckState(0, Qt::Unchecked);
        // exec() blocks, so the click waits in a zero timer that fires once the dialog's event
        // loop runs. Passing the dialog as context drops the timer if the dialog is destroyed
        // first.
        QTimer::singleShot(0, &dialog, [&dialog, pressed] { button(&dialog, pressed)->click(); });
        QCOMPARE(dialog.exec(), result);
        QCOMPARE(titles(dialog.entriesToRestore()), restored);
        QCOMPARE(titles(dialog.entriesToDiscard()), discarded);
    }

    // Nothing checked: only "Later" can be pressed.
    void nothingCheckedOffersOnlyLater()
    {
        QtDialogRecovery dialog({ entry("a.png", "/a.png", qRgb(255, 0, 0)) });
        QVERIFY(button(&dialog, "Restore")->isEnabled());
        dialog.list()->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
        QVERIFY(!button(&dialog, "Restore")->isEnabled());
        QVERIFY(!button(&dialog, "Discard")->isEnabled());
        QVERIFY(button(&dialog, "Later")->isEnabled());
        // Checking the entry again must bring the buttons back, so their state has to follow every
        // change and not just the first one.
        dialog.list()->topLevelItem(0)->setCheckState(0, Qt::Checked);
        QVERIFY(button(&dialog, "Discard")->isEnabled());
    }
};

QTEST_MAIN(TestRecoveryDialog)
#include "tst_recoverydialog.moc"
