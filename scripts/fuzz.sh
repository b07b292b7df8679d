#!/bin/sh
# Fuzzes every parser of outside input with libFuzzer: server replies, list
# answers and the shape checks of the area controllers, server profiles from
# a file or a QR text, discovery answers one by one and as the list of one
# search, the server runtime's event lines, the cash-register bridge's lines,
# pictures for the code reader and the trusted CA file.
#
#   scripts/fuzz.sh [SECONDS] [TARGET…] [-- FLAG…]
#                       each named target (default: all) fuzzes for SECONDS
#                       (default 60), one after the other; FLAGs go to
#                       libFuzzer (for example -print_coverage=1)
#   scripts/fuzz.sh --ci
#                       each target runs its corpus and ceiling samples, then
#                       fuzzes for 10 seconds
#
# Targets build with clang in build-fuzz/ (ccache when present). Each works on
# a copy of its committed corpus (tests/fuzz/corpus/<target>) in
# build-fuzz/corpus/<target>, and reads its ceiling samples (for every size
# ceiling of what it parses, the largest input taken and one byte more) from
# build-fuzz/ceiling-samples/<target>, which the target writes itself.
# Each target makes inputs up to a length above its limits (its own -max_len
# unless FLAGs give one). What a run finds (an input that crashes, leaks,
# trips a sanitizer or breaks a promise the target checks) lands in
# build-fuzz/findings/<target>/ and the run fails. The log of each target is
# build-fuzz/<target>.log.
set -eu

cd "$(dirname "$0")/.."
root=$(pwd)
build="$root/build-fuzz"
seconds=60
targets=""
case "${1:-}" in
  --ci) seconds=10; shift ;;
  ""|--) ;;
  *[!0-9]*) ;;
  *) seconds=$1; shift ;;
esac
while [ $# -gt 0 ] && [ "$1" != "--" ]; do
  case "$1" in
    fuzz_*) targets="$targets $1"; shift ;;
    *) echo "usage: $0 [SECONDS] [TARGET…] [-- FLAG…] | --ci" >&2; exit 2 ;;
  esac
done
[ "${1:-}" = "--" ] && shift

if [ ! -f "$build/CMakeCache.txt" ]; then
  CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DYARNELIT_FUZZ=ON >/dev/null
fi
cmake --build "$build" --parallel "$(sh "$root/scripts/jobs.sh")"

# The reports of the sanitizers name the place of a fault.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export QT_QPA_PLATFORM=offscreen

[ -n "$targets" ] || targets=$(cd "$root/tests/fuzz/corpus" && ls)
status=0
for target in $targets; do
  program="$build/tests/fuzz/$target"
  if [ ! -x "$program" ]; then
    echo "fuzz: no target $target" >&2; status=1; continue
  fi
  corpus="$build/corpus/$target"
  samples="$build/ceiling-samples/$target"
  findings="$build/findings/$target"
  mkdir -p "$corpus" "$findings"
  cp -n "$root/tests/fuzz/corpus/$target/"* "$corpus/" 2>/dev/null || true
  if ! YARNELIT_FUZZ_CEILING_SAMPLES="$samples" "$program" >"$build/$target.log" 2>&1; then
    echo "fuzz: $target cannot write its ceiling samples (log: $build/$target.log)"; status=1; continue
  fi
  echo "fuzz: $target for ${seconds} s"
  # New inputs go to the first folder; the ceiling samples are only read. Inputs
  # of megabytes take long to run: their share of the time is scaled down by
  # it, so the small ones still get most of the runs.
  if ! "$program" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -entropic_scale_per_exec_time=1 \
      -artifact_prefix="$findings/" -print_final_stats=1 "$@" "$corpus" "$samples" \
      >"$build/$target.log" 2>&1; then
    echo "fuzz: $target found a fault; input and log: $findings/, $build/$target.log"
    status=1
  else
    grep -E "^stat::number_of_executed_units|^fuzz: input past the limit" "$build/$target.log" \
      | sed "s/^\(fuzz: \)\{0,1\}/fuzz: $target /" || true
  fi
done
exit $status
