#!/bin/sh
# An Xvfb that fails to start is started again: the command still gets its
# display. A stand-in Xvfb ahead of the real one on the path fails its first
# start, as Xvfb does at times on a loaded machine, and starts the real one
# after that.
set -u
root=$1
real=$(command -v Xvfb) || { echo "no Xvfb on this machine"; exit 1; }

dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cat >"$dir/Xvfb" <<STAND_IN
#!/bin/sh
if [ ! -e "$dir/failed" ]; then
  : >"$dir/failed"
  echo "(EE) Failed to activate virtual core keyboard" >&2
  exit 1
fi
exec "$real" "\$@"
STAND_IN
chmod +x "$dir/Xvfb"

display=$(PATH="$dir:$PATH" sh "$root/scripts/xvfb.sh" sh -c 'echo "$DISPLAY"' 2>"$dir/errors")
case "$display" in
  :[0-9]*) ;;
  *) echo "no display after a failed start: $(cat "$dir/errors")"; exit 1 ;;
esac
[ -e "$dir/failed" ] || { echo "the stand-in Xvfb was not used"; exit 1; }
exit 0
