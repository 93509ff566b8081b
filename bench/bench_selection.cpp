// Selection tools on a 24-megapixel image (6000×4000 ARGB32).
// Delete of a 100×100 selection: clearing in runs, testing only the region's bounding box, against the
// per-pixel rule over the whole image (goal: under 20 ms); and the whole command with its history state.
// The move-mode preview: drawn straight onto the exposed part of the canvas, against the plain path that
// rescales a layer to the canvas size and lays it over the whole canvas on every repaint.
#include "ClearRegion.h"
#include "QtImageList.h"
#include "QtPen.h"
#include "QtToolSelectEllipse.h"
#include "QtToolSelectRectangle.h"
#include "QtWidgetImage.h"
#include "SelectionReference.h"

#include "BenchmarkMain.h"
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <memory>

namespace {
QImage &photo()
{
    static QImage image;
    if (image.isNull()) {
        image = QImage(6000, 4000, QImage::Format_ARGB32);
        for (int y = 0; y < image.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x)
                line[x] = qRgb(x & 255, y & 255, (x ^ y) & 255);
        }
    }
    return image;
}

const QRegion &selection(bool ellipse)
{
    static const QRegion rectangle(QRect(3000, 2000, 100, 100));
    static const QRegion oval(QRect(3000, 2000, 100, 100), QRegion::Ellipse);
    return ellipse ? oval : rectangle;
}

// A canvas with the photo and a placed 100×100 selection, optionally lifted into move mode.
struct Scene {
    explicit Scene(bool moveMode, double zoom = 1.0)
    {
        canvas.setImage(photo());
        canvas.zoomBy(zoom);
        tool = std::make_unique<QtToolSelectRectangle>(&canvas, &pen);
        send(QEvent::MouseButtonPress, QPointF(3000, 2000), Qt::NoModifier);
        QMouseEvent drag(QEvent::MouseMove, QPointF(3100, 2100) * zoom, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        tool->mouseDragEvent(&drag);
        send(QEvent::MouseButtonRelease, QPointF(3100, 2100), Qt::NoModifier);
        if (moveMode) {
            QImage shown(1, 1, QImage::Format_RGB32);
            QPainter painter(&shown);
            tool->paint(&painter);
            send(QEvent::MouseButtonPress, QPointF(3050, 2050), Qt::ControlModifier);
            send(QEvent::MouseButtonRelease, QPointF(3050, 2050), Qt::NoModifier);
        }
    }
    void send(QEvent::Type type, const QPointF &at, Qt::KeyboardModifiers modifiers)
    {
        QMouseEvent event(type, at * canvas.zoom(), Qt::LeftButton,
            type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, modifiers);
        if (type == QEvent::MouseButtonPress)
            tool->mousePressEvent(&event);
        else
            tool->mouseReleaseEvent(&event);
    }

    QtPen pen;
    QtWidgetImage canvas { nullptr, nullptr, nullptr };
    std::unique_ptr<QtToolSelect> tool;
};
}

static void BM_ClearRegion(benchmark::State &state)
{
    QImage &image = photo();
    const bool outside = state.range(0);
    const QRegion &region = selection(state.range(1));
    for (auto _ : state) {
        ClearRegion::clear(image, region, outside);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.SetLabel(std::string(outside ? "move mode" : "select mode") + (state.range(1) ? ", ellipse" : ""));
}
BENCHMARK(BM_ClearRegion)->Args({ 0, 0 })->Args({ 0, 1 })->Args({ 1, 0 })->Unit(benchmark::kMillisecond);

static void BM_ClearRegionReferencePerPixel(benchmark::State &state)
{
    QImage &image = photo();
    const bool outside = state.range(0);
    for (auto _ : state) {
        SelectionReference::clear(image, selection(false), outside);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.SetLabel(outside ? "move mode" : "select mode");
}
BENCHMARK(BM_ClearRegionReferencePerPixel)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

// The whole Delete key in select mode: the new history state recorded in place, the clear, the repaint request.
static void BM_DeleteCommand(benchmark::State &state)
{
    Scene scene(false);
    QKeyEvent key(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    for (auto _ : state) {
        scene.tool->keyPressEvent(&key);
        state.PauseTiming();
        scene.canvas.undo();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DeleteCommand)->Unit(benchmark::kMillisecond);

// One repaint of a 1600×1000 view of the canvas while a floating selection is dragged.
static void BM_PreviewPaint(benchmark::State &state)
{
    Scene scene(true, double(state.range(0)) / 100);
    QImage view(1600, 1000, QImage::Format_RGB32);
    const QPoint origin = scene.tool->rect().topLeft().toPoint() * scene.canvas.zoom() - QPoint(600, 400);
    for (auto _ : state) {
        QPainter painter(&view);
        painter.translate(-origin);
        painter.setClipRect(QRect(origin, view.size()));
        scene.tool->paint(&painter);
    }
    state.SetLabel("zoom " + std::to_string(state.range(0)) + " %");
}
BENCHMARK(BM_PreviewPaint)->Arg(100)->Arg(300)->Unit(benchmark::kMillisecond);

static void BM_PreviewPaintReferenceOverlay(benchmark::State &state)
{
    Scene scene(true, double(state.range(0)) / 100);
    QImage view(1600, 1000, QImage::Format_RGB32);
    QImage layer(photo().size(), QImage::Format_ARGB32);
    const QPoint origin = scene.tool->rect().topLeft().toPoint() * scene.canvas.zoom() - QPoint(600, 400);
    for (auto _ : state) {
        QPainter painter(&view);
        painter.translate(-origin);
        painter.setClipRect(QRect(origin, view.size()));
        SelectionReference::paintThroughOverlay(scene.tool.get(), &painter, layer);
    }
    state.SetLabel("zoom " + std::to_string(state.range(0)) + " %");
}
BENCHMARK(BM_PreviewPaintReferenceOverlay)->Arg(100)->Iterations(3)->Unit(benchmark::kMillisecond);

QUILLMARK_BENCHMARK_MAIN()
