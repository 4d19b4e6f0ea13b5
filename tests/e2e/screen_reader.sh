#!/bin/sh
# The program as a screen reader reads it: starts a D-Bus session, an X
# server and the accessibility bus, then walks the windows with pyatspi
# (screen_reader.py). Skipped (77) where any of them is missing.
#
#   screen_reader.sh PROGRAM CLI LOG_DIR
set -eu

if [ "${1:-}" != "--inside" ]; then
    [ $# -eq 3 ] || { echo "usage: screen_reader.sh PROGRAM CLI LOG_DIR" >&2; exit 2; }
    for tool in dbus-run-session Xvfb xdotool /usr/libexec/at-spi-bus-launcher /usr/bin/python3; do
        command -v "$tool" >/dev/null 2>&1 || { echo "screen reader: no $tool; skipped" >&2; exit 77; }
    done
    /usr/bin/python3 -c "import pyatspi" 2>/dev/null || { echo "screen reader: no pyatspi; skipped" >&2; exit 77; }
    exec dbus-run-session -- sh "$0" --inside "$@"
fi

program=$(realpath "$2")
cli=$(realpath "$3")
logs=$4
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$logs"
scratch=$(mktemp -d)
pids=
cleanup() {
    for pid in $pids; do kill "$pid" 2>/dev/null || true; done
    rm -rf "$scratch"
}
trap cleanup EXIT

mkdir -m 700 "$scratch/run"
export HOME="$scratch" XDG_RUNTIME_DIR="$scratch/run"
LSAN_OPTIONS="suppressions=$here/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
export LSAN_OPTIONS

. "$here/private_display.sh"
start_private_display "screen reader" "$scratch"
pids="$pids $display_pid"
/usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
pids="$pids $!"

"$cli" import "$here/screen-reader-song.json" -o "$scratch/song.skd"
cd "$scratch"
/usr/bin/python3 "$here/screen_reader.py" "$program" "$scratch/song.skd" "$logs/screen-reader-program.log" \
    "$logs/screen-reader-failure.png" "$logs/screen-reader-weights-focus.png"
