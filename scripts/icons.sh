#!/usr/bin/env bash
# Renders the program's icon (packaging/icons/cz.tonvel.Client.svg) into the
# PNG sizes the desktop uses; run it after changing the drawing and commit
# the PNG files with it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
if ! command -v rsvg-convert >/dev/null; then
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq --no-install-recommends librsvg2-bin
fi
icons="$root/packaging/icons"
for size in 16 24 32 48 64 128 256; do
  rsvg-convert -w "$size" -h "$size" "$icons/cz.tonvel.Client.svg" -o "$icons/cz.tonvel.Client-$size.png"
done
ls -1 "$icons"
