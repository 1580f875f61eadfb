#!/usr/bin/env bash
# The client's main job on this machine: build, then start the client
# headless in a local installation folder (.home/) and show what it keeps.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/build.sh" >/dev/null
bin="$root/build/bin"
home="${TONVEL_HOME:-$root/.home}"
mkdir -p "$home"
echo "Installation folder: $home"
TONVEL_HOME="$home" "$bin/tonvel-client" Batch "$@"
echo "Settings kept by the client:"
"$bin/tonvel-tool" config show --home "$home"
