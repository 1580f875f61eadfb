#!/usr/bin/env bash
# Renders the windows with demo data into PNG files under docs/screenshots/
# on Qt's offscreen platform (no display needed): the demo server runs
# inside the rendering program on a free loopback port.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  $(command -v ccache >/dev/null && echo -DCMAKE_CXX_COMPILER_LAUNCHER=ccache) >/dev/null
cmake --build "$root/build" -j "$(nproc)" --target ui_screenshots
out="${1:-$root/docs/screenshots}"
mkdir -p "$out"
QT_QPA_PLATFORM=offscreen "$root/build/tests/ui_screenshots" "$out"
ls -1 "$out"
