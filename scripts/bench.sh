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
#              pages, list reply, oversized lists, counts, files, long work,
#              server times
# --per-page   also list the first and repeated visit of every page slot
# --short      one run of everything: shows that the bench works, times mean little
# --build DIR  the build tree (default build-release/, configured as Release
#              when it does not exist yet; `yarnelit.sh run` and `demo` share it)
# --no-build   use the programs as they are
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
# The tests of the development server's work at a company's scale, whose
# times the bench holds ("server times"), and the window tests among them.
server_tests="tst_devserverlongwork tst_devservercounts tst_devserverfilelimits
  tst_devserverconnections tst_devserverscale"
window_tests="tst_longworkscreens tst_scalescreens"
server_tests="$server_tests $window_tests"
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
    --target yarnelit-bench yarnelit-devserver tst_devserverlongworkscale $server_tests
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
  YARNELIT_TIMED=1 sh "$root/tests/support/isolated.sh" \
    "$build/tests/devserver/tst_devserverlongworkscale" 2>&1 | grep -E ' reads, |FAIL|Totals' >&2
  [ "$only" = "long work" ] && exit 0
fi

# Server times: the suite's tests of the development server's work at a
# company's scale, run timed (YARNELIT_TIMED=1). The suite asserts what
# holds whatever the machine's load and prints its times; here they are held
# to their goals: a read answered beside long work within a share of it, a
# file twice as long read in about twice the time, a costly file refused in
# about the time of its work, entries into a count of 70 000 lines as fast
# as into one of a few, every route of a company's store within a request's
# time. Each figure is a line "timing: …", marked when past its goal, and a
# goal missed fails its test. Not in a short run.
server_times=1
case "$options" in *--short*) server_times=0 ;; esac
case ",$only," in ,,|*",server times,"*) ;; *) server_times=0 ;; esac
if [ "$server_times" -eq 1 ]; then
  echo "measuring server times…" >&2
  for test in $server_tests; do
    echo "$test" >&2
    case " $window_tests " in
      *" $test "*)
        YARNELIT_TIMED=1 QT_QPA_PLATFORM=xcb sh "$root/scripts/xvfb.sh" \
          sh "$root/tests/support/isolated.sh" "$build/tests/e2e/$test" ;;
      *)
        YARNELIT_TIMED=1 sh "$root/tests/support/isolated.sh" "$build/tests/devserver/$test" ;;
    esac 2>&1 | grep -E 'timing: |^FAIL|Totals' >&2
  done
  [ "$only" = "server times" ] && exit 0
fi

exec sh "$root/scripts/with-devserver.sh" --build "$build" -- \
  sh -c 'exec "$0" --server "$YARNELIT_SERVER_URL" --devserver "$1" --runs "$2" --only "$4" $3' \
  "$build/tests/bench/yarnelit-bench" "$build/tests/devserver/yarnelit-devserver" "$runs" "$options" "$only"
