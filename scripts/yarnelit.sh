#!/bin/sh
# Sets up, builds and runs the Yarnelit client or its test suite on Debian 12.
#
#   scripts/yarnelit.sh run [--lan]   install what is missing, build, start the client
#   scripts/yarnelit.sh test [ctest arguments…]
#                                     install what is missing, build, run every test
#
# Both run inside a loopback-only network namespace where the system allows it,
# so that nothing (server discovery broadcasts included) reaches the LAN.
# `run --lan` starts the client on the machine's own network instead.
set -eu

cd "$(dirname "$0")/.."
root=$(pwd)
build="$root/build"

packages="cmake ninja-build ccache g++ pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-declarative-dev qt6-declarative-dev-tools
  qt6-multimedia-dev qt6-svg-dev qt6-qpa-plugins qt6-image-formats-plugins libgl-dev
  qml6-module-qtqml qml6-module-qtqml-models qml6-module-qtqml-workerscript
  qml6-module-qtquick qml6-module-qtquick-controls qml6-module-qtquick-templates
  qml6-module-qtquick-layouts qml6-module-qtquick-dialogs qml6-module-qtquick-window
  qml6-module-qtquick-shapes qml6-module-qtmultimedia qml6-module-qtcore qml6-module-qttest
  qml6-module-qt-labs-platform qml6-module-qt-labs-folderlistmodel
  qt6-translations-l10n python3-fonttools fonts-noto-core
  libzxing-dev zint libsecret-1-dev gnome-keyring dbus dbus-x11 libsecret-tools
  xvfb xauth openssl python3 iproute2 util-linux"

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

install_missing() {
  missing=""
  for p in $packages; do
    status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
    case "$status" in
      *"install ok installed"*) ;;
      *) missing="$missing $p" ;;
    esac
  done
  if [ -n "$missing" ]; then
    echo "Installing:$missing"
    as_root apt-get update
    # shellcheck disable=SC2086
    DEBIAN_FRONTEND=noninteractive as_root apt-get install -y --no-install-recommends $missing
  fi
}

build() {
  if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug
  fi
  cmake --build "$build" --parallel "$(nproc)"
}

# Runs a command with only the loopback interface, when the system allows it.
isolated() {
  if [ "$(id -u)" -eq 0 ] && unshare -n true 2>/dev/null; then
    unshare -n sh -c 'ip link set lo up && exec "$@"' sh "$@"
  elif unshare -rn true 2>/dev/null; then
    unshare -rn sh -c 'ip link set lo up && exec "$@"' sh "$@"
  else
    echo "note: no network namespace available here; running on the normal network" >&2
    "$@"
  fi
}

command=${1:-}
[ $# -gt 0 ] && shift
case "$command" in
  run)
    install_missing
    build
    if [ "${1:-}" = "--lan" ]; then
      exec "$build/yarnelit"
    fi
    isolated "$build/yarnelit"
    ;;
  test)
    install_missing
    build
    isolated ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)" "$@"
    ;;
  *)
    echo "usage: $0 run [--lan] | test [ctest arguments…]" >&2
    exit 2
    ;;
esac
