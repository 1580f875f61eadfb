#!/usr/bin/env bash
# The project's test command: installs what is missing, builds, runs every test.
# With --sanitize: an ASan + UBSan build of the unit tests instead.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/build.sh" "$@"
if [ "${1:-}" = "--sanitize" ]; then
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  ctest --test-dir "$root/build-asan" -L unit -j "$(nproc)" --output-on-failure --timeout 600
else
  ctest --test-dir "$root/build" -j "$(nproc)" --output-on-failure --timeout 600
fi
