#!/bin/sh
# The performance bench: builds the client, a bare Qt Quick window and the
# bench in Release, then measures them side by side against the development
# server, all with only the loopback interface, and prints one table. Rows
# show the customer, product and stock movement lists that the server
# answers with 20 000 rows, on two cores: the longest the window stops
# answering while it shows each list, reads it again and opens its first
# record.
#
#   scripts/bench.sh [--runs N] [--per-page] [--short] [--only NAMES] [--build DIR] [--no-build]
#
# --runs N     runs of each measure (default 10); medians are shown
# --only NAMES only these measures, separated by commas: start-up, sign-in and
#              pages, list reply, oversized lists, counts, long work
# --per-page   also list the first and repeated visit of every page slot
# --short      one run of everything: shows that the bench works, times mean little
# --build DIR  the build tree (default build-release/, configured as Release
#              when it does not exist yet; `yarnelit.sh run` and `demo` share it)
# --no-build   use the programs as they are
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-release"
build_first=1
runs=10
options=""
only=""
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) runs=$2; shift 2 ;;
    --per-page) options="$options --per-page"; shift ;;
    --short) options="$options --short"; shift ;;
    --only) only=$2; shift 2 ;;
    --build) build=$2; shift 2 ;;
    --no-build) build_first=0; shift ;;
    *) echo "unknown argument: $1" >&2; exit 2 ;;
  esac
done

if [ "$build_first" -eq 1 ]; then
  if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release
  fi
  cmake --build "$build" --parallel "$(sh "$root/scripts/jobs.sh")" \
    --target yarnelit-bench yarnelit-devserver tst_devserverlongwork
fi
type=$(sed -n 's/^CMAKE_BUILD_TYPE:STRING=//p' "$build/CMakeCache.txt")
[ "$type" = "Release" ] || echo "note: $build is a ${type:-default} build; the bench's figures are meant for Release" >&2

# shellcheck disable=SC2086
# Long work: a read of one record answered while the development server
# applies the count of a whole warehouse of 70 000 products, held to a
# second (the server's own test at that scale, beside the suite's smaller
# one that holds the read to a share of the apply). Not in a short run.
long_work=1
case "$options" in *--short*) long_work=0 ;; esac
case ",$only," in ,,|*",long work,"*) ;; *) long_work=0 ;; esac
if [ "$long_work" -eq 1 ]; then
  echo "measuring long work…" >&2
  YARNELIT_WAREHOUSE_PRODUCTS=70000 \
    sh "$root/tests/support/isolated.sh" "$build/tests/devserver/tst_devserverlongwork" \
    2>&1 | grep -E ' reads, |FAIL|Totals' >&2
  [ "$only" = "long work" ] && exit 0
fi

exec sh "$root/scripts/with-devserver.sh" --build "$build" -- \
  sh -c 'exec "$0" --server "$YARNELIT_SERVER_URL" --devserver "$1" --runs "$2" --only "$4" $3' \
  "$build/tests/bench/yarnelit-bench" "$build/tests/devserver/yarnelit-devserver" "$runs" "$options" "$only"
