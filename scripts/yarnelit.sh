#!/bin/sh
# Sets up, builds and runs the Yarnelit client on Debian 12.
#
#   scripts/yarnelit.sh demo [--build DIR] [--walk DIR]
#       try the client: the development server with its accounts and the
#       client together, the server already chosen on the sign-in page
#   scripts/yarnelit.sh test [ctest arguments…]
#       build everything and run the whole test suite
#   scripts/yarnelit.sh sanitize [ctest arguments…]
#       build everything with AddressSanitizer and UndefinedBehaviorSanitizer
#       (build-asan/) and run the test suite there, leak checks on
#   scripts/yarnelit.sh run
#       start the client against your company's server
#
# Each command first installs the Debian packages that are missing (with
# sudo when not run as root) and builds only what it needs. demo and run
# share one optimised build (build-release/, Release); test has its own
# debug build (build/). demo and test run with only the loopback interface,
# in a network namespace of their own, so nothing reaches the network; run
# starts the client on the machine's own network, where it finds the
# servers of the local network, as a person runs it.
#
# demo keeps no settings: they live in a temporary folder, and closing the
# client stops the development server, whose records live in memory only:
# the next demo starts again from its fixtures (the accounts' passwords
# included). What the person saves from the client (a PDF, a workbook) goes
# where they choose, in their own home folder, and stays. The client's clock starts on the development server's business day
# (faketime), so that the dates it proposes are those of the demo's records.
#   --build DIR  use this build tree, as it is, instead of build-release/:
#                nothing is built there
#   --walk DIR   no person at the window: the screen walk signs in through
#                the sign-in page and saves its pictures in DIR
set -eu

# A folder named on the command line is read from where the command was
# given.
caller=$(pwd)
given_path() {
  case "$1" in
    /*) printf '%s\n' "$1" ;;
    *) printf '%s\n' "$caller/$1" ;;
  esac
}
cd "$(dirname "$0")/.."
root=$(pwd)
debug_build="$root/build"
sanitize_build="$root/build-asan"
release_build="$root/build-release"

packages="cmake ninja-build ccache g++ lld pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-declarative-dev qt6-declarative-dev-tools
  qt6-multimedia-dev qt6-svg-dev qt6-qpa-plugins qt6-image-formats-plugins libgl-dev
  qml6-module-qtqml qml6-module-qtqml-models qml6-module-qtqml-workerscript
  qml6-module-qtquick qml6-module-qtquick-controls qml6-module-qtquick-templates
  qml6-module-qtquick-layouts qml6-module-qtquick-dialogs qml6-module-qtquick-window
  qml6-module-qtquick-shapes qml6-module-qtmultimedia qml6-module-qtcore qml6-module-qttest
  qml6-module-qt-labs-platform qml6-module-qt-labs-folderlistmodel
  qt6-translations-l10n python3-fonttools fonts-noto-core
  libzxing-dev libpng-dev libjpeg-dev zint libsecret-1-dev gnome-keyring dbus dbus-x11 libsecret-tools
  xvfb xauth openssl python3 iproute2 util-linux faketime
  clang libclang-rt-14-dev zlib1g-dev poppler-utils"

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

# Configures DIR with build type TYPE (and the cache entries of
# $configure_options) when it is new, then builds TARGETS (everything when
# none are given).
configure_options=""
build_tree() {
  dir=$1 type=$2
  shift 2
  if [ ! -f "$dir/CMakeCache.txt" ]; then
    # shellcheck disable=SC2086
    cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" $configure_options
  fi
  if [ $# -gt 0 ]; then
    cmake --build "$dir" --parallel "$(sh "$root/scripts/jobs.sh")" --target "$@"
  else
    cmake --build "$dir" --parallel "$(sh "$root/scripts/jobs.sh")"
  fi
}

# Why the client could not open a window inside the demo's namespace, or
# nothing. A local display's socket is a file and works inside it; a display
# reached over the network does not.
display_problem() {
  [ -n "${WAYLAND_DISPLAY:-}" ] && return 0
  case "${DISPLAY:-}" in
    "") echo "no display here; run the demo on a desktop, or without a window on a virtual one with scripts/xvfb.sh $0 demo" ;;
    :*|unix:*) ;;
    *) echo "the display $DISPLAY is reached over the network, which the demo's loopback-only namespace cuts off; run it on a local display" ;;
  esac
}

print_accounts() {
  python3 - "$root/tests/devserver/fixtures/accounts.json" <<'PY'
import json, sys
accounts = json.load(open(sys.argv[1], encoding="utf-8"))
print("Accounts of the development server:")
for account in accounts:
    print("  %-10s %-7s password: %s" % (account["username"], account["profile"]["role"], account["password"]))
PY
}

command=${1:-}
[ $# -gt 0 ] && shift
case "$command" in
  demo)
    dir=$release_build
    given=0
    walk=""
    while [ $# -gt 0 ]; do
      case "$1" in
        --build) dir=$(given_path "$2"); given=1; shift 2 ;;
        --walk) walk=$(given_path "$2"); shift 2 ;;
        *) echo "unknown argument: $1" >&2; exit 2 ;;
      esac
    done
    problem=$(display_problem)
    if [ -n "$problem" ]; then
      echo "yarnelit demo: $problem" >&2
      exit 1
    fi
    install_missing
    if [ "$given" -eq 1 ]; then
      # A tree that was given is used as it is, the default one too: the
      # demo builds nothing there (a test runs the demo on the build it
      # tests).
      for program in yarnelit tests/devserver/yarnelit-devserver; do
        [ -x "$dir/$program" ] || { echo "yarnelit demo: $dir/$program is missing; build it first" >&2; exit 1; }
      done
    elif [ -n "$walk" ]; then
      build_tree "$dir" Release yarnelit yarnelit-devserver yarnelit-e2e-screens
    else
      build_tree "$dir" Release yarnelit yarnelit-devserver
    fi
    print_accounts
    if [ -n "$walk" ]; then
      # The walker loads the client's window as the client does and signs in
      # through the sign-in page as a person would.
      # Its clock is the client's: on the business day of the records.
      day=$("$dir/tests/devserver/yarnelit-devserver" --business-day)
      exec sh "$root/scripts/with-devserver.sh" --build "$dir" --choose-server --business-clock -- \
        sh -c 'exec "$0" --expect-server "$YARNELIT_SERVER_URL" --username yonetici \
                 --password yarnelit-gelistirme --expect-day "$2" --out "$1"' \
        "$dir/tests/e2e/yarnelit-e2e-screens" "$walk" "$day"
    fi
    echo "Closing the client stops the development server. Its records live in memory only: what"
    echo "you write in the demo (sales, receipts, cards, imports, a changed password) lasts while it"
    echo "runs, and the next demo starts again from its fixtures, every account's password"
    echo "\"yarnelit-gelistirme\" again. Files you save stay where you save them; the demo's own"
    echo "settings are thrown away."
    exec sh "$root/scripts/with-devserver.sh" --build "$dir" --choose-server --business-clock \
      -- "$dir/yarnelit"
    ;;
  run)
    [ $# -eq 0 ] || { echo "unknown argument: $1" >&2; exit 2; }
    install_missing
    build_tree "$release_build" Release yarnelit
    exec "$release_build/yarnelit"
    ;;
  test)
    install_missing
    build_tree "$debug_build" Debug
    sh "$root/scripts/loopback.sh" ctest --test-dir "$debug_build" --output-on-failure \
      --parallel "$(nproc)" "$@"
    # The whole suite also proves that every fuzz target builds, passes its
    # committed corpus and survives a short run.
    if [ $# -eq 0 ]; then
      sh "$root/scripts/loopback.sh" sh "$root/scripts/fuzz.sh" --ci
    fi
    ;;
  sanitize)
    install_missing
    # The tests of this tree run with the leak check on and with the
    # suppressions of tests/sanitize, which hide only leaks inside Qt,
    # fontconfig and GIO; a leak of the project's own code fails its test.
    configure_options="-DYARNELIT_SANITIZE=ON"
    build_tree "$sanitize_build" Debug
    exec sh "$root/scripts/loopback.sh" ctest --test-dir "$sanitize_build" --output-on-failure \
      --parallel "$(nproc)" "$@"
    ;;
  *)
    echo "usage: $0 demo [--build DIR] [--walk DIR] | test [ctest arguments…] | sanitize [ctest arguments…] | run" >&2
    exit 2
    ;;
esac
