#!/bin/sh
# Runs a command with only the loopback interface, in a network namespace of
# its own, so that nothing it does (server discovery broadcasts included)
# reaches the network. Where the system allows no namespace it says so and
# runs the command on the normal network.
#
#   scripts/loopback.sh COMMAND [ARGUMENTS…]
set -eu
[ $# -gt 0 ] || { echo "usage: $0 COMMAND [ARGUMENTS…]" >&2; exit 2; }
# Already in a namespace with nothing but the loopback interface (a test run
# inside the test suite's own): stay in it, so the command still reaches the
# displays started there.
if [ "$(ip -o link show 2>/dev/null | cut -d: -f2 | tr -d " ")" = "lo" ]; then
  exec "$@"
fi
if [ "$(id -u)" -eq 0 ] && unshare -n true 2>/dev/null; then
  exec unshare -n sh -c 'ip link set lo up && exec "$@"' sh "$@"
elif unshare -rn true 2>/dev/null; then
  exec unshare -rn sh -c 'ip link set lo up && exec "$@"' sh "$@"
fi
echo "note: no network namespace available here; running on the normal network" >&2
exec "$@"
