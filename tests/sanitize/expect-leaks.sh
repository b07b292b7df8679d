#!/bin/sh
# Runs the leak probe and passes only when the leak check reports each of its
# deliberate leaks by the function that made it.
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
exit $missing
