/*
 * Triggers the 3D view action on a display without OpenGL and checks that a dialog still opens,
 * carries the reason as text and is gone afterwards.
 */
#include "ActionTable.h"
#include "MainWindow.h"
#include "ModalWatcher.h"
#include "QtApplication.h"
#include "QtDialog3DView.h"
#include "QtWidget3DView.h"

#include <QAction>
#include <QLabel>
#include <QPointer>
#include <QtTest>

// A display without OpenGL (the minimal platform has none): the 3D view action still opens its dialog, which
// says why there is no view instead of failing.
class TestViewActionsWithoutOpenGL : public QObject {
    Q_OBJECT
private slots:
    void view3DSaysWhyThereIsNoView();
};

void TestViewActionsWithoutOpenGL::view3DSaysWhyThereIsNoView()
{
    QVERIFY(!QtWidget3DView::openGLProblem().isEmpty());
    MainWindow window;
    window.show();
    QImage image(6, 4, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    window.openImage(image);
    QCoreApplication::processEvents();
    QVERIFY(window.activeCanvas());
    QAction *view3d = window.action(ActionId::View3D);
    QVERIFY(view3d->isEnabled());

    QPointer<QtDialog3DView> opened;
    QString message;
    // Starts true so that a modal window of another type, which never reaches the assignment
    // below, fails the check after the trigger.
    bool hasView = true;
    // Armed before the trigger: the dialog is read while it is open, then closed so that trigger()
    // can return.
    ModalWatcher watcher([&](QWidget *modal) {
        opened = qobject_cast<QtDialog3DView *>(modal);
        if (opened) {
            hasView = opened->view() != nullptr;
            message = opened->messageLabel() ? opened->messageLabel()->text() : QString();
        }
        modal->close();
    });
    view3d->trigger();
    QVERIFY(watcher.seen());
    QVERIFY(!hasView);
    QCOMPARE(message, QtWidget3DView::openGLProblem());
    QVERIFY(opened.isNull());
}

int main(int argc, char **argv)
{
    // Qt picks its platform plugin while the application object is constructed, so this has to
    // come first.
    qputenv("QT_QPA_PLATFORM", "minimal");
    QtApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    app.setQuitOnLastWindowClosed(false);
    TestViewActionsWithoutOpenGL test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_viewactionsnogl.moc"
