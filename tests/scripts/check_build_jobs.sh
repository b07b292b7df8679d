#!/bin/sh
# Fails when a script could start an unbounded build:
# - every `cmake --build` in scripts/ passes --parallel with the count of
#   scripts/jobs.sh;
# - that count is at least 1 and at most the cores the process may use
#   (two cores here through taskset, when it is there);
# - `yarnelit.sh demo --build DIR` builds nothing in DIR, the default tree
#   build-release/ named by its path too (as given from the repository or
#   whole): a tree without the programs is refused with a message, and cmake
#   never runs.
set -u
root=$1
status=0

unbounded=$(grep -n 'cmake --build' "$root"/scripts/*.sh | grep -v '^[^:]*:[0-9]*: *#' \
  | grep -v -- '--parallel "$(sh "$root/scripts/jobs.sh")"' | grep -v 'echo ')
if [ -n "$unbounded" ]; then
  echo "a build without the machine's job count:"
  echo "$unbounded"
  status=1
fi

jobs=$(sh "$root/scripts/jobs.sh")
cores=$(nproc)
if [ "$jobs" -lt 1 ] || [ "$jobs" -gt "$cores" ]; then
  echo "jobs.sh gives $jobs on $cores cores"
  status=1
fi
if command -v taskset >/dev/null 2>&1 && [ "$cores" -ge 2 ]; then
  two=$(taskset -c 0,1 sh "$root/scripts/jobs.sh")
  if [ "$two" -gt 2 ]; then
    echo "jobs.sh gives $two on two cores"
    status=1
  fi
fi

# A fake cmake on the PATH records any call.
tree=$(mktemp -d)
bin=$(mktemp -d)
copy=$(mktemp -d)
trap 'rm -rf "$tree" "$bin" "$copy"' EXIT
printf '#!/bin/sh\necho "cmake $*" >>"%s/called"\nexit 3\n' "$bin" >"$bin/cmake"
chmod +x "$bin/cmake"

# `yarnelit.sh demo --build GIVEN`, started in FOLDER with the scripts of
# FOLDER/scripts, refuses the tree EXPECTED, which has no programs, and runs
# no cmake.
refuses_tree() {
  folder=$1 given=$2 expected=$3
  rm -f "$bin/called"
  output=$(cd "$folder" && PATH="$bin:$PATH" DISPLAY=:0 sh scripts/yarnelit.sh demo --build "$given" 2>&1)
  code=$?
  if [ -f "$bin/called" ]; then
    echo "demo --build $given ran: $(cat "$bin/called")"
    status=1
  fi
  case "$code:$output" in
    1:*"$expected/yarnelit is missing; build it first"*) ;;
    *) echo "demo --build $given ended with $code: $output"; status=1 ;;
  esac
}

printf 'CMAKE_BUILD_TYPE:STRING=Debug\n' >"$tree/CMakeCache.txt"
refuses_tree "$root" "$tree" "$tree"

# The default tree of a copy of the scripts, named relative to the folder
# the command is given in and whole.
mkdir -p "$copy/scripts" "$copy/build-release"
cp "$root"/scripts/*.sh "$copy/scripts/"
printf 'CMAKE_BUILD_TYPE:STRING=Release\n' >"$copy/build-release/CMakeCache.txt"
refuses_tree "$copy" build-release "$copy/build-release"
refuses_tree "$copy" "$copy/build-release" "$copy/build-release"

[ "$status" -eq 0 ] && echo "build job counts and the demo's tree: ok"
exit $status
