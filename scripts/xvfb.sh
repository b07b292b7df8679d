#!/bin/sh
# Runs a command on a virtual X display of its own (Xvfb), then stops the
# display. Xvfb picks a free display number itself and tells it through
# -displayfd, so any number of these can start at the same moment without
# two of them sharing a display.
#
#   scripts/xvfb.sh [--screen WxHxD] COMMAND [ARGUMENTS…]
#
# The command finds the display in DISPLAY. Default screen: 1600x1200x24.
# Unless the caller has a session bus, the command gets one of its own, which
# stops with it: a Qt program on a display with no session bus starts a D-Bus
# daemon through X11 autolaunch from inside itself, one per process, and
# leaves it running.
# YARNELIT_XVFB_PRELOAD names libraries to preload into the command (not into
# Xvfb): the sanitizer build keeps Mesa's GL driver loaded this way until the
# leak check at exit has looked at the memory the driver holds.
set -eu

screen="1600x1200x24"
if [ "${1:-}" = "--screen" ]; then
  screen=$2
  shift 2
fi
[ $# -gt 0 ] || { echo "usage: $0 [--screen WxHxD] COMMAND [ARGUMENTS…]" >&2; exit 2; }

dir=$(mktemp -d "${TMPDIR:-/tmp}/yarnelit-xvfb.XXXXXX")
xvfb_pid=""
cleanup() {
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  rm -rf "$dir"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# Xvfb writes the display number and a newline to descriptor 3 once it
# accepts clients. On a machine under heavy load its start sometimes fails
# on its own (its keyboard map is compiled by a program of its own, which
# can fail then): it is started again, three times at the most.
starts=0
while :; do
  starts=$((starts + 1))
  Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp 3>"$dir/display" >"$dir/log" 2>&1 &
  xvfb_pid=$!
  tries=0
  while ! grep -q . "$dir/display" 2>/dev/null; do
    kill -0 "$xvfb_pid" 2>/dev/null || break
    tries=$((tries + 1))
    if [ "$tries" -gt 600 ]; then
      echo "xvfb.sh: Xvfb gave no display within 30 s" >&2
      exit 1
    fi
    sleep 0.05
  done
  grep -q . "$dir/display" 2>/dev/null && break
  wait "$xvfb_pid" 2>/dev/null || true
  xvfb_pid=""
  if [ "$starts" -ge 3 ]; then
    echo "xvfb.sh: Xvfb did not start:" >&2
    cat "$dir/log" >&2
    exit 1
  fi
  sleep 1
done
DISPLAY=":$(head -n 1 "$dir/display")"
export DISPLAY
if [ -n "${YARNELIT_XVFB_PRELOAD:-}" ]; then
  set -- env "LD_PRELOAD=$YARNELIT_XVFB_PRELOAD${LD_PRELOAD:+ $LD_PRELOAD}" "$@"
fi
if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ] && command -v dbus-run-session >/dev/null 2>&1; then
  set -- dbus-run-session -- "$@"
fi
status=0
"$@" || status=$?
exit "$status"
