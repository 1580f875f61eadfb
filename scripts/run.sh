#!/usr/bin/env bash
# The client's main job on this machine: build the three programs, start the
# demo server in the background (data in .home/demo-server, free ports on
# 127.0.0.1) and
#  - with a display: open the client's window against it, the demo
#    customer's name and password filled in, so one press of "Přihlásit" in
#    the login window logs in;
#  - without one: export the goods database unattended with the prices of
#    the demo customer into .home/export/export-db.csv and show how it
#    begins (scripts/screenshots.sh shows the windows as pictures).
# The server stops when the client ends.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/build.sh" --programs >/dev/null
bin="$root/build/bin"
home="${TONVEL_HOME:-$root/.home}"
mkdir -p "$home/demo-server" "$home/export"
csv="$home/export/export-db.csv"
server_log="$home/demo-server.log"

server_out=$(mktemp)
server_pid=""
stop_server() {
  if [ -n "$server_pid" ] && kill -0 "$server_pid" 2>/dev/null; then
    kill -TERM "$server_pid" 2>/dev/null || true
    wait "$server_pid" 2>/dev/null || true
  fi
  rm -f "$server_out"
}
trap stop_server EXIT

"$bin/tonvel-demo-server" --data "$home/demo-server" --b2b-port 0 --doc-port 0 \
  >"$server_out" 2>"$server_log" &
server_pid=$!

# The server names its address and CA once it listens; its first start
# creates the certificates and the sample data first.
b2b="" ca=""
for _ in $(seq 1 1200); do
  b2b=$(sed -n 's/^B2B //p' "$server_out" | head -n 1)
  ca=$(sed -n 's/^CA //p' "$server_out" | head -n 1)
  if [ -n "$b2b" ] && [ -n "$ca" ]; then break; fi
  if ! kill -0 "$server_pid" 2>/dev/null; then
    echo "The demo server did not start; its log ($server_log):" >&2
    cat "$server_log" >&2
    exit 1
  fi
  sleep 0.1
done
if [ -z "$b2b" ] || [ -z "$ca" ]; then
  echo "The demo server did not say where it listens; its log: $server_log" >&2
  exit 1
fi
echo "Demo server: $b2b"

# The password travels in the environment, not on the command line.
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  echo "Opening the client window (log in with the button \"Přihlásit\"; user demo)."
  TONVEL_HOME="$home" TONVEL_PASSWORD=demo "$bin/tonvel-client" "ServerURL=$b2b" "CAFile=$ca" Username=demo
  exit $?
fi

echo "No display here: the client runs its unattended job instead; scripts/screenshots.sh renders the windows."
rm -f "$csv"
if ! TONVEL_HOME="$home" TONVEL_PASSWORD=demo "$bin/tonvel-client" Batch "ServerURL=$b2b" "CAFile=$ca" \
  Username=demo Export-DB "FileName=$csv" DataFormat=US ExportHeader=1 Encoding=UTF8; then
  echo "The export failed; the client's log is in $home/Log/" >&2
  exit 1
fi

echo "Goods database exported to $csv ($(($(wc -l <"$csv") - 1)) products). First lines:"
head -n 5 "$csv"
