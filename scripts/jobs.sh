#!/bin/sh
# Prints how many compilers a build may run at once on this machine: one per
# core, and no more than one per 2 GiB of memory (a debug compile of the
# Qt Quick sources takes up to that much). The scripts pass it to every
# `cmake --build`, whatever generator made the tree: a Makefile tree given
# `--parallel` with no count would start every compiler at once.
cores=$(nproc 2>/dev/null || echo 1)
memory_kib=$(sed -n 's/^MemTotal: *\([0-9]*\) kB$/\1/p' /proc/meminfo 2>/dev/null)
by_memory=$(( ${memory_kib:-2097152} / 2097152 ))
jobs=$cores
[ "$by_memory" -lt "$jobs" ] && jobs=$by_memory
[ "$jobs" -lt 1 ] && jobs=1
echo "$jobs"
