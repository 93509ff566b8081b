/*
 * Checks that the 3D dialog stays useful without OpenGL: it shows a message in place of the view,
 * while statistics and cuts go on working on the document. The single test needs its own main(),
 * which selects the platform before the application object exists.
 */
#include "CutByHigh.h"
#include "PixelComponent.h"
#include "QtDialog3DView.h"
#include "QtImageList.h"
#include "QtWidget3DView.h"
#include "QtWidgetImage.h"
#include "SurfaceMesh.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QtTest>

// A display without OpenGL: the minimal platform has none.
class TestView3DWithoutOpenGL : public QObject {
    Q_OBJECT
private slots:
    void messageInsteadOfTheView();
};

void TestView3DWithoutOpenGL::messageInsteadOfTheView()
{
    QVERIFY(!QtWidget3DView::openGLProblem().isEmpty());
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(QColor(200, 10, 10));
    // One dark pixel in a uniform image gives red a known minimum of 10 / 255, printed as
    // 0.0392157 with six significant digits.
    image.setPixel(3, 3, qRgb(10, 10, 10));
    QtWidgetImage canvas(nullptr, nullptr, nullptr);
    canvas.setImage(image);
    QtDialog3DView dialog(&canvas);
    dialog.show();
    QVERIFY(!dialog.view());
    QVERIFY(dialog.messageLabel());
    QCOMPARE(dialog.messageLabel()->text(), QtWidget3DView::openGLProblem());
    // Statistics and cuts need no OpenGL.
    const SurfaceStatistics lightness = SurfaceMesh::scan(image, PixelComponent::Lightness, SurfaceGrid(), nullptr);
    QCOMPARE(dialog.statisticsLabel()->text(),
        QStringLiteral("(Average, Maximum, Minimum) = (%1, %2, %3)")
            .arg(lightness.average)
            .arg(lightness.maximum)
            .arg(lightness.minimum));
    dialog.findChild<QComboBox *>()->setCurrentIndex(PixelComponent::Red);
    QVERIFY(dialog.statisticsLabel()->text().endsWith(QStringLiteral("0.0392157)")));
    dialog.findChild<QSlider *>()->setValue(1); // threshold 1 / 3
    for (QPushButton *b : dialog.findChildren<QPushButton *>())
        if (b->text() == QStringLiteral("Cut by high up"))
            b->click();
    QCOMPARE(canvas.imageList()->count(), 2);
    QCOMPARE(QImage(*canvas.currentImage()), CutByHigh::cut(image, PixelComponent::Red, 1 / 3.0, CutByHigh::Up));
    // With no view to act on, the boxes for picture and surface must be disabled.
    for (QCheckBox *box : dialog.findChildren<QCheckBox *>())
        QVERIFY(!box->isEnabled());
}

int main(int argc, char **argv)
{
    // Qt picks its platform plugin while QApplication is constructed, so setting the variable
    // later would have no effect.
    qputenv("QT_QPA_PLATFORM", "minimal");
    QApplication app(argc, argv);
    TestView3DWithoutOpenGL test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_view3dnogl.moc"
