#!/bin/sh
# Drops onto the real main window under an X server (Xvfb), from another
# program, through the X drag-and-drop protocol: a small Qt program of the
# test's own drags a file the way a file manager does while xdotool moves
# the mouse. A text file gets no drop; a song file is opened (the title names
# it); a MIDI file brings the Learn from MIDI File question, whose Yes learns
# an untitled song.
#
#   real_drop.sh PROGRAM DRAG_SOURCE_HELPER STOCHORD_CLI SONG SCREENSHOT_DIR
#
# Needs xvfb-run and xdotool (status 77 without them); takes screenshots with
# import (imagemagick) when it is there.
set -eu

if [ "${1:-}" != "--inside" ]; then
    [ $# -eq 5 ] || { echo "usage: real_drop.sh PROGRAM HELPER CLI SONG SCREENSHOT_DIR" >&2; exit 2; }
    if ! command -v xdotool >/dev/null 2>&1 || ! xvfb-run -a -s "-screen 0 1024x768x24" true >/dev/null 2>&1; then
        echo "real_drop: Xvfb or xdotool is missing; skipped" >&2
        exit 77
    fi
    mkdir -p "$5"
    exec xvfb-run -a -s "-screen 0 1024x768x24" sh "$0" --inside "$@"
fi

program=$2
helper=$3
cli=$4
song=$5
shots=$6
scratch=$(mktemp -d)
pid=
cleanup() {
    if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    fi
    rm -rf "$scratch"
}
trap cleanup EXIT

shot() {
    command -v import >/dev/null 2>&1 || return 0
    sleep 0.3
    import -window root "$shots/real-drop-$1.png" 2>/dev/null || true
}

fail() {
    echo "real_drop: $*" >&2
    shot failure
    [ -s "$scratch/program.log" ] && sed 's/^/program: /' "$scratch/program.log" >&2
    exit 1
}

# The first visible window whose title matches the pattern $1, waiting up to 20 s.
window_matching() {
    i=0
    while [ $i -lt 100 ]; do
        id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1) || true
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

# Drags the file $1 from the helper's window onto the main window's middle
# and prints what the helper says the drop did.
drag_onto_window() {
    "$helper" "$1" 700 500 >"$scratch/helper.out" 2>"$scratch/helper.log" &
    helper_pid=$!
    i=0
    while ! xdotool search --onlyvisible --name '^drag source$' >/dev/null 2>&1; do
        i=$((i + 1))
        [ $i -lt 100 ] || fail "the drag source's window did not show"
        sleep 0.1
    done
    xdotool mousemove 760 560
    sleep 0.2
    xdotool mousedown 1
    # The drag starts once the mouse has moved; then it travels in steps, as a hand does.
    for step in 1 2 3 4 5 6 7 8 9 10; do
        x=$((760 - (760 - target_x) * step / 10))
        y=$((560 - (560 - target_y) * step / 10))
        xdotool mousemove "$x" "$y"
        sleep 0.05
    done
    xdotool mousemove "$((target_x + 2))" "$target_y"
    sleep 0.5
    xdotool mouseup 1
    i=0
    while kill -0 "$helper_pid" 2>/dev/null; do
        i=$((i + 1))
        [ $i -lt 100 ] || { kill "$helper_pid"; fail "the drag did not end"; }
        sleep 0.1
    done
    wait "$helper_pid" || true
    cat "$scratch/helper.out"
}

# A private home, so nothing of the user's settings or cache is read or left.
HOME=$scratch/home
XDG_RUNTIME_DIR=$scratch/runtime
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
export HOME XDG_RUNTIME_DIR
LSAN_OPTIONS="suppressions=$(dirname "$0")/../e2e/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
export LSAN_OPTIONS
unset QT_QPA_PLATFORM

cp "$song" "$scratch/dropped song.skd"
"$cli" generate "$song" -o "$scratch/tune.mid" || fail "no MIDI file to drop"
echo "not a song" >"$scratch/notes.txt"

QT_QPA_PLATFORM=xcb "$program" >"$scratch/program.log" 2>&1 &
pid=$!
main=$(window_matching '^Stochord$') || fail "the main window did not show"
eval "$(xdotool getwindowgeometry --shell "$main")"
target_x=$((X + WIDTH / 2))
target_y=$((Y + HEIGHT / 2))
shot start

# A text file: no drop cursor, nothing happens.
said=$(drag_onto_window "$scratch/notes.txt")
[ "$said" = ignore ] || fail "a text file was taken ($said)"
xdotool search --onlyvisible --name '^Stochord$' >/dev/null || fail "the title changed after a refused drop"

# A song file: opened, its name in the title.
said=$(drag_onto_window "$scratch/dropped song.skd")
[ "$said" = copy ] || fail "the song file was not taken ($said)"
window_matching '^Stochord - \[.*dropped song\.skd\]$' >/dev/null || fail "the dropped song was not opened"
shot song-opened

# A MIDI file: the question, and Yes learns an untitled song.
said=$(drag_onto_window "$scratch/tune.mid")
[ "$said" = copy ] || fail "the MIDI file was not taken ($said)"
question=$(window_matching '^Learn from MIDI File$') || fail "no Learn from MIDI File question"
shot learn-question
xdotool windowfocus --sync "$question" key Return
window_matching '^Stochord$' >/dev/null || fail "no song was learned"
shot learned

echo "real_drop: a text file refused, a song opened, a MIDI file learned"
