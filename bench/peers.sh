#!/usr/bin/env bash
# Times ImageMagick's closest equivalents of four operations beside ours on the same generated 4000×3000
# photo and prints a table with the ratios. Does nothing without ImageMagick. The Release build in build/ is
# used (built if needed); REPEAT sets how often ImageMagick runs each operation (median taken, default 3).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="${BUILD:-$here/build}"
repeat="${REPEAT:-3}"
if ! command -v convert >/dev/null 2>&1; then
    echo "ImageMagick (convert) is not installed: nothing to compare."
    exit 0
fi
if [ ! -x "$build/bench_peers" ]; then
    cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build "$build" --target bench_peers >/dev/null
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
QUILLMARK_PEER_WRITE="$work/photo.png" "$build/bench_peers"
# ImageMagick's own pixel cache, so that its timings hold no PNG decoding; results go to null:.
convert "$work/photo.png" "$work/photo.mpc"

median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

magick_seconds() {
    for _ in $(seq "$repeat"); do
        start=$(date +%s.%N)
        convert "$work/photo.mpc" "$@" null:
        end=$(date +%s.%N)
        echo "$end - $start" | bc -l
    done | median
}

QUILLMARK_PEER_IMAGE="$work/photo.png" "$build/bench_peers" --benchmark_format=csv 2>/dev/null >"$work/ours.csv"
ours_seconds() { awk -F, -v name="\"$1/iterations:3/real_time\"" '$1 == name { print $3 / 1000 }' "$work/ours.csv"; }

printf '%-28s %14s %14s %10s\n' "operation (ImageMagick)" "ImageMagick" "Quillmark" "ratio"
row() {
    local label=$1 ours=$2
    shift 2
    local theirs
    theirs=$(magick_seconds "$@")
    local mine
    mine=$(ours_seconds "$ours")
    printf '%-28s %12.3f s %12.3f s %9.1fx\n' "$label" "$theirs" "$mine" "$(echo "$theirs / $mine" | bc -l)"
}
row "-statistic Median 5x5" BM_PeerMedian5x5 -statistic Median 5x5
row "-blur 0x5" BM_PeerBlur -blur 0x5
row "-rotate 30" BM_PeerRotate -rotate 30
row "-posterize 4" BM_PeerPosterize -posterize 4
