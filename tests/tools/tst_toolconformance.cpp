// What every row of the tool table promises, walked over the table so that a new row is held to it without a
// test of its own: the dispatcher makes its tool, the canvas knows a selection tool by the row, and a click,
// a drag or a finished outline records at most one state, which undo takes back to the same bits.
#include "CanvasDriver.h"
#include "ImageCompare.h"
#include "ImageFixtures.h"
#include "QtToolSelect.h"
#include "ToolTable.h"

#include <QtTest>

#include <functional>

namespace {

const QImage::Format formats[] = { QImage::Format_ARGB32_Premultiplied, QImage::Format_RGB32, QImage::Format_Indexed8,
    QImage::Format_Grayscale8, QImage::Format_RGB888 };

enum class Gesture { Click, Drag, Outline };

}

class TestToolConformance : public QObject {
    Q_OBJECT

private slots:
    void gestureRecordsAtMostOneStep_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("format");
        QTest::addColumn<int>("gesture");
        const struct {
            Gesture gesture;
            const char *tag;
        } gestures[] = { { Gesture::Click, "click" }, { Gesture::Drag, "drag" }, { Gesture::Outline, "outline" } };
        for (const ToolRow &row : ToolTable::rows())
            for (QImage::Format format : formats)
                for (const auto &gesture : gestures)
                    QTest::newRow(
                        QByteArray(row.className) + "-" + ImageFixtures::formatTag(format) + "-" + gesture.tag)
                        << int(row.id) << int(format) << int(gesture.gesture);
    }

    void gestureRecordsAtMostOneStep()
    {
        QFETCH(int, id);
        QFETCH(int, format);
        QFETCH(int, gesture);
        const ToolRow &row = *ToolTable::row(id);
        const QImage image = ImageFixtures::randomImage(QImage::Format(format), 24, 18, quint32(id));
        CanvasDriver canvas(image);
        canvas.use(id);
        QtToolMediator *mediator = canvas.widget.toolMediator();
        QVERIFY(canvas.tool());
        QCOMPARE(canvas.tool()->metaObject()->className(), row.className);
        QCOMPARE(mediator->toolId(), id);
        QCOMPARE(mediator->selectTool() != nullptr, row.selection);

        // Each press to release (and the double-click that closes an outline) is one step at most, which undo
        // takes back to the bits before it.
        const auto step = [&canvas](const std::function<void()> &act) {
            const QImage before = canvas.image();
            const int states = canvas.states();
            act();
            QVERIFY2(canvas.states() <= states + 1, qPrintable(QString::number(canvas.states() - states)));
            if (canvas.states() == states + 1) {
                canvas.widget.undo();
                QCOMPARE_IMAGE_BITS(canvas.image(), before);
                canvas.widget.redo();
                QCOMPARE(canvas.states(), states + 1);
            }
        };
        const auto click = [&canvas](const QPointF &at) {
            canvas.press(at);
            canvas.release(at);
        };
        switch (Gesture(gesture)) {
        case Gesture::Click:
            step([&] { click(QPointF(6, 5)); });
            break;
        case Gesture::Drag:
            step([&] { canvas.drag({ QPointF(3, 4), QPointF(9, 8), QPointF(17, 13) }); });
            break;
        case Gesture::Outline:
            // Points, then the second click of a double-click that closes the outline, as the user draws a
            // polygon: the toolkit sends press, release, double-click, release.
            step([&] { click(QPointF(3, 3)); });
            step([&] { click(QPointF(18, 4)); });
            step([&] { click(QPointF(12, 14)); });
            step([&] {
                QMouseEvent doubleClick(QEvent::MouseButtonDblClick, QPointF(12, 14) * canvas.widget.zoom(),
                    Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
                QCoreApplication::sendEvent(&canvas.widget, &doubleClick);
                canvas.release(QPointF(12, 14));
            });
            break;
        }
        if (QTest::currentTestFailed())
            return;
        // Back to the start, the document holds the bits it was opened with.
        while (canvas.widget.imageList()->index() > 0)
            canvas.widget.undo();
        QCOMPARE_IMAGE_BITS(canvas.image(), image);
    }
};

QTEST_MAIN(TestToolConformance)
#include "tst_toolconformance.moc"
