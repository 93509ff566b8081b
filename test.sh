#!/usr/bin/env bash
# Installs what is missing, builds with AddressSanitizer and UndefinedBehaviorSanitizer in build-test/
# and runs every test with CTest under an X server.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
"$here/cmake/deps.sh" g++ cmake make qtbase5-dev libqt5opengl5-dev qt5-image-formats-plugins \
    libgl1-mesa-dri libglx-mesa0 libbenchmark-dev xvfb xauth fonts-dejavu-core fonts-liberation \
    desktop-file-utils appstream
build="$here/build-test"
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Debug -DQUILLMARK_SANITIZE=ON -DQUILLMARK_BENCH=ON >/dev/null
cmake --build "$build" -j"$(nproc)"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:${ASAN_OPTIONS:-}"
export LSAN_OPTIONS="suppressions=$here/tests/lsan.supp:print_suppressions=0:${LSAN_OPTIONS:-}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:${UBSAN_OPTIONS:-}"
export LIBGL_ALWAYS_SOFTWARE=1
# A fixed style and font set so that pixels do not depend on the desktop.
export QT_STYLE_OVERRIDE=Fusion
unset QT_SCALE_FACTOR QT_AUTO_SCREEN_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS
rm -rf "$build/test-output"
ctest_cmd=(ctest --test-dir "$build" --output-on-failure -j"$(nproc)" "$@")
if [ -n "${DISPLAY:-}" ]; then
    "${ctest_cmd[@]}"
else
    xvfb-run -a -s "-screen 0 1600x1200x24 -dpi 96" "${ctest_cmd[@]}"
fi
