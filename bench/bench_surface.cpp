// The 3D surface of a 12-megapixel photo (4000 x 3000, RGB32): building it (statistics of every pixel, grid
// heights, positions, normals, colours), changing its component, and the cut, each from scan lines beside the
// plain pixel-by-pixel build.
#include "CutByHigh.h"
#include "PixelComponent.h"
#include "SurfaceGrid.h"
#include "SurfaceMesh.h"
#include "SurfaceReference.h"

#include <QRandomGenerator>
#include <benchmark/benchmark.h>

namespace {

// Smooth colour fields with grain, as in a photo: many distinct colours, few runs.
const QImage &photo()
{
    // Built on the first call and kept for the whole run. Benchmarks that size a SurfaceGrid from
    // photo() before their loop therefore pay for making the image outside the timing.
    static const QImage image = [] {
        QImage result(4000, 3000, QImage::Format_RGB32);
        // The fixed seed gives the same grain in every run, so times from different runs are for
        // the same pixels.
        QRandomGenerator random(1);
        for (int y = 0; y < result.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(result.scanLine(y));
            for (int x = 0; x < result.width(); ++x) {
                const int grain = int(random.bounded(24));
                // The grain, 0 to 23, shifts red and green by -12 to 11 and blue by the opposite
                // amount. At x = 1600, y = 230 with grain 20, red is 110 + 8 = 118, green 19 + 8 =
                // 27 and blue 59 - 8 = 51. The bounds matter near 0 and 255: qRgb keeps only the
                // low eight bits, so -7 would turn into 249.
                line[x] = qRgb(qBound(0, (x / 16 + y / 23) % 256 + grain - 12, 255),
                    qBound(0, (y / 12) % 256 + grain - 12, 255), qBound(0, ((x + y) / 31) % 256 - grain + 12, 255));
            }
        }
        return result;
    }();
    return image;
}

// Room for one height, three position and three normal floats, and four colour bytes per grid
// vertex. The vectors are zeroed when made, so their memory has already been written to once
// before a benchmark fills it.
struct Buffers {
    explicit Buffers(const SurfaceGrid &grid)
        : heights(size_t(grid.vertexCount()))
        , positions(heights.size() * 3)
        , normals(heights.size() * 3)
        , colours(heights.size() * 4)
    {
    }
    // Has to stay the first member: members are initialised in declaration order, and the sizes of
    // the other three are taken from heights.size().
    std::vector<quint16> heights;
    std::vector<float> positions;
    std::vector<float> normals;
    std::vector<quint8> colours;
};

// What opening the view computes, into buffers that exist already (the view writes into mapped OpenGL buffers).
void BM_SurfaceBuild_ScanLines(benchmark::State &state)
{
    const SurfaceGrid grid(photo().size());
    Buffers buffers(grid);
    for (auto _ : state) {
        // The scan has to come before geometry(), which gets no image and takes its input from the
        // heights buffer passed here.
        const SurfaceStatistics statistics
            = SurfaceMesh::scan(photo(), PixelComponent::Lightness, grid, buffers.heights.data());
        SurfaceMesh::geometry(
            grid, PixelComponent::Lightness, buffers.heights.data(), buffers.positions.data(), buffers.normals.data());
        // Colours depend on the image and the grid but not on the component, which is why the
        // component change benchmarks leave this step out.
        SurfaceMesh::colours(photo(), grid, buffers.colours.data());
        benchmark::DoNotOptimize(statistics);
    }
    state.counters["vertices"] = double(grid.vertexCount());
}
BENCHMARK(BM_SurfaceBuild_ScanLines)->Unit(benchmark::kMillisecond);

// The same into fresh memory each time, as the first upload's new buffers are.
void BM_SurfaceBuild_ScanLinesFreshBuffers(benchmark::State &state)
{
    const SurfaceGrid grid(photo().size());
    for (auto _ : state) {
        // Inside the loop on purpose: allocating, zeroing and freeing the four vectors all count
        // towards the time here.
        Buffers buffers(grid);
        const SurfaceStatistics statistics
            = SurfaceMesh::scan(photo(), PixelComponent::Lightness, grid, buffers.heights.data());
        SurfaceMesh::geometry(
            grid, PixelComponent::Lightness, buffers.heights.data(), buffers.positions.data(), buffers.normals.data());
        SurfaceMesh::colours(photo(), grid, buffers.colours.data());
        benchmark::DoNotOptimize(statistics);
    }
}
BENCHMARK(BM_SurfaceBuild_ScanLinesFreshBuffers)->Unit(benchmark::kMillisecond);

void BM_SurfaceBuild_PixelByPixel(benchmark::State &state)
{
    const SurfaceGrid grid(photo().size());
    for (auto _ : state) {
        // The reference takes the photo anew for statistics, geometry and colours, and its vectors
        // start empty in each pass, so their allocation is timed too.
        const SurfaceStatistics statistics = SurfaceReference::statistics(photo(), PixelComponent::Lightness);
        std::vector<double> positions, normals;
        SurfaceReference::geometry(photo(), PixelComponent::Lightness, grid, &positions, &normals);
        const std::vector<quint8> colours = SurfaceReference::colours(photo(), grid);
        benchmark::DoNotOptimize(statistics);
    }
}
BENCHMARK(BM_SurfaceBuild_PixelByPixel)->Unit(benchmark::kMillisecond)->Iterations(1);

// A component change: statistics of every pixel, heights, positions and normals.
void BM_ComponentChange_ScanLines(benchmark::State &state)
{
    // The Arg values registered below arrive here, one benchmark run for each component.
    const int component = int(state.range(0));
    const SurfaceGrid grid(photo().size());
    Buffers buffers(grid);
    for (auto _ : state) {
        const SurfaceStatistics statistics = SurfaceMesh::scan(photo(), component, grid, buffers.heights.data());
        SurfaceMesh::geometry(
            grid, component, buffers.heights.data(), buffers.positions.data(), buffers.normals.data());
        benchmark::DoNotOptimize(statistics);
    }
    // The component number is also the index into names(), so a component added to the Arg list
    // needs an entry there.
    state.SetLabel(PixelComponent::names().at(component).toStdString());
}
BENCHMARK(BM_ComponentChange_ScanLines)
    ->Arg(PixelComponent::Lightness)
    ->Arg(PixelComponent::Hue)
    ->Arg(PixelComponent::Saturation)
    ->Arg(PixelComponent::Cyan)
    ->Arg(PixelComponent::Red)
    ->Unit(benchmark::kMillisecond);

void BM_ComponentChange_PixelByPixel(benchmark::State &state)
{
    const int component = int(state.range(0));
    const SurfaceGrid grid(photo().size());
    for (auto _ : state) {
        const SurfaceStatistics statistics = SurfaceReference::statistics(photo(), component);
        std::vector<double> positions, normals;
        SurfaceReference::geometry(photo(), component, grid, &positions, &normals);
        benchmark::DoNotOptimize(statistics);
    }
    state.SetLabel(PixelComponent::names().at(component).toStdString());
}
// Two components only, each to be read beside the scan line run with the same label.
BENCHMARK(BM_ComponentChange_PixelByPixel)
    ->Arg(PixelComponent::Lightness)
    ->Arg(PixelComponent::Hue)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

void BM_Cut_ScanLines(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(CutByHigh::cut(photo(), PixelComponent::Lightness, 0.5, CutByHigh::Up));
}
BENCHMARK(BM_Cut_ScanLines)->Unit(benchmark::kMillisecond);

void BM_Cut_PixelByPixel(benchmark::State &state)
{
    // Same component and threshold as the scan line cut, with true in the place of CutByHigh::Up;
    // change both calls together or the two times no longer compare.
    for (auto _ : state)
        benchmark::DoNotOptimize(SurfaceReference::cut(photo(), PixelComponent::Lightness, 0.5, true));
}
BENCHMARK(BM_Cut_PixelByPixel)->Unit(benchmark::kMillisecond)->Iterations(1);

}

// The stock main creates no Qt application object. QImage works without one, but a benchmark using
// QPixmap or widgets could not be added here as it stands.
BENCHMARK_MAIN();
