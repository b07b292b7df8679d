#!/bin/sh
# Runs a command beside the development server, both with only the loopback
# interface and with throw-away settings: XDG_CONFIG_HOME, XDG_DATA_HOME,
# XDG_CACHE_HOME and XDG_STATE_HOME in a temporary folder, removed
# afterwards. HOME stays the person's own, and so do the folders a desktop
# names in its user-dirs.dirs (Documents and the like): a file saved from the
# command goes where the person chose and outlives the run. Should anything
# else land in the temporary folder, its names are printed before the folder
# is removed. The command finds the server's address in YARNELIT_SERVER_URL;
# the server stops when the command ends.
#
#   scripts/with-devserver.sh [--build DIR] [--log FILE] [--choose-server] [--business-clock] [--hostile] [--wrong-types] [--oversized ROWS] -- COMMAND [ARGUMENTS…]
#
# --build DIR      the build tree that holds tests/devserver/yarnelit-devserver (default build/)
# --log FILE       the server's output (default: a file in the temporary folder)
# --choose-server  store the server's address in the throw-away settings, so
#                  the client starts with it chosen on its sign-in page
# --business-clock run COMMAND with its clock on the development server's
#                  business day (faketime, from 09:00 that day on), so that
#                  the dates the client proposes are those of the records;
#                  the server's own clock, which stamps what it writes, starts
#                  at 09:00 too
# --hostile        serve the hostile fixture set (long names with "&", markup
#                  and right-to-left marks, 15-digit figures)
# --wrong-types    answer every write as a proxy that types every value
#                  wrongly would, after carrying it out
# --oversized ROWS answer every paged list with ROWS rows, whatever page size
#                  was asked for, as a server that ignores it would
set -eu

here=$(cd "$(dirname "$0")" && pwd)
build="$here/../build"
log=""
choose=0
clock=0
hostile=""
wrongtypes=""
oversized=""
inside=0
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build=$2; shift 2 ;;
    --log) log=$2; shift 2 ;;
    --choose-server) choose=1; shift ;;
    --business-clock) clock=1; shift ;;
    --hostile) hostile=--hostile; shift ;;
    --wrong-types) wrongtypes=--wrong-types; shift ;;
    --oversized) oversized="--oversized $2"; shift 2 ;;
    --inside-namespace) inside=1; shift ;;
    --) shift; break ;;
    *) echo "unknown argument: $1" >&2; exit 2 ;;
  esac
done
[ $# -gt 0 ] || { echo "usage: $0 [--build DIR] [--log FILE] [--choose-server] -- COMMAND…" >&2; exit 2; }

devserver="$build/tests/devserver/yarnelit-devserver"
if [ ! -x "$devserver" ]; then
  echo "missing $devserver: build it first (cmake --build $build --target yarnelit-devserver)" >&2
  exit 2
fi

if [ "$inside" -eq 0 ]; then
  set -- --build "$build" --log "$log" $([ "$choose" -eq 1 ] && echo --choose-server) \
    $([ "$clock" -eq 1 ] && echo --business-clock) $hostile $wrongtypes $oversized \
    --inside-namespace -- "$@"
  exec sh "$here/loopback.sh" sh "$0" "$@"
fi

# A display reached through its file socket works inside the namespace, with
# the cookie file of the person's home.
if [ -z "${XAUTHORITY:-}" ] && [ -f "${HOME:-/nonexistent}/.Xauthority" ]; then
  export XAUTHORITY="$HOME/.Xauthority"
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/yarnelit-devserver.XXXXXX")
server_pid=""
cleanup() {
  if [ -n "$server_pid" ]; then
    kill "$server_pid" 2>/dev/null || true
    wait "$server_pid" 2>/dev/null || true
  fi
  # The throw-away settings, the server's log and its port are the run's
  # own; anything else was saved here by someone, and is named first.
  others=$(cd "$work" && find . -type f ! -path './config/*' ! -path './data/*' \
    ! -path './cache/*' ! -path './state/*' ! -path './runtime/*' ! -name devserver.log \
    ! -name port 2>/dev/null | sed 's|^\./||')
  if [ -n "$others" ]; then
    echo "These files were saved in the run's temporary folder $work and are deleted now:" >&2
    printf '%s\n' "$others" | sed 's|^|  |' >&2
  fi
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM
# The desktop's own folders (Documents, Downloads, …) are read from the
# person's user-dirs.dirs, which the throw-away settings folder would hide.
real_config=${XDG_CONFIG_HOME:-${HOME:-/nonexistent}/.config}
mkdir -p "$work/config" "$work/data" "$work/cache" "$work/state"
for file in user-dirs.dirs user-dirs.locale; do
  if [ -f "$real_config/$file" ]; then
    cp "$real_config/$file" "$work/config/$file"
  fi
done
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" \
  XDG_CACHE_HOME="$work/cache" XDG_STATE_HOME="$work/state"
if [ -z "${XDG_RUNTIME_DIR:-}" ] || [ ! -d "$XDG_RUNTIME_DIR" ]; then
  mkdir -p "$work/runtime"
  chmod 700 "$work/runtime"
  export XDG_RUNTIME_DIR="$work/runtime"
fi
[ -n "$log" ] || log="$work/devserver.log"

# With the business clock the server stamps its writes with the client's
# time of day, from 09:00 on.
servedclock=""
[ "$clock" -eq 1 ] && servedclock="--clock 09:00"
"$devserver" --port-file "$work/port" $hostile $wrongtypes $oversized $servedclock >"$log" 2>&1 &
server_pid=$!
tries=0
while [ ! -s "$work/port" ]; do
  if ! kill -0 "$server_pid" 2>/dev/null || [ "$tries" -ge 100 ]; then
    echo "the development server did not start:" >&2
    cat "$log" >&2
    exit 1
  fi
  tries=$((tries + 1))
  sleep 0.1
done
YARNELIT_SERVER_URL="http://127.0.0.1:$(cat "$work/port")"
export YARNELIT_SERVER_URL
echo "development server on $YARNELIT_SERVER_URL"

if [ "$choose" -eq 1 ]; then
  # The client's settings store (organization and application "Yarnelit").
  mkdir -p "$XDG_CONFIG_HOME/Yarnelit"
  printf '[General]\nserverUrl=%s\n' "$YARNELIT_SERVER_URL" >"$XDG_CONFIG_HOME/Yarnelit/Yarnelit.conf"
fi

if [ "$clock" -eq 1 ]; then
  # The client proposes the machine's date in its date fields; on the
  # business day of the server's records they agree with the records.
  # Only the wall clock moves: timers run on the real monotonic clock.
  day=$("$devserver" --business-day)
  if command -v faketime >/dev/null 2>&1; then
    export FAKETIME_DONT_FAKE_MONOTONIC=1
    set -- faketime -f "@$day 09:00:00" "$@"
    echo "the command's clock starts on $day 09:00"
  else
    echo "faketime is missing: the command keeps the machine's date, not $day" >&2
  fi
fi

status=0
"$@" || status=$?
exit "$status"
