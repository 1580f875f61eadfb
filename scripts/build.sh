#!/usr/bin/env bash
# Configures and builds into build/ (or build-asan/ with --sanitize; only
# the programs with --programs).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
# ccache makes rebuilds of a clean clone (CI, a new machine) take minutes.
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  # Objects are shared between build folders, clones and worktrees: paths
  # below the checkout are hashed relative to it, and no folder is hashed.
  export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}" CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-5G}" CCACHE_NOHASHDIR=1
  export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$root}"
fi
if [ "${1:-}" = "--sanitize" ]; then
  dir="$root/build-asan"
  cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTONVEL_SANITIZE=ON \
        -DTONVEL_BUILD_GUI=OFF -DTONVEL_BUILD_BENCH=OFF "${launcher[@]}" >/dev/null
else
  dir="$root/build"
  cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" >/dev/null
fi
# --programs: only the three programs (a newcomer's first run), not the
# tests and benchmarks.
targets=()
if [ "${1:-}" = "--programs" ]; then targets=(--target tonvel_client tonvel_tool tonvel_demo_server); fi
cmake --build "$dir" -j "$(nproc)" "${targets[@]}"
