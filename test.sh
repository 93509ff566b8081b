#!/usr/bin/env bash
# Installs what is missing, builds with AddressSanitizer and UndefinedBehaviorSanitizer and runs every test
# with CTest under an X server. Extra arguments go to CTest.
#   ./test.sh                    gcc, in build-test/
#   CXX=clang++ ./test.sh        clang, in build-test-clang/
#   QUILLMARK_TSAN=1 ./test.sh   ThreadSanitizer instead, in build-tsan/ (give -R to pick the threaded tests)
#   QUILLMARK_BUILD_ONLY=1       builds (warnings are errors) without running the tests
# Where clang and its libFuzzer are at hand, each fuzz/fuzz_*.cpp program then runs for QUILLMARK_FUZZ_SECONDS
# (default 60; 0 skips) under AddressSanitizer and UndefinedBehaviorSanitizer. The fuzz programs belong to the
# clang build (build-test-clang/), so a clang build made before leaves nothing to rebuild.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
compiler=${CXX:-g++}
packages=(g++ cmake make ccache qtbase5-dev libqt5opengl5-dev qt5-image-formats-plugins libexiv2-dev pkgconf
    libgl1-mesa-dri libglx-mesa0 libbenchmark-dev xvfb xauth fonts-dejavu-core
    fonts-liberation desktop-file-utils appstream xdotool)
case "$compiler" in
*clang*) packages+=(clang) ;;
esac
"$here/cmake/deps.sh" "${packages[@]}"

fuzzer_probe='extern "C" int LLVMFuzzerTestOneInput(const unsigned char *, unsigned long) { return 0; }'
has_libfuzzer() {
    command -v clang++ >/dev/null \
        && echo "$fuzzer_probe" | clang++ -x c++ -fsanitize=fuzzer,address - -o /dev/null 2>/dev/null
}
# The benchmarks build in the gcc build only: building them twice adds to every CI run.
clang_options=(-DCMAKE_BUILD_TYPE=Debug -DQUILLMARK_BENCH=OFF -DQUILLMARK_SANITIZE=ON)
if has_libfuzzer; then
    clang_options+=(-DQUILLMARK_FUZZ=ON)
fi

options=(-DCMAKE_BUILD_TYPE=Debug -DQUILLMARK_BENCH=ON)
if [ -n "${QUILLMARK_TSAN:-}" ]; then
    build="$here/build-tsan"
    options+=(-DQUILLMARK_SANITIZE=OFF -DQUILLMARK_TSAN=ON)
else
    case "$compiler" in
    *clang*)
        build="$here/build-test-clang"
        options=("${clang_options[@]}")
        ;;
    *)
        build="$here/build-test"
        options+=(-DQUILLMARK_SANITIZE=ON)
        ;;
    esac
fi
# Paths relative to the tree, so that the compiler cache serves any clone.
export CCACHE_BASEDIR="$here"
CXX="$compiler" cmake -S "$here" -B "$build" "${options[@]}" >/dev/null
cmake --build "$build" -j"$(nproc)"
[ -z "${QUILLMARK_BUILD_ONLY:-}" ] || exit 0

# intercept_tls_get_addr=0: this toolchain's leak checker follows stale dynamic-TLS entries of unloaded modules
# and crashes in its tracer now and then ("Tracer caught signal 11"); leaks are still found without it.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:intercept_tls_get_addr=0:${ASAN_OPTIONS:-}"
export LSAN_OPTIONS="suppressions=$here/tests/lsan.supp:print_suppressions=0:${LSAN_OPTIONS:-}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:${UBSAN_OPTIONS:-}"
export TSAN_OPTIONS="halt_on_error=1:suppressions=$here/tests/tsan.supp:${TSAN_OPTIONS:-}"
export LIBGL_ALWAYS_SOFTWARE=1
# A fixed style and font set so that pixels do not depend on the desktop.
export QT_STYLE_OVERRIDE=Fusion
unset QT_SCALE_FACTOR QT_AUTO_SCREEN_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS
rm -rf "$build/test-output"
ctest_cmd=(ctest --test-dir "$build" --output-on-failure -j"$(nproc)" "$@")
if [ -n "${DISPLAY:-}" ]; then
    "${ctest_cmd[@]}"
else
    # -noreset: the server would otherwise reset whenever its last client leaves, and refuse a test that
    # connects at that moment.
    xvfb-run -a -s "-screen 0 1600x1200x24 -dpi 96 -noreset" "${ctest_cmd[@]}"
fi

fuzz_seconds=${QUILLMARK_FUZZ_SECONDS:-60}
if [ -z "${QUILLMARK_TSAN:-}" ] && [ "$fuzz_seconds" != 0 ] && has_libfuzzer; then
    fuzz_build="$here/build-test-clang"
    CXX=clang++ cmake -S "$here" -B "$fuzz_build" "${clang_options[@]}" >/dev/null
    fuzzers=()
    for source in "$here"/fuzz/fuzz_*.cpp; do
        fuzzers+=("$(basename "$source" .cpp)")
    done
    cmake --build "$fuzz_build" -j"$(nproc)" --target "${fuzzers[@]}"
    CXX=clang++ "$here/fuzz/make_seed_corpus.sh" "$fuzz_build/corpus" >/dev/null
    for fuzzer in "${fuzzers[@]}"; do
        corpus="$fuzz_build/corpus/${fuzzer#fuzz_}"
        mkdir -p "$corpus"
        echo "$fuzzer: ${fuzz_seconds} s"
        # A finding stops the run with its input saved in the build folder; one input may take 10 s at most.
        QT_QPA_PLATFORM=offscreen "$fuzz_build/$fuzzer" -max_total_time="$fuzz_seconds" -timeout=10 \
            -artifact_prefix="$fuzz_build/$fuzzer-" -print_final_stats=1 "$corpus" 2>"$fuzz_build/$fuzzer.log" \
            || { tail -n 60 "$fuzz_build/$fuzzer.log"; exit 1; }
        grep -E '^stat::number_of_executed_runs|^Done' "$fuzz_build/$fuzzer.log" || true
    done
fi
