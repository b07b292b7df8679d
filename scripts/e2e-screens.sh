#!/bin/sh
# End-to-end screen walk (a test tool): starts the development server and the
# client's main window under Xvfb inside a loopback-only network namespace,
# signs in and saves a picture of the sign-in page and of every page slot.
#
#   scripts/e2e-screens.sh [--build DIR] [--out DIR] [--username NAME] [--password TEXT]
#
# DIR defaults: build/ and build/e2e-screens/. The programs must be built
# (cmake --build build). Settings go to a temporary folder, never to yours.
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build"
out=""
username="yonetici"
password="yarnelit-gelistirme"
inside=0

while [ $# -gt 0 ]; do
  case "$1" in
    --build) build=$2; shift 2 ;;
    --out) out=$2; shift 2 ;;
    --username) username=$2; shift 2 ;;
    --password) password=$2; shift 2 ;;
    --inside-namespace) inside=1; shift ;;
    *) echo "unknown argument: $1" >&2; exit 2 ;;
  esac
done
[ -n "$out" ] || out="$build/e2e-screens"

devserver="$build/tests/devserver/yarnelit-devserver"
walker="$build/tests/devserver/yarnelit-e2e-screens"
for program in "$devserver" "$walker"; do
  if [ ! -x "$program" ]; then
    echo "missing $program: build first (cmake --build $build)" >&2
    exit 2
  fi
done

# Everything runs with only the loopback interface.
if [ "$inside" -eq 0 ]; then
  set -- --build "$build" --out "$out" --username "$username" --password "$password" --inside-namespace
  if [ "$(id -u)" -eq 0 ] && unshare -n true 2>/dev/null; then
    exec unshare -n sh -c 'ip link set lo up && exec sh "$0" "$@"' "$0" "$@"
  elif unshare -rn true 2>/dev/null; then
    exec unshare -rn sh -c 'ip link set lo up && exec sh "$0" "$@"' "$0" "$@"
  fi
  echo "no loopback-only network namespace available (unshare -n)" >&2
  exit 2
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/yarnelit-e2e.XXXXXX")
server_pid=""
cleanup() {
  if [ -n "$server_pid" ]; then
    kill "$server_pid" 2>/dev/null || true
    wait "$server_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT INT TERM
mkdir -p "$work/config" "$work/home" "$work/runtime" "$out"
chmod 700 "$work/runtime"
export XDG_CONFIG_HOME="$work/config" HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime"

"$devserver" --port-file "$work/port" >"$out/devserver.log" 2>&1 &
server_pid=$!
tries=0
while [ ! -s "$work/port" ]; do
  if ! kill -0 "$server_pid" 2>/dev/null || [ "$tries" -ge 100 ]; then
    echo "the development server did not start:" >&2
    cat "$out/devserver.log" >&2
    exit 1
  fi
  tries=$((tries + 1))
  sleep 0.1
done
port=$(cat "$work/port")
echo "development server on http://127.0.0.1:$port"

status=0
QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1600x1200x24" \
  "$walker" --server "http://127.0.0.1:$port" --username "$username" --password "$password" \
  --out "$out" || status=$?
echo "pictures in $out"
exit "$status"
