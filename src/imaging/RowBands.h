#pragma once

#include <functional>
#include <vector>

class RowBandProgress;

/// Rows `first` to `end` - 1 of an image: the unit of work of the per-pixel transforms.
struct RowBand {
    int first = 0;
    int end = 0;

    int count() const { return end - first; }
    bool isEmpty() const { return end <= first; }
};

/// Splits an image's rows into bands, one per processor, and runs work on them on threads of their own.
/// Band i covers rows (i * height) / n to ((i + 1) * height) / n, so every row lies in exactly one band;
/// with fewer rows than bands some bands are empty. The work of one band must touch only its own rows of
/// the target, through a pointer taken before the run (QImage::bits() on the calling thread: scanLine() in a
/// band could detach the image).
class RowBands {
public:
    /// Work that reports each finished row to `progress` and returns early once rowDone() says so.
    using Work = std::function<void(const RowBand &band, RowBandProgress &progress)>;

    static std::vector<RowBand> split(int height, int bandCount);
    /// The number of processors, at least 1.
    static int defaultBandCount();
    /// Runs `work` once per band and returns when all bands are done (RowBandRunner::plain()).
    static void run(int height, const std::function<void(const RowBand &)> &work, int bandCount = defaultBandCount());
};
