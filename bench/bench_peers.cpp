// Our side of bench/peers.sh: the four operations it compares with ImageMagick, on the image that script
// generates (QUILLMARK_PEER_IMAGE), or on the generated photo when run alone. With QUILLMARK_PEER_WRITE set,
// the photo is written to that file first, so that both sides work on the same pixels.
#include "BlurImage.h"
#include "ColorReduction.h"
#include "NoiseReduction.h"
#include "TestImages.h"

#include <QApplication>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <cmath>

namespace {
const QImage &image()
{
    static const QImage loaded = [] {
        const QString file = qEnvironmentVariable("QUILLMARK_PEER_IMAGE");
        QImage image = file.isEmpty() ? TestImages::photo(QSize(4000, 3000), QImage::Format_RGB32) : QImage(file);
        return image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    }();
    return loaded;
}
}

// -statistic Median 5x5: our median of radius 2.
static void BM_PeerMedian5x5(benchmark::State &state)
{
    QImage target(image().size(), image().format());
    target.fill(0);
    for (auto _ : state)
        NoiseReduction(2).run(image(), &target);
}
BENCHMARK(BM_PeerMedian5x5)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// -blur 0x5: the toolkit's blur effect of radius 5, as the blur transform renders it.
static void BM_PeerBlur(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(BlurImage::blur(image(), 5.0).constBits());
}
BENCHMARK(BM_PeerBlur)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// -rotate 30: the image painted turned into the square of its diagonal, as the rotate transform paints it.
static void BM_PeerRotate(benchmark::State &state)
{
    const int w = image().width(), h = image().height();
    const int d = int(std::sqrt(double(w * w + h * h)));
    for (auto _ : state) {
        QImage square(d, d, image().format());
        square.fill(Qt::transparent);
        QPainter painter(&square);
        const double c = (d - 1) / 2;
        painter.translate(c, c);
        painter.rotate(-30);
        painter.translate(-c, -c);
        painter.drawImage(QPointF(c - (w - 1) / 2, c - (h - 1) / 2), image());
    }
}
BENCHMARK(BM_PeerRotate)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// -posterize 4: colour reduction with factor 3, four levels per channel.
static void BM_PeerPosterize(benchmark::State &state)
{
    QImage target(image().size(), image().format());
    target.fill(0);
    for (auto _ : state)
        ColorReduction(3).run(image(), &target);
}
BENCHMARK(BM_PeerPosterize)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString write = qEnvironmentVariable("QUILLMARK_PEER_WRITE");
    if (!write.isEmpty())
        return TestImages::photo(QSize(4000, 3000), QImage::Format_RGB32).save(write) ? 0 : 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
