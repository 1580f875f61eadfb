#!/usr/bin/env bash
# CI (as root): installs the packages of scripts/package.sh on this machine,
# checks what they installed, runs the installed client as an ordinary user
# against the installed demo server (the unattended export, then the order
# inbox end to end), and removes the packages and the user again, also when
# a check fails.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
if [ "$(id -u)" -ne 0 ]; then
  echo "scripts/check-packages.sh installs packages and adds a user: run it as root (CI)" >&2
  exit 1
fi
debs=("$root"/build/packages/*.deb)
user=tonvel-ci
home=/home/$user
server_pid=""

cleanup() {
  if [ -n "$server_pid" ] && kill -0 "$server_pid" 2>/dev/null; then
    kill -TERM "$server_pid" 2>/dev/null || true
    wait "$server_pid" 2>/dev/null || true
  fi
  DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq tonvel-demo-server tonvel-client >/dev/null 2>&1 || true
  if id "$user" >/dev/null 2>&1; then
    # Whatever still runs as the user this script made (a demo server after a failure).
    for pid in $(pgrep -u "$user"); do kill -TERM "$pid" 2>/dev/null || true; done
    sleep 1
    userdel -r "$user" >/dev/null 2>&1 || true
  fi
}
trap cleanup EXIT
fail() {
  echo "check-packages: $*" >&2
  exit 1
}
as_user() { runuser -u "$user" -- env -i HOME="$home" PATH=/usr/bin:/bin LANG=C.UTF-8 "$@"; }

echo "== install ${debs[*]##*/}"
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${debs[@]}" >/dev/null

echo "== installed files"
version=$(sed -n 's/^project(TonvelClient VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
[ "$(tonvel-client --version)" = "tonvel-client $version" ] || fail "tonvel-client --version: $(tonvel-client --version)"
[ "$(tonvel-demo-server --version)" = "tonvel-demo-server $version" ] || fail "tonvel-demo-server --version"
[ "$(tonvel-tool --version)" = "tonvel-tool $version" ] || fail "tonvel-tool --version"
[ "$(dpkg-query -W -f='${Version}' tonvel-client)" = "$version" ] || fail "package version"
dpkg-query -W -f='${Conffiles}\n' tonvel-client | grep -q /etc/tonvel/table-keys.json || fail "the key file is no conffile"
for f in /usr/share/applications/cz.tonvel.Client.desktop /usr/share/metainfo/cz.tonvel.Client.metainfo.xml \
  /usr/share/icons/hicolor/scalable/apps/cz.tonvel.Client.svg /usr/share/icons/hicolor/48x48/apps/cz.tonvel.Client.png \
  /usr/share/man/man1/tonvel-client.1.gz /usr/lib/systemd/user/tonvel-export.timer \
  /usr/lib/systemd/user/tonvel-inbox.path /usr/lib/tonvel-client/tonvel-inbox; do
  [ -e "$f" ] || fail "$f is missing"
done
desktop-file-validate /usr/share/applications/cz.tonvel.Client.desktop
appstreamcli validate --no-net /usr/share/metainfo/cz.tonvel.Client.metainfo.xml >/dev/null
# The user units as the service manager reads them (no user manager runs here).
if command -v systemd-analyze >/dev/null; then
  runtime=$(mktemp -d)
  XDG_RUNTIME_DIR=$runtime systemd-analyze --user verify /usr/lib/systemd/user/tonvel-export.service \
    /usr/lib/systemd/user/tonvel-export.timer /usr/lib/systemd/user/tonvel-inbox.path \
    /usr/lib/systemd/user/tonvel-inbox.service
  rm -rf "$runtime"
fi
if command -v man >/dev/null; then
  for page in tonvel-client tonvel-tool tonvel-demo-server; do man -l "/usr/share/man/man1/$page.1.gz" >/dev/null; done
fi

echo "== an ordinary user: the unattended export against the installed demo server"
id "$user" >/dev/null 2>&1 && userdel -r "$user" >/dev/null 2>&1
useradd -m -s /bin/bash "$user"
out="$home/demo-server.out"
runuser -u "$user" -- env -i HOME="$home" PATH=/usr/bin:/bin \
  tonvel-demo-server --data "$home/demo" --b2b-port 0 --doc-port 0 >"$out" 2>"$home/demo-server.log" &
server_pid=$!
b2b="" ca=""
for _ in $(seq 1 1200); do
  b2b=$(sed -n 's/^B2B //p' "$out" | head -n 1)
  ca=$(sed -n 's/^CA //p' "$out" | head -n 1)
  [ -n "$b2b" ] && [ -n "$ca" ] && break
  kill -0 "$server_pid" 2>/dev/null || fail "the demo server did not start: $(cat "$home/demo-server.log")"
  sleep 0.1
done
[[ -n $b2b && -n $ca ]] || fail "the demo server did not say where it listens"
export_file="$home/export-db.csv"
as_user TONVEL_PASSWORD=demo tonvel-client Batch "ServerURL=$b2b" "CAFile=$ca" Username=demo Export-DB \
  "FileName=$export_file" DataFormat=CZ ExportHeader=1 Encoding=UTF8 || fail "the export failed"
data="$home/.local/share/tonvel-client"
[ "$(stat -c %a "$data")" = 700 ] || fail "$data is not the user's alone"
[[ -d $data/Log && -s $data/DB/Product ]] || fail "the client's files are not in $data"
[[ ! -e /usr/bin/DB && ! -e /usr/bin/Log ]] || fail "the client wrote into /usr/bin"
rows=$(($(wc -l <"$export_file") - 1))
[ "$rows" -gt 0 ] || fail "the export is empty"
echo "exported $rows products to $export_file; the client's files in $data"

echo "== the order inbox end to end"
# Bar codes of two products in stock, from the export (EAN first, stock fourth).
mapfile -t eans < <(tr -d '"\r\357\273\277' <"$export_file" | awk -F';' 'NR > 1 && $1 != "" && $4 + 0 > 10 { print $1 }' | head -n 2)
[ "${#eans[@]}" -eq 2 ] || fail "no products in stock to order"
inbox="$home/tonvel-orders/inbox"
as_user mkdir -p "$inbox"
as_user sh -c "printf '%s;3\r\n%s;1\r\n' ${eans[0]} ${eans[1]} > '$inbox/dobra.csv'
  printf '%s;2\r\n0000000000000;1\r\n' ${eans[1]} > '$inbox/cast.csv'
  printf '0000000000000;1\r\nabc;x\r\n' > '$inbox/spatna.csv'
  touch -d '1 minute ago' '$inbox'/*.csv"
# Under the service manager the password is the credential tonvel-password;
# here the job gets it as the environment of this one run.
as_user TONVEL_PASSWORD=demo TONVEL_SERVER_URL="$b2b" TONVEL_CA_FILE="$ca" TONVEL_USERNAME=demo \
  /usr/lib/tonvel-client/tonvel-inbox "$home/tonvel-orders"
for f in sent/dobra.csv sent/dobra.csv.result sent/cast.csv sent/cast.csv.result failed/spatna.csv failed/spatna.csv.result; do
  [ -f "$home/tonvel-orders/$f" ] || fail "$f is missing: $(ls -R "$home/tonvel-orders")"
done
[ -z "$(ls -A "$inbox")" ] || fail "the inbox is not empty"
orders=$(sqlite3 "$home/demo/orders.sqlite" "SELECT COUNT(*) FROM orders")
[ "$orders" = 2 ] || fail "the server holds $orders orders, not 2"
echo "inbox: 2 orders at the server; sent/ dobra.csv cast.csv, failed/ spatna.csv"

kill -TERM "$server_pid"
wait "$server_pid" || true
server_pid=""
echo "== remove"
DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq tonvel-demo-server tonvel-client >/dev/null
[[ ! -e /usr/bin/tonvel-client && ! -e /etc/tonvel/table-keys.json ]] || fail "the packages left files behind"
echo "packages installed, checked and removed"
