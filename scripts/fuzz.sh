#!/bin/sh
# Fuzzes every parser of outside input (server replies, server profiles from
# a file or a QR text, discovery answers, the server runtime's event lines,
# the cash-register bridge's lines, list envelopes) with libFuzzer.
#
#   scripts/fuzz.sh [SECONDS]   each target fuzzes for SECONDS (default 60),
#                               one after the other
#   scripts/fuzz.sh --ci        each target reads its committed corpus once,
#                               then fuzzes for 10 seconds
#
# Targets build with clang in build-fuzz/ (ccache when present). Each works on
# a copy of its committed corpus (tests/fuzz/corpus/<target>) in
# build-fuzz/corpus/<target>; what it finds (an input that crashes, leaks or
# trips a sanitizer) lands in build-fuzz/findings/<target>/ and the run fails.
set -eu

cd "$(dirname "$0")/.."
root=$(pwd)
build="$root/build-fuzz"
seconds=60
ci=no
case "${1:-}" in
  --ci) ci=yes; seconds=10 ;;
  "") ;;
  *[!0-9]*) echo "usage: $0 [SECONDS] | --ci" >&2; exit 2 ;;
  *) seconds=$1 ;;
esac

if [ ! -f "$build/CMakeCache.txt" ]; then
  CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DYARNELIT_FUZZ=ON >/dev/null
fi
cmake --build "$build" --parallel "$(sh "$root/scripts/jobs.sh")"

# The reports of the sanitizers name the place of a fault.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export QT_QPA_PLATFORM=offscreen

status=0
for target in $(cd "$root/tests/fuzz/corpus" && ls); do
  [ -x "$build/tests/fuzz/$target" ] || continue
  corpus="$build/corpus/$target"
  findings="$build/findings/$target"
  mkdir -p "$corpus" "$findings"
  cp -n "$root/tests/fuzz/corpus/$target/"* "$corpus/" 2>/dev/null || true
  if [ "$ci" = yes ]; then
    "$build/tests/fuzz/$target" -runs=0 "$root/tests/fuzz/corpus/$target" >"$build/$target.log" 2>&1 || {
      echo "fuzz: $target fails on its committed corpus (log: $build/$target.log)"; status=1; continue; }
  fi
  echo "fuzz: $target for ${seconds} s"
  if ! "$build/tests/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -artifact_prefix="$findings/" -print_final_stats=1 "$corpus" >"$build/$target.log" 2>&1; then
    echo "fuzz: $target found a fault; input and log: $findings/, $build/$target.log"
    status=1
  else
    grep -E "^stat::number_of_executed_units" "$build/$target.log" | sed "s/^/fuzz: $target /" || true
  fi
done
exit $status
