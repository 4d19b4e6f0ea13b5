#!/bin/sh
# A whole session with the keyboard alone in a real X window (Xvfb, xdotool):
# keyboard_session.py makes, weights, generates and saves a two-track song
# and checks the saved file. Skipped (77) where Xvfb or xdotool are missing.
#
#   keyboard_session.sh PROGRAM CLI LOG_DIR
set -eu

[ $# -eq 3 ] || { echo "usage: keyboard_session.sh PROGRAM CLI LOG_DIR" >&2; exit 2; }
for tool in Xvfb xdotool /usr/bin/python3; do
    command -v "$tool" >/dev/null 2>&1 || { echo "keyboard session: no $tool; skipped" >&2; exit 77; }
done
program=$(realpath "$1")
cli=$(realpath "$2")
logs=$3
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$logs"
scratch=$(mktemp -d)
xvfb=
cleanup() {
    [ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null || true
    rm -rf "$scratch"
}
trap cleanup EXIT

mkdir -m 700 "$scratch/run"
export HOME="$scratch" XDG_RUNTIME_DIR="$scratch/run"
LSAN_OPTIONS="suppressions=$here/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
export LSAN_OPTIONS

. "$here/private_display.sh"
start_private_display "keyboard session" "$scratch"
xvfb=$display_pid
mkdir "$scratch/work"
status=0
/usr/bin/python3 "$here/keyboard_session.py" "$program" "$cli" "$scratch/work" "$logs/keyboard-session-failure.png" || status=$?
[ $status -eq 0 ] || sed 's/^/program: /' "$scratch/work/program.log" >&2 || true
exit $status
