#!/bin/sh
# End-to-end screen walk (a test tool): starts the development server and the
# client's main window under Xvfb with only the loopback interface, signs in
# and saves a picture of the sign-in page and of every page slot. It fails
# when the development server had no answer for a request of the walk, or
# refused one for want of the account's right.
#
#   scripts/e2e-screens.sh [--build DIR] [--out DIR] [--username NAME] [--password TEXT]
#                          [--walker PROGRAM] [--hostile] [--oversized ROWS] [-- WALKER OPTIONS…]
#
# DIR defaults: build/ and build/e2e-screens/. The programs must be built
# (cmake --build build). Settings go to a temporary folder, never to yours.
# --walker names another walker of build/tests/e2e that takes the same
# options (scripts/stress-walk.sh uses it); options after "--" go to it.
# --hostile walks the hostile fixture set of the development server (long
# names with "&", markup and right-to-left marks, 15-digit figures).
# --oversized ROWS walks a development server that answers every paged list
# with ROWS rows, whatever page size was asked for. Every picture is checked
# for texts that are cut, overlap, lie outside the window or are too faint to
# read, tables that show less than a row, controls cut by their view or under
# its scroll bar, and figures cut short (the fit check).
# The walk shows every page at 1280×820, 1920×1080, 1400×900, 800×600 and
# 360×480, views that scroll sideways also at their ends; the
# display is 1920×1200 so that the largest fits.
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build"
out=""
username="yonetici"
password="yarnelit-gelistirme"
program="yarnelit-e2e-screens"
hostile=""
oversized=""

while [ $# -gt 0 ]; do
  case "$1" in
    --build) build=$2; shift 2 ;;
    --out) out=$2; shift 2 ;;
    --username) username=$2; shift 2 ;;
    --password) password=$2; shift 2 ;;
    --walker) program=$2; shift 2 ;;
    --hostile) hostile=--hostile; shift ;;
    --oversized) oversized="--oversized $2"; shift 2 ;;
    --) shift; break ;;
    *) echo "unknown argument: $1" >&2; exit 2 ;;
  esac
done
[ -n "$out" ] || out="$build/e2e-screens"

walker="$build/tests/e2e/$program"
if [ ! -x "$walker" ]; then
  echo "missing $walker: build first (cmake --build $build)" >&2
  exit 2
fi
mkdir -p "$out"

status=0
# The display starts outside the server's network namespace: an X server
# started inside one would see no other display's socket there and could take
# over the socket file of a display that a client elsewhere still uses.
sh "$root/scripts/xvfb.sh" --screen 1920x1200x24 sh "$root/scripts/with-devserver.sh" --build "$build" \
  --log "$out/devserver.log" $hostile $oversized -- \
  sh -c 'user=$1 secret=$2 pictures=$3; shift 3
         QT_QPA_PLATFORM=xcb exec "$0" --server "$YARNELIT_SERVER_URL" \
           --username "$user" --password "$secret" --out "$pictures" "$@"' \
  "$walker" "$username" "$password" "$out" "$@" || status=$?
# Every screen found what it asked for: the server names each request it
# had no resource for.
if grep '^MISSING ' "$out/devserver.log" >&2; then
  echo "the development server had no answer for the requests above" >&2
  [ "$status" -ne 0 ] || status=1
fi
# The client offers the account only what its rights open: the server
# refused none of its requests for want of a right.
if grep '^FORBIDDEN ' "$out/devserver.log" >&2; then
  echo "the development server refused the requests above for want of a right" >&2
  [ "$status" -ne 0 ] || status=1
fi
echo "pictures in $out"
exit "$status"
