#!/bin/sh
# Smoke run of the real program in a real X window (Xvfb): start it, open the
# Track View with Ctrl+R, close it with Escape, leave with Alt+F4. Pictures of
# each step go to the folder given.
#
#   smoke.sh PROGRAM SCREENSHOT_DIR
#
# Needs xvfb-run and xdotool; takes screenshots with import (imagemagick) when it is there.
set -eu

if [ "${1:-}" != "--inside" ]; then
    [ $# -eq 2 ] || { echo "usage: smoke.sh PROGRAM SCREENSHOT_DIR" >&2; exit 2; }
    mkdir -p "$2"
    # A machine where no X server can start at all has nothing to test here:
    # status 77 tells ctest the run was skipped, not failed.
    if ! xvfb-run -a -s "-screen 0 800x600x24" true >/dev/null 2>&1; then
        echo "smoke: Xvfb cannot start here; skipped" >&2
        exit 77
    fi
    exec xvfb-run -a -s "-screen 0 800x600x24" sh "$0" --inside "$1" "$2"
fi

program=$2
shots=$3
scratch=$(mktemp -d)
pid=
cleanup() {
    if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
        kill "$pid" 2>/dev/null || true
    fi
    rm -rf "$scratch"
}
trap cleanup EXIT

fail() {
    echo "smoke: $*" >&2
    import -window root "$shots/smoke-failure.png" 2>/dev/null || true
    [ -s "$scratch/program.log" ] && sed 's/^/program: /' "$scratch/program.log" >&2
    exit 1
}

# The first window whose title is exactly $1, waiting up to 20 s.
window_named() {
    i=0
    while [ $i -lt 100 ]; do
        id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1) || true
        if [ -n "$id" ]; then
            echo "$id"
            return 0
        fi
        kill -0 "$pid" 2>/dev/null || return 1
        sleep 0.2
        i=$((i + 1))
    done
    return 1
}

# Waits up to 20 s until no visible window has the title $1.
until_gone() {
    i=0
    while [ $i -lt 100 ]; do
        xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1 || return 0
        sleep 0.2
        i=$((i + 1))
    done
    return 1
}

# Screenshots when ImageMagick is there; the run itself needs only Xvfb and xdotool.
shot() {
    command -v import >/dev/null 2>&1 || return 0
    sleep 0.5 # let the window finish painting
    import -window root "$shots/smoke-$1.png" || fail "no screenshot $1"
}

# A sanitizer build reports leaks at exit; those of the system's D-Bus
# library are not ours.
LSAN_OPTIONS="suppressions=$(dirname "$0")/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
export LSAN_OPTIONS

# A home and runtime folder of our own; no sound device is expected here.
mkdir -m 700 "$scratch/run"
HOME=$scratch XDG_RUNTIME_DIR=$scratch/run QT_QPA_PLATFORM=xcb "$program" >"$scratch/program.log" 2>&1 &
pid=$!

main=$(window_named "Stochord") || fail "the main window did not appear"
shot main-window

xdotool windowfocus --sync "$main" || fail "cannot focus the main window"
xdotool key --clearmodifiers ctrl+r
view=$(window_named "Track View for Random Probabilities") || fail "Ctrl+R did not open the Track View"
shot track-view

xdotool windowfocus --sync "$view" || fail "cannot focus the Track View"
xdotool key --clearmodifiers Escape
until_gone "Track View for Random Probabilities" || fail "Escape did not close the Track View"
shot after-escape

xdotool windowfocus --sync "$main" || fail "cannot focus the main window again"
xdotool key --clearmodifiers alt+F4

i=0
while kill -0 "$pid" 2>/dev/null; do
    [ $i -lt 100 ] || fail "Alt+F4 did not end the program"
    sleep 0.2
    i=$((i + 1))
done
status=0
wait "$pid" || status=$?
pid=
[ "$status" -eq 0 ] || fail "the program ended with status $status"
if command -v import >/dev/null 2>&1; then
    echo "smoke: main window, Track View, Escape and Alt+F4 work; pictures in $shots"
else
    echo "smoke: main window, Track View, Escape and Alt+F4 work; no pictures taken (ImageMagick's import is not installed)"
fi
