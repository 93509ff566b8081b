// Orbiting the 3D view of a 24-megapixel photo (6000 x 4000) in a shown window: the time of one frame after a
// mouse move with the left button held, with the level of detail the view picks while moving, and the frame it
// draws once at rest. Needs a display with OpenGL (Mesa's software renderer under Xvfb is the slow case).
// CPU times are the whole process's: the software renderer draws on threads of its own.
#include "QtWidget3DView.h"
#include "QvWidget3DImageSurface.h"

#include "BenchmarkMain.h"
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QTest>

namespace {

QImage photo()
{
    QImage image(6000, 4000, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = qRgb((x / 24 + y / 31) % 256, (y / 16) % 256, ((x ^ y) / 40) % 256);
    }
    return image;
}

// Waits until the view has drawn and shown one more frame.
void waitForFrame(QtWidget3DView &widget)
{
    bool swapped = false;
    const auto connection = QObject::connect(&widget, &QOpenGLWidget::frameSwapped, [&] { swapped = true; });
    QElapsedTimer timeout;
    timeout.start();
    while (!swapped && timeout.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QObject::disconnect(connection);
}

// True, with the benchmark skipped and the reason given, when the view cannot draw here (no display or no
// OpenGL, as under the offscreen platform).
bool skippedWithoutOpenGL(benchmark::State &state)
{
    static const QString problem = QtWidget3DView::openGLProblem();
    if (problem.isEmpty())
        return false;
    state.SkipWithError(qPrintable(QStringLiteral("the 3D view cannot draw here: %1").arg(problem)));
    return true;
}

QtWidget3DView &view()
{
    static QtWidget3DView *shown = [] {
        auto *widget = new QtWidget3DView(photo());
        widget->resize(800, 600);
        widget->show();
        if (!QTest::qWaitForWindowExposed(widget))
            qFatal("The view was not shown");
        return widget;
    }();
    return *shown;
}

void BM_Orbit24Megapixels(benchmark::State &state)
{
    if (skippedWithoutOpenGL(state))
        return;
    QtWidget3DView &widget = view();
    QMouseEvent press(QEvent::MouseButtonPress, QPoint(400, 300), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&widget, &press);
    int step = 0;
    for (auto _ : state) {
        ++step;
        QMouseEvent move(QEvent::MouseMove, QPoint(400 + step % 50, 300 + (step / 50) % 50), Qt::NoButton,
            Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&widget, &move);
        waitForFrame(widget);
    }
    QMouseEvent release(QEvent::MouseButtonRelease, QPoint(400, 300), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&widget, &release);
    state.counters["level"] = widget.lastLevel();
    state.counters["vertices"] = double(widget.imageSurface()->levelVertexCount(widget.lastLevel()));
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["surface_ms"] = widget.estimatedTimes()[size_t(widget.lastLevel())];
}
BENCHMARK(BM_Orbit24Megapixels)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime()->MinTime(3.0);

void BM_RestingFrame24Megapixels(benchmark::State &state)
{
    if (skippedWithoutOpenGL(state))
        return;
    QtWidget3DView &widget = view();
    QTest::qWait(400); // past the rest delay
    for (auto _ : state) {
        widget.update();
        waitForFrame(widget);
    }
    state.counters["level"] = widget.lastLevel();
    state.counters["vertices"] = double(widget.imageSurface()->levelVertexCount(widget.lastLevel()));
}
BENCHMARK(BM_RestingFrame24Megapixels)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Iterations(5);

}

QUILLMARK_BENCHMARK_MAIN()
