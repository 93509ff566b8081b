#!/usr/bin/env bash
# Installs what is missing, builds a Release build in build/ and starts Quillmark with the given images.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
"$here/cmake/deps.sh" g++ cmake make qtbase5-dev libqt5opengl5-dev qt5-image-formats-plugins libexiv2-dev pkgconf \
    libgl1-mesa-dri libglx-mesa0 libbenchmark-dev fonts-dejavu-core fonts-liberation
cmake -S "$here" -B "$here/build" -DCMAKE_BUILD_TYPE=Release -DQUILLMARK_BENCH=ON >/dev/null
cmake --build "$here/build" --target quillmark -j"$(nproc)"
exec "$here/build/quillmark" "$@"
