// The real pointer over the canvas on a screen of one and a half device pixels per widget pixel (the process
// runs at that scale factor): the window system reports positions that widgets receive rounded to whole widget
// pixels, and a canvas whose origin falls inside a device pixel. The pixel reported and picked must still be
// the one the screen shows under the pointer.

#include "QtBrush.h"
#include "QtFont.h"
#include "QtPen.h"
#include "QtStatusBar.h"
#include "QtToolMediator.h"
#include "QtWidgetImage.h"

#include <QApplication>
#include <QProcess>
#include <QScreen>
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
        QTest::qWait(200);
        const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
        const QPoint middle = canvas->mapToGlobal(QPoint(canvas->width() / 2, canvas->height() / 2));
        const int row = int(middle.y() * scale);
        const int start = qMax(0, int(middle.x() * scale) - 20);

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
