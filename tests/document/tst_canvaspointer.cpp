// The real pointer over the canvas on a screen of one and a half device pixels per widget pixel (the process
// runs at that scale factor): the window system reports positions that widgets receive rounded to whole widget
// pixels, and a canvas whose origin falls inside a device pixel. The pixel reported and picked must still be
// the one the screen shows under the pointer. Events made up with the fractional positions of this scale check
// the same mapping and the rounding of drags.

#include "QtBrush.h"
#include "QtFont.h"
#include "QtPen.h"
#include "QtStatusBar.h"
#include "QtToolMediator.h"
#include "QtWidgetImage.h"

#include <QApplication>
#include <QMouseEvent>
#include <QProcess>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardPaths>
#include <QtTest>

namespace {
constexpr double scale = 1.5;
// The blue every pixel of the picture carries; nothing else on the screen has it.
constexpr int pictureBlue = 90;

bool xdotool(const QStringList &arguments) { return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0; }
}

class TestCanvasPointer : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty(), "xdotool is not installed");
        QtWidgetImage probe(nullptr, nullptr, nullptr);
        QCOMPARE(probe.devicePixelRatioF(), scale);
    }

    void pointerReportsAndPicksTheShownPixel_data()
    {
        QTest::addColumn<double>("zoom");
        for (double zoom : { 3.14, 1.0, 0.37 })
            QTest::addRow("%g %%", zoom * 100) << zoom;
    }
    void pointerReportsAndPicksTheShownPixel()
    {
        QFETCH(double, zoom);
        // Each pixel its own colour: red names its column, green its row.
        QImage picture(230, 40, QImage::Format_RGB32);
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                picture.setPixel(x, y, qRgb(x, y, pictureBlue));
        QWidget host;
        QtStatusBar statusBar(nullptr);
        auto *canvas = new QtWidgetImage(&host, &statusBar, nullptr);
        canvas->setImage(picture);
        canvas->zoomBy(zoom);
        // At an odd offset: the canvas starts half-way into a device pixel.
        canvas->move(7, 5);
        host.resize(canvas->width() + 14, canvas->height() + 10);
        host.move(20, 20);
        QtPen pen;
        QtBrush brush;
        QtFont font;
        canvas->toolMediator()->setTool(QtToolMediator::Picker, &pen, &brush, &font);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        const QPoint middle = canvas->mapToGlobal(QPoint(canvas->width() / 2, canvas->height() / 2));
        const int row = int(middle.y() * scale);
        const int start = qMax(0, int(middle.x() * scale) - 20);
        // Exposed is not yet painted: the screen is read once the picture shows along the row.
        QImage screen;
        QVERIFY(QTest::qWaitFor([&] {
            screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
            for (int column = start; column < start + 40 && column < screen.width(); ++column)
                if (qBlue(screen.pixel(column, row)) != pictureBlue)
                    return false;
            return true;
        }));

        QStringList wrong;
        int checked = 0;
        for (int column = start; column < start + 40 && column < screen.width(); ++column) {
            const QRgb shown = screen.pixel(column, row);
            if (qBlue(shown) != pictureBlue)
                continue;
            ++checked;
            const QString expected = QStringLiteral("Position: %1, %2").arg(qRed(shown)).arg(qGreen(shown));
            QVERIFY(xdotool({ QStringLiteral("mousemove"), QString::number(column), QString::number(row) }));
            if (!QTest::qWaitFor([&] { return statusBar.positionText() == expected; }, 300))
                wrong << QStringLiteral("device column %1 shows %2; %3")
                             .arg(column)
                             .arg(expected, statusBar.positionText());
            // A click on each side of an edge between pixels picks what is shown there.
            const bool atEdge = screen.pixel(column - 1, row) != shown || screen.pixel(column + 1, row) != shown;
            if (atEdge) {
                QVERIFY(xdotool({ QStringLiteral("click"), QStringLiteral("1") }));
                if (!QTest::qWaitFor([&] { return pen.color().rgb() == shown; }, 300))
                    wrong << QStringLiteral("device column %1 shows %2; picked %3, %4")
                                 .arg(column)
                                 .arg(expected)
                                 .arg(pen.color().red())
                                 .arg(pen.color().green());
            }
        }
        QVERIFY2(checked > 30, qPrintable(QString::number(checked)));
        QCOMPARE(wrong, QStringList());
    }

    // Events at this scale carry positions inside widget pixels: device pixels divided by 1.5. The status bar
    // names the pixel shown in the device pixel the position lies in, and a drag without a tool pans by the
    // press and the move each rounded to the nearest widget pixel (cut off instead, .67 would lose a pixel).
    void fractionalPositions_data()
    {
        QTest::addColumn<double>("zoom");
        QTest::addColumn<QPoint>("pressDevice");
        QTest::addColumn<QPoint>("moveDevice");
        QTest::addColumn<QPoint>("panned");
        // (100.67, 50.67) rounds to (101, 51), (91.33, 47.33) to (91, 47).
        QTest::newRow("314 %, fractions .67 and .33") << 3.14 << QPoint(151, 76) << QPoint(137, 71) << QPoint(10, 4);
        // (60.67, 30.67) rounds to (61, 31), (63.33, 33.33) to (63, 33): a pan the other way.
        QTest::newRow("100 %, back") << 1.0 << QPoint(91, 46) << QPoint(95, 50) << QPoint(-2, -2);
        // (40.67, 12.67) rounds to (41, 13), (29.33, 7.33) to (29, 7).
        QTest::newRow("37 %") << 0.37 << QPoint(61, 19) << QPoint(44, 11) << QPoint(12, 6);
    }
    void fractionalPositions()
    {
        QFETCH(double, zoom);
        QFETCH(QPoint, pressDevice);
        QFETCH(QPoint, moveDevice);
        QFETCH(QPoint, panned);
        QImage picture(250, 250, QImage::Format_RGB32);
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                picture.setPixel(x, y, qRgb(x, y, pictureBlue));
        QScrollArea area;
        QtStatusBar statusBar(nullptr);
        auto *canvas = new QtWidgetImage(nullptr, &statusBar, nullptr);
        canvas->setImage(picture);
        canvas->zoomBy(zoom);
        area.setWidget(canvas);
        area.resize(60, 60);
        area.move(20, 20);
        area.show();
        QVERIFY(QTest::qWaitForWindowExposed(&area));
        QScrollBar *bars[] = { area.horizontalScrollBar(), area.verticalScrollBar() };
        for (QScrollBar *bar : bars) {
            QVERIFY(bar->maximum() > 30);
            bar->setValue(bar->maximum() / 2);
        }
        const int before[] = { bars[0]->value(), bars[1]->value() };

        // What each device pixel shows, drawn as the screen draws it.
        QImage shown(qRound(canvas->width() * scale), qRound(canvas->height() * scale), QImage::Format_RGB32);
        shown.setDevicePixelRatio(scale);
        shown.fill(Qt::black);
        canvas->render(&shown);
        shown.setDevicePixelRatio(1);
        const QRgb under = shown.pixel(moveDevice);
        QCOMPARE(qBlue(under), pictureBlue);

        const QPointF press(pressDevice.x() / scale, pressDevice.y() / scale);
        const QPointF move(moveDevice.x() / scale, moveDevice.y() / scale);
        const QPointF toWindow = canvas->mapTo(canvas->window(), QPoint(0, 0));
        const auto send = [&](QEvent::Type type, const QPointF &at, Qt::MouseButton button, Qt::MouseButtons buttons) {
            QMouseEvent event(
                type, at, at + toWindow, canvas->mapToGlobal(at.toPoint()), button, buttons, Qt::NoModifier);
            QApplication::sendEvent(canvas, &event);
        };
        send(QEvent::MouseMove, move, Qt::NoButton, Qt::NoButton);
        QCOMPARE(statusBar.positionText(), QStringLiteral("Position: %1, %2").arg(qRed(under)).arg(qGreen(under)));

        send(QEvent::MouseButtonPress, press, Qt::LeftButton, Qt::LeftButton);
        send(QEvent::MouseMove, move, Qt::NoButton, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, move, Qt::LeftButton, Qt::NoButton);
        QCOMPARE(QPoint(bars[0]->value() - before[0], bars[1]->value() - before[1]), panned);
    }
};

int main(int argc, char *argv[])
{
    // Before the application exists: the scale factor is read once, at start-up.
    qputenv("QT_SCALE_FACTOR", QByteArray::number(scale));
    QApplication app(argc, argv);
    TestCanvasPointer test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_canvaspointer.moc"
