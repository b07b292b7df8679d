#!/bin/sh
# The demo keeps what a person saves: a command run beside the development
# server (as the demo runs the client) saves where the client's save chooser
# starts, which is the person's own documents folder as the desktop names it
# (not the run's throw-away folder), and the file is still there after the
# run. Its settings are the run's own. A file that does land in the run's
# temporary folder is named before the folder is removed.
#
#   check_demo_save_folder.sh SOURCE_DIR BUILD_DIR
set -u
root=$1
build=$2
probe="$build/tests/scripts/save_folder_probe"
status=0

person=$(mktemp -d)
trap 'rm -rf "$person"' EXIT
mkdir -p "$person/home/Belgeler" "$person/home/.config"
printf 'XDG_DOCUMENTS_DIR="$HOME/Belgeler"\n' >"$person/home/.config/user-dirs.dirs"

out=$(HOME="$person/home" XDG_CONFIG_HOME="$person/home/.config" \
  sh "$root/scripts/with-devserver.sh" --build "$build" -- \
  sh -c '"$0" || exit 1
         printf "settings %s\n" "$XDG_CONFIG_HOME"
         printf "home %s\n" "$HOME"
         echo "%PDF-1.4" >"$XDG_CONFIG_HOME/../unutulan.pdf"' "$probe" 2>&1)
echo "$out"

folder=$(printf '%s\n' "$out" | sed -n 's/^folder //p')
file=$(printf '%s\n' "$out" | sed -n 's/^file //p')
settings=$(printf '%s\n' "$out" | sed -n 's/^settings //p')
home=$(printf '%s\n' "$out" | sed -n 's/^home //p')

if [ "$home" != "$person/home" ]; then
  echo "the command ran with HOME=$home, not the person's $person/home"
  status=1
fi
if [ "$folder" != "$person/home/Belgeler" ]; then
  echo "the save chooser starts in '$folder', not the person's documents folder $person/home/Belgeler"
  status=1
fi
if [ -z "$file" ] || [ ! -f "$file" ]; then
  echo "the saved file '$file' did not outlive the run"
  status=1
fi
case "$settings" in
  "$person"/*|"") echo "the run's settings are in '$settings', among the person's files"; status=1 ;;
esac
if [ -n "$settings" ] && [ -e "$settings" ]; then
  echo "the run's settings folder $settings was not removed"
  status=1
fi
if ! printf '%s\n' "$out" | grep -q 'deleted now:' || ! printf '%s\n' "$out" | grep -q '^  unutulan.pdf$'; then
  echo "a file saved in the run's temporary folder was removed without a word"
  status=1
fi
if [ ! -f "$person/home/.config/user-dirs.dirs" ] || [ -n "$(ls -A "$person/home/.config" | grep -v '^user-dirs.dirs$')" ]; then
  echo "the run wrote into the person's own settings folder"
  status=1
fi
[ "$status" -eq 0 ] && echo "ok"
exit "$status"
