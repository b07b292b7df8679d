#!/bin/sh
# A command on scripts/xvfb.sh's display gets a session bus of its own, which
# answers while the command runs and is gone once xvfb.sh returns; a caller's
# own bus is left as it is.
set -u
root=$1
status=0
unset DBUS_SESSION_BUS_ADDRESS

out=$(mktemp)
trap 'rm -f "$out"' EXIT
sh "$root/scripts/xvfb.sh" sh -c '
  echo "$DBUS_SESSION_BUS_ADDRESS"
  dbus-send --bus="$DBUS_SESSION_BUS_ADDRESS" --print-reply --dest=org.freedesktop.DBus \
    /org/freedesktop/DBus org.freedesktop.DBus.GetId >/dev/null && echo answered' >"$out" 2>/dev/null
address=$(head -n 1 "$out")
case "$address" in
  unix:*) ;;
  *) echo "the command had no session bus of its own: $(cat "$out")"; exit 1 ;;
esac
if ! grep -qx answered "$out"; then
  echo "the command's session bus did not answer: $(cat "$out")"
  status=1
fi
if dbus-send --bus="$address" --print-reply --dest=org.freedesktop.DBus \
  /org/freedesktop/DBus org.freedesktop.DBus.GetId >/dev/null 2>&1; then
  echo "the session bus outlived the command: $address"
  status=1
fi

kept=$(DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/yarnelit-bus \
  sh "$root/scripts/xvfb.sh" sh -c 'echo "$DBUS_SESSION_BUS_ADDRESS"')
if [ "$kept" != "unix:path=/nonexistent/yarnelit-bus" ]; then
  echo "the caller's session bus was replaced: $kept"
  status=1
fi
exit "$status"
