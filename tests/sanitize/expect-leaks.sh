#!/bin/sh
# Runs the leak probe and passes only when the leak check reports each of its
# deliberate leaks by the function that made it, and no leak besides: a
# report that names none of the probe's functions is a leak of a library
# that the suppressions or the preloaded GL driver should have covered.
set -u
log=$("$@" 2>&1)
status=$?
printf '%s\n' "$log"
if [ "$status" -eq 0 ]; then
  echo "expect-leaks: the probe ended without a leak report"
  exit 1
fi
missing=0
for frame in leakFromMain leakFromEventLoop leakFromQmlHandler; do
  if ! printf '%s\n' "$log" | grep -q "in .*$frame"; then
    echo "expect-leaks: no leak reported from $frame"
    missing=1
  fi
done
# Each report is a "Direct leak" or "Indirect leak" line and its stack, up
# to a blank line.
others=$(printf '%s\n' "$log" | awk '
  /^(Direct|Indirect) leak of/ { if (open && !probe) n++; open = 1; probe = 0; next }
  /^$/ { if (open && !probe) n++; open = 0; next }
  open && /leakFrom(Main|EventLoop|QmlHandler)/ { probe = 1 }
  END { if (open && !probe) n++; print n + 0 }')
if [ "$others" -ne 0 ]; then
  echo "expect-leaks: $others leak report(s) from outside the probe"
  missing=1
fi
exit $missing
