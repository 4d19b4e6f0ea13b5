#!/bin/sh
# What Orca speaks of the program: a D-Bus session of its own, then
# orca_speech.py starts Xvfb, a window manager, the accessibility bus,
# speech-dispatcher and Orca, and types. Skipped (77) where any is missing.
#
#   orca_speech.sh PROGRAM CLI LOG_DIR
set -eu

if [ "${1:-}" != "--inside" ]; then
    [ $# -eq 3 ] || { echo "usage: orca_speech.sh PROGRAM CLI LOG_DIR" >&2; exit 2; }
    for tool in dbus-run-session Xvfb xdotool openbox orca speech-dispatcher /usr/libexec/at-spi-bus-launcher \
        /usr/bin/python3; do
        command -v "$tool" >/dev/null 2>&1 || { echo "orca speech: no $tool; skipped" >&2; exit 77; }
    done
    exec dbus-run-session -- sh "$0" --inside "$@"
fi

program=$(realpath "$2")
cli=$(realpath "$3")
logs=$4
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$logs"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
LSAN_OPTIONS="suppressions=$here/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
export LSAN_OPTIONS

"$cli" import "$here/orca-song.json" -o "$scratch/song.skd"
cd "$scratch"
/usr/bin/python3 "$here/orca_speech.py" "$program" "$scratch/song.skd" "$logs"
