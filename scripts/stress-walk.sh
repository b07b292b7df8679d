#!/bin/sh
# Stress walk (a test tool): the client's main window against the development
# server on a real X display (Xvfb, xcb) with only the loopback interface;
# signs in and walks every page slot the account may open, each section and
# tab, and the dialogs and forms that its "Yeni …", "Görev planla" and
# "Düzenle" buttons and its lists' first records open, resizing each between
# 1280×820 and 360×480 (the window's least size) three times before closing it. The client must stay
# up; warnings about layouts or null items are printed.
#
#   scripts/stress-walk.sh [--build DIR] [--out DIR] [--username NAME] [--password TEXT]
#                          [--hostile] [--oversized ROWS] [-- --rounds N --slot N…]
#
# --oversized ROWS: every paged list of the development server answers with
# ROWS rows, whatever page size was asked for, as a server that ignores it
# would.
# DIR defaults: build/ and build/stress-walk/ (a picture of every stop, wide
# and narrow). Build first: cmake --build build --target yarnelit-stress-walk
# yarnelit-devserver.
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build"
out=""
username="yonetici"
password="yarnelit-gelistirme"
hostile=""
oversized=""
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build=$2; shift 2 ;;
    --out) out=$2; shift 2 ;;
    --username) username=$2; shift 2 ;;
    --password) password=$2; shift 2 ;;
    --hostile) hostile=--hostile; shift ;;
    --oversized) oversized="--oversized $2"; shift 2 ;;
    --) break ;;
    *) echo "unknown argument: $1" >&2; exit 2 ;;
  esac
done
[ -n "$out" ] || out="$build/stress-walk"
exec sh "$root/scripts/e2e-screens.sh" --build "$build" --out "$out" \
  --username "$username" --password "$password" --walker yarnelit-stress-walk $hostile $oversized "$@"
