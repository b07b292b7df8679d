#!/bin/sh
# Runs one command inside a private D-Bus session whose Secret Service is a
# gnome-keyring with an unlocked default collection ("testpw"; an empty
# password would not create one). Meant to run under isolated.sh, which gives
# the keyring a HOME and XDG_RUNTIME_DIR of its own. Usage: with-keyring.sh cmd…
set -u
exec dbus-run-session -- sh -c '
  printf testpw | gnome-keyring-daemon --foreground --unlock --components=secrets \
    >/dev/null 2>&1 &
  keyring=$!
  trap "kill $keyring 2>/dev/null" EXIT
  trap "exit 1" INT TERM
  ask() {
    dbus-send --session --print-reply "$@" 2>/dev/null
  }
  # First the name, so that asking for the alias never activates a second daemon.
  tries=0
  until ask --dest=org.freedesktop.DBus /org/freedesktop/DBus \
      org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets | grep -q "boolean true" &&
    ask --dest=org.freedesktop.secrets /org/freedesktop/secrets \
      org.freedesktop.Secret.Service.ReadAlias string:default | grep -q "collection/"; do
    tries=$((tries + 1))
    if [ "$tries" -ge 100 ]; then
      echo "with-keyring.sh: gnome-keyring did not come up" >&2
      exit 1
    fi
    sleep 0.1
  done
  YARNELIT_KEYRING=1 "$@"
' with-keyring "$@"
