#!/usr/bin/env bash
# Builds the Debian packages tonvel-client and tonvel-demo-server into
# build/packages/ with CPack and checks them: lintian, desktop-file-validate
# and appstreamcli validate (any error fails the script). Prints the packages,
# their sizes and what the checks said.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh" --packaging
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}" CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-5G}" CCACHE_NOHASHDIR=1
  export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$root}"
fi
dir="$root/build"
# The package manager's layout: programs in /usr/bin, the keys in /etc/tonvel.
cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr \
  "${launcher[@]}" >/dev/null
cmake --build "$dir" -j "$(nproc)" --target tonvel_client tonvel_tool tonvel_demo_server tonvel_package_files
out="$dir/packages"
rm -rf "$out"
(cd "$dir" && cpack -G DEB -B "$out" >/dev/null)
rm -rf "$out/_CPack_Packages"
debs=("$out"/*.deb)

echo "== Packages"
for deb in "${debs[@]}"; do
  printf '%s  %s KiB (installed %s KiB)\n' "$(basename "$deb")" "$(($(stat -c %s "$deb") / 1024))" \
    "$(dpkg-deb -f "$deb" Installed-Size)"
  dpkg-deb -f "$deb" Depends | sed 's/^/  Depends: /'
done

echo "== lintian"
# Errors fail; warnings and notes are shown.
lintian --tag-display-limit 0 --fail-on error "${debs[@]}" || { echo "lintian found errors" >&2; exit 1; }
echo "lintian: no errors"

echo "== desktop-file-validate"
desktop-file-validate "$root/packaging/cz.tonvel.Client.desktop"
echo "desktop-file-validate: passed"

echo "== appstreamcli validate"
appstreamcli validate --no-net "$dir/packaging/cz.tonvel.Client.metainfo.xml"
