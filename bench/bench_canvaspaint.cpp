// Showing a 6000×4000 photo: decoding and first show, then repainting a small exposed area at several zooms,
// against a paint that scales the whole image every time.
#include "QtImage.h"
#include "QtWidgetImage.h"

#include "BenchmarkMain.h"
#include <QApplication>
#include <QBuffer>
#include <QColorSpace>
#include <QPainter>

namespace {
QImage photo()
{
    static const QImage image = [] {
        QImage image(6000, 4000, QImage::Format_ARGB32);
        for (int y = 0; y < image.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x)
                line[x] = qRgba(x & 255, y & 255, (x ^ y) & 255, (x / 64 + y / 64) % 2 ? 255 : 128);
        }
        return image;
    }();
    return image;
}

QByteArray photoPng()
{
    static const QByteArray bytes = [] {
        QByteArray data;
        QBuffer buffer(&data);
        buffer.open(QIODevice::WriteOnly);
        photo().save(&buffer, "PNG", 100);
        return data;
    }();
    return bytes;
}
}

static void BM_OpenAndShowPng(benchmark::State &state)
{
    const QByteArray png = photoPng();
    for (auto _ : state) {
        QImage decoded = QImage::fromData(png, "PNG");
        QtWidgetImage canvas(nullptr, nullptr, nullptr);
        canvas.setImage(decoded);
        QImage target(800, 600, QImage::Format_ARGB32_Premultiplied);
        canvas.render(&target, QPoint(), QRegion(0, 0, 800, 600));
        benchmark::DoNotOptimize(target.constBits());
    }
}
BENCHMARK(BM_OpenAndShowPng)->Unit(benchmark::kMillisecond)->Iterations(3);

// Repaint of an 800×600 exposed area, as after scrolling or a tool preview.
static void BM_RepaintExposed(benchmark::State &state)
{
    const double zoom = state.range(0) / 100.0;
    QtWidgetImage canvas(nullptr, nullptr, nullptr);
    canvas.setImage(photo());
    canvas.zoomBy(zoom);
    QImage target(800, 600, QImage::Format_ARGB32_Premultiplied);
    const QPoint origin(canvas.width() / 3, canvas.height() / 3);
    canvas.render(&target, QPoint(), QRegion(0, 0, 1, 1)); // builds the cached background
    for (auto _ : state) {
        canvas.render(&target, QPoint(), QRegion(QRect(origin, target.size())));
        benchmark::DoNotOptimize(target.constBits());
    }
}
BENCHMARK(BM_RepaintExposed)->Arg(25)->Arg(100)->Arg(300)->Unit(benchmark::kMillisecond);

// The same repaint of a wide-gamut photo (Display P3), which the canvas converts to sRGB for the exposed part.
static void BM_RepaintExposedWideGamut(benchmark::State &state)
{
    const double zoom = state.range(0) / 100.0;
    QImage wide = photo();
    wide.setColorSpace(QColorSpace(QColorSpace::DisplayP3));
    QtWidgetImage canvas(nullptr, nullptr, nullptr);
    canvas.setImage(wide, QStringLiteral("wide.png"));
    canvas.zoomBy(zoom);
    QImage target(800, 600, QImage::Format_ARGB32_Premultiplied);
    const QPoint origin(canvas.width() / 3, canvas.height() / 3);
    canvas.render(&target, QPoint(), QRegion(0, 0, 1, 1));
    for (auto _ : state) {
        canvas.render(&target, QPoint(), QRegion(QRect(origin, target.size())));
        benchmark::DoNotOptimize(target.constBits());
    }
}
BENCHMARK(BM_RepaintExposedWideGamut)->Arg(25)->Arg(100)->Arg(300)->Unit(benchmark::kMillisecond);

// The first repaint at a new zoom near 25 %, when no converted tile of the view is kept yet: range(0) 0 for an
// sRGB photo, 1 for the same photo in Display P3.
static void BM_RepaintAfterZoom(benchmark::State &state)
{
    QImage image = photo();
    if (state.range(0))
        image.setColorSpace(QColorSpace(QColorSpace::DisplayP3));
    QtWidgetImage canvas(nullptr, nullptr, nullptr);
    canvas.setImage(image, QStringLiteral("photo.png"));
    canvas.zoomBy(0.25);
    QImage target(800, 600, QImage::Format_ARGB32_Premultiplied);
    canvas.render(&target, QPoint(), QRegion(0, 0, 1, 1));
    bool smaller = true;
    for (auto _ : state) {
        state.PauseTiming();
        // Another widget size each time: nothing sampled before is kept.
        canvas.zoomBy(smaller ? 0.98 : 1 / 0.98);
        smaller = !smaller;
        const QPoint origin(canvas.width() / 3, canvas.height() / 3);
        state.ResumeTiming();
        canvas.render(&target, QPoint(), QRegion(QRect(origin, target.size())));
        benchmark::DoNotOptimize(target.constBits());
    }
}
BENCHMARK(BM_RepaintAfterZoom)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// What the canvas did before sampling itself: the painter scales the whole image, clipped to the exposed area.
static void BM_RepaintExposedPainterScaledReference(benchmark::State &state)
{
    const double zoom = state.range(0) / 100.0;
    const QImage image = photo();
    const QSize widget(qRound(image.width() * zoom), qRound(image.height() * zoom));
    const QRect exposed(QPoint(widget.width() / 3, widget.height() / 3), QSize(800, 600));
    QImage target(800, 600, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&target);
        painter.translate(-exposed.topLeft());
        painter.setClipRect(exposed);
        painter.drawImage(QRect(QPoint(), widget), image, image.rect());
        benchmark::DoNotOptimize(target.constBits());
    }
}
BENCHMARK(BM_RepaintExposedPainterScaledReference)->Arg(25)->Arg(100)->Arg(300)->Unit(benchmark::kMillisecond);

// Formats the raster engine cannot sample directly.
static void BM_RepaintExposedFormat(benchmark::State &state)
{
    QtWidgetImage canvas(nullptr, nullptr, nullptr);
    canvas.setImage(photo().convertToFormat(QImage::Format(state.range(0))));
    QImage target(800, 600, QImage::Format_ARGB32_Premultiplied);
    canvas.render(&target, QPoint(), QRegion(0, 0, 1, 1)); // builds the cached background
    for (auto _ : state) {
        canvas.render(&target, QPoint(), QRegion(QRect(QPoint(1000, 1000), target.size())));
        benchmark::DoNotOptimize(target.constBits());
    }
}
BENCHMARK(BM_RepaintExposedFormat)
    ->Arg(QImage::Format_RGB888)
    ->Arg(QImage::Format_Indexed8)
    ->Arg(QImage::Format_RGBA64)
    ->Arg(QImage::Format_Grayscale8)
    ->Arg(QImage::Format_ARGB4444_Premultiplied)
    ->Unit(benchmark::kMillisecond);

// The plain path: every repaint scales the whole image into the whole canvas (25 % keeps it 1500×1000).
static void BM_RepaintWholeCanvasReference(benchmark::State &state)
{
    const double zoom = state.range(0) / 100.0;
    const QImage image = photo();
    const QSize widget(qRound(image.width() * zoom), qRound(image.height() * zoom));
    QImage target(widget, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&target);
        painter.drawImage(QRect(QPoint(), widget), image, image.rect());
        benchmark::DoNotOptimize(target.constBits());
    }
}
BENCHMARK(BM_RepaintWholeCanvasReference)->Arg(25)->Arg(50)->Unit(benchmark::kMillisecond);

QUILLMARK_BENCHMARK_MAIN()
