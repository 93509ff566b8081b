#include "ActionTable.h"
#include "MainWindow.h"
#include "ModalWatcher.h"
#include "QtApplication.h"

#include <QAction>
#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QStandardPaths>
#include <QtTest>

// The Help menu's dialogs run modally over the main window, close with their OK button and are gone afterwards.
class TestHelpActions : public QObject {
    Q_OBJECT
private slots:
    void dialogRunsModallyAndIsDeleted_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("className");
        QTest::addColumn<QString>("title");
        QTest::newRow("hints") << int(ActionId::Hints) << QStringLiteral("QtDialogHints") << QStringLiteral("Hints");
        QTest::newRow("about") << int(ActionId::About) << QStringLiteral("QtDialogAbout") << QStringLiteral("About");
    }
    void dialogRunsModallyAndIsDeleted()
    {
        QFETCH(int, id);
        QFETCH(QString, className);
        QFETCH(QString, title);
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QAction *action = window.action(ActionId(id));
        QVERIFY(action);
        QVERIFY(action->isEnabled());

        QString shownClass;
        QString shownTitle;
        QObject *shownParent = nullptr;
        bool modal = false;
        bool closedByOk = false;
        ModalWatcher watcher([&](QWidget *dialog) {
            shownClass = QString::fromLatin1(dialog->metaObject()->className());
            shownTitle = dialog->windowTitle();
            shownParent = dialog->parent();
            modal = dialog->isModal();
            auto *buttons = dialog->findChild<QDialogButtonBox *>();
            QPushButton *ok = buttons ? buttons->button(QDialogButtonBox::Ok) : nullptr;
            if (ok)
                ok->click();
            closedByOk = ok && !dialog->isVisible();
            // Never left open: a dialog without its button would hold the test in exec.
            dialog->close();
        });
        action->trigger();
        QVERIFY(watcher.seen());
        QCOMPARE(shownClass, className);
        QCOMPARE(shownTitle, title);
        QCOMPARE(shownParent, &window);
        QVERIFY(modal);
        QVERIFY(closedByOk);
        // Created on demand and deleted at once: nothing stays behind under the main window.
        QVERIFY(window.findChildren<QDialog *>().isEmpty());
    }
};

int main(int argc, char **argv)
{
    QtApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    app.setQuitOnLastWindowClosed(false);
    TestHelpActions test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_helpactions.moc"
