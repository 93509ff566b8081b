/*
 * Draws on a QtWidgetImage while memory is scarce, then checks the history index, the pixels and
 * the number of messages reported. Scarcity comes from an AddressSpaceLimit held for one block, or
 * from a made-up proc and sys tree that SystemMemory is pointed to. In both cases the same tool
 * draws again once the obstacle is gone, which shows that nothing else caused the refusal. Mouse
 * events are sent straight to the canvas, which is not shown. The root given to SystemMemory is
 * static state, so a test that sets it has to give it up again.
 */
#include "AddressSpaceLimit.h"
#include "QtApplication.h"
#include "QtBrush.h"
#include "QtFont.h"
#include "QtImageList.h"
#include "QtPen.h"
#include "QtTool.h"
#include "QtToolMediator.h"
#include "QtWidgetImage.h"
#include "SystemMemory.h"

#include <QAction>
#include <QDir>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Large enough that a copy cannot be had within the headroom below, small enough to make quickly.
constexpr int side = 4096;
// 24 MB, while a copy of the picture needs 4096 x 4096 x 4 bytes, 64 MB.
constexpr std::size_t headroom = 24u << 20;

QImage picture()
{
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(QColor(20, 90, 160));
    return image;
}

// sendEvent delivers the event before it returns, so no event loop has to run and the event can
// live on the stack. buttons is what is held down after the event, hence NoButton for a release.
void sendMouse(QWidget *widget, QEvent::Type type, const QPointF &at, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, at, Qt::LeftButton, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

void stroke(QWidget *canvas)
{
    sendMouse(canvas, QEvent::MouseButtonPress, QPointF(10, 10), Qt::LeftButton);
    sendMouse(canvas, QEvent::MouseMove, QPointF(90, 70), Qt::LeftButton);
    sendMouse(canvas, QEvent::MouseButtonRelease, QPointF(90, 70), Qt::NoButton);
}

// Makes the folders above the file first, as the made-up proc and sys files lie several levels
// deep. The result is false when the file cannot be opened or takes fewer bytes than given.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}
}

// When memory runs short the history never records a state that lost the picture: the change is dropped,
// the document stays as it was, and the user is told once.
class TestLowMemory : public QObject {
    Q_OBJECT

private slots:
    void nullImageIsNotRecorded()
    {
        QtWidgetImage canvas(nullptr, nullptr, nullptr);
        QAction undo(nullptr), redo(nullptr);
        canvas.setImage(QImage(8, 8, QImage::Format_RGB32));
        canvas.setUndoRedoActions(&undo, &redo);
        const QImage before = *canvas.currentImage();
        QSignalSpy messages(&canvas, &QtWidgetImage::messageReported);

        // A null image is what QImage yields when its pixels cannot be allocated, so this stands
        // for a failed copy without using up memory.
        QVERIFY(!canvas.pushImage(QImage()));
        QCOMPARE(canvas.imageList()->count(), 1);
        QCOMPARE(*canvas.currentImage(), before);
        // Only the opened state exists, so there is nothing to undo; an enabled action would mean
        // that the refused image had been counted.
        QVERIFY(!undo.isEnabled());
        QCOMPARE(messages.count(), 1);
        // The refusal must not stick: the next good image is recorded, and no second message
        // comes.
        QVERIFY(canvas.pushImage(QImage(8, 8, QImage::Format_RGB32)));
        QCOMPARE(messages.count(), 1);
    }

    void shapeTools_data()
    {
        QTest::addColumn<int>("tool");
        QTest::newRow("line") << int(QtToolMediator::Line);
        QTest::newRow("point") << int(QtToolMediator::Point);
        QTest::newRow("point eraser") << int(QtToolMediator::PointEraser);
    }
    void shapeTools()
    {
        QFETCH(int, tool);
        QtWidgetImage canvas(nullptr, nullptr, nullptr);
        QAction undo(nullptr), redo(nullptr);
        QtPen pen(nullptr);
        QtBrush brush(nullptr);
        QtFont font(nullptr);
        pen.setWidth(9);
        canvas.setImage(picture());
        canvas.setUndoRedoActions(&undo, &redo);
        canvas.toolMediator()->setTool(tool, &pen, &brush, &font);
        QVERIFY(canvas.toolMediator()->tool());
        // QImage shares pixels between copies, so this one also holds those of the canvas. Drawing
        // on them calls for a copy of 64 MB, which the headroom does not allow.
        const QImage before = *canvas.currentImage();
        QSignalSpy messages(&canvas, &QtWidgetImage::messageReported);
        {
            // The limit lasts until the end of this block, so that the checks after it can
            // allocate again.
            AddressSpaceLimit limit(headroom);
            QVERIFY(limit.isActive());
            sendMouse(&canvas, QEvent::MouseButtonPress, QPointF(10, 10), Qt::LeftButton);
            sendMouse(&canvas, QEvent::MouseMove, QPointF(60, 40), Qt::LeftButton);
            sendMouse(&canvas, QEvent::MouseMove, QPointF(90, 70), Qt::LeftButton);
            sendMouse(&canvas, QEvent::MouseButtonRelease, QPointF(90, 70), Qt::NoButton);
        }
        // The index alone would not show a state that was added without its pixels, so the states
        // are also looked at one by one.
        QCOMPARE(canvas.imageList()->index(), 0);
        for (int i = 0; i < canvas.imageList()->count(); ++i)
            QVERIFY(!canvas.imageList()->at(i)->isNull());
        QCOMPARE(canvas.currentImage()->size(), before.size());
        QCOMPARE(*canvas.currentImage(), before);
        // A press, two moves and a release all ran under the limit, yet the user is told once for
        // the whole stroke.
        QCOMPARE(messages.count(), 1);

        // With memory back the same stroke is recorded.
        sendMouse(&canvas, QEvent::MouseButtonPress, QPointF(10, 10), Qt::LeftButton);
        sendMouse(&canvas, QEvent::MouseMove, QPointF(90, 70), Qt::LeftButton);
        sendMouse(&canvas, QEvent::MouseButtonRelease, QPointF(90, 70), Qt::NoButton);
        QCOMPARE(canvas.imageList()->index(), 1);
        QVERIFY(*canvas.currentImage() != before);
        QCOMPARE(messages.count(), 1);
    }

    // In a control group with little left, a stroke that would copy the image (someone else holds its pixels)
    // is refused, however much the machine has free: touching that copy would have the process killed.
    void strokeNeedingACopyBeyondTheGroupIsRefused()
    {
        QTemporaryDir root;
        // The machine as a whole reports 67108864 kB, 64 GB, as available, so only the group's own
        // limit can cause the refusal.
        QVERIFY(writeFile(root.filePath(QStringLiteral("proc/meminfo")), "MemAvailable:   67108864 kB\n"));
        // The group's path, /editor, is taken below the cgroup2 mount point named in mountinfo,
        // which leads to the two files under sys/fs/cgroup/editor.
        QVERIFY(writeFile(root.filePath(QStringLiteral("proc/self/cgroup")), "0::/editor\n"));
        QVERIFY(writeFile(root.filePath(QStringLiteral("proc/self/mountinfo")),
            "30 23 0:26 / /sys/fs/cgroup rw - cgroup2 cgroup2 rw\n"));
        QVERIFY(writeFile(root.filePath(QStringLiteral("sys/fs/cgroup/editor/memory.max")), "1073741824\n"));
        // 16 MB left, a quarter of the picture.
        QVERIFY(writeFile(root.filePath(QStringLiteral("sys/fs/cgroup/editor/memory.current")), "1056964608\n"));
        SystemMemory::setRoot(root.path());

        QtWidgetImage canvas(nullptr, nullptr, nullptr);
        QAction undo(nullptr), redo(nullptr);
        QtPen pen(nullptr);
        QtBrush brush(nullptr);
        QtFont font(nullptr);
        pen.setWidth(9);
        canvas.setImage(picture());
        canvas.setUndoRedoActions(&undo, &redo);
        canvas.toolMediator()->setTool(QtToolMediator::Line, &pen, &brush, &font);
        QSignalSpy messages(&canvas, &QtWidgetImage::messageReported);
        // Holding the pixels here is what makes the stroke need a copy: 64 MB, where the group has
        // 16 MB left.
        QImage held = *canvas.currentImage();
        stroke(&canvas);
        QCOMPARE(canvas.imageList()->index(), 0);
        QCOMPARE(messages.count(), 1);
        QVERIFY(*canvas.currentImage() == held);

        // Nobody else holds the pixels: the stroke is drawn where they are, no copy needed.
        held = QImage();
        stroke(&canvas);
        // The made-up tree is given up before the checks that follow, since a failing check
        // returns from the test at once.
        SystemMemory::setRoot(QString());
        QCOMPARE(canvas.imageList()->index(), 1);
        QCOMPARE(messages.count(), 1);
        // Compared with a picture made anew, because keeping a copy of the old one would have
        // forced the very copy this stroke has to do without.
        QVERIFY(*canvas.currentImage() != picture());
    }
};

int main(int argc, char **argv)
{
    // Widgets need an application object before the first of them is made; the editor's own class
    // is used instead of the plain one that Qt Test's macro would create.
    QtApplication app(argc, argv);
    TestLowMemory test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_lowmemory.moc"
