#!/bin/sh
# Runs one test process with settings of its own: a fresh XDG_CONFIG_HOME and
# HOME, removed afterwards, and the offscreen platform unless told otherwise.
set -u
dir=$(mktemp -d "${TMPDIR:-/tmp}/yarnelit-test.XXXXXX")
trap 'rm -rf "$dir"' EXIT INT TERM
mkdir -p "$dir/config" "$dir/home" "$dir/runtime"
chmod 700 "$dir/runtime"
export XDG_CONFIG_HOME="$dir/config"
export HOME="$dir/home"
export XDG_RUNTIME_DIR="$dir/runtime"
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
export YARNELIT_TEST_TMP="$dir"
"$@"
