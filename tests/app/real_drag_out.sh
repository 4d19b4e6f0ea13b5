#!/bin/sh
# Drags the take out of the real main window under an X server (Xvfb) into
# another program through the X drag-and-drop protocol, as a person drags it
# into a file manager: xdotool presses on the song view's header and moves
# the mouse onto a small Qt program of the test's own, which prints the file
# it was given. The drags folder was open to anyone before, and a link under
# the drag's name leads to another file: the take is a file of its own there,
# and the file behind the link keeps its bytes. As root the link is planted by
# user nobody.
#
#   real_drag_out.sh PROGRAM DROP_TARGET_HELPER SONG SCREENSHOT_DIR
#
# Needs xvfb-run and xdotool (status 77 without them); takes screenshots with
# import (imagemagick) when it is there.
set -eu

if [ "${1:-}" != "--inside" ]; then
    [ $# -eq 4 ] || { echo "usage: real_drag_out.sh PROGRAM HELPER SONG SCREENSHOT_DIR" >&2; exit 2; }
    if ! command -v xdotool >/dev/null 2>&1 || ! xvfb-run -a -s "-screen 0 1024x768x24" true >/dev/null 2>&1; then
        echo "real_drag_out: Xvfb or xdotool is missing; skipped" >&2
        exit 77
    fi
    mkdir -p "$4"
    exec xvfb-run -a -s "-screen 0 1024x768x24" sh "$0" --inside "$@"
fi

program=$2
helper=$3
song=$4
shots=$5
scratch=$(mktemp -d)
pid=
helper_pid=
cleanup() {
    for p in $helper_pid $pid; do
        if kill -0 "$p" 2>/dev/null; then
            kill "$p" 2>/dev/null || true
            wait "$p" 2>/dev/null || true
        fi
    done
    rm -rf "$scratch"
}
trap cleanup EXIT

shot() {
    command -v import >/dev/null 2>&1 || return 0
    sleep 0.3
    import -window root "$shots/real-drag-out-$1.png" 2>/dev/null || true
}

fail() {
    echo "real_drag_out: $*" >&2
    shot failure
    [ -s "$scratch/program.log" ] && sed 's/^/program: /' "$scratch/program.log" >&2
    exit 1
}

# A private home, so nothing of the user's settings or cache is read or left.
HOME=$scratch/home
XDG_RUNTIME_DIR=$scratch/runtime
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
export HOME XDG_RUNTIME_DIR
unset XDG_CACHE_HOME
LSAN_OPTIONS="suppressions=$(dirname "$0")/../e2e/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
export LSAN_OPTIONS
unset QT_QPA_PLATFORM

# The drags folder as an older run left it, open to anyone, and what another
# user put there meanwhile: a link, under the name the drag's file takes, to a
# file of the user's own.
drags=$HOME/.cache/Stochord/drags
mkdir -p "$drags"
chmod 777 "$drags"
echo "the user's own" >"$scratch/victim.txt"
cp "$song" "$scratch/tune.skd"
dragged="$drags/tune - take 1.mid"
ln -s "$scratch/victim.txt" "$dragged"
if [ "$(id -u)" = 0 ] && id nobody >/dev/null 2>&1; then
    chown -h nobody "$dragged"
fi

QT_QPA_PLATFORM=xcb "$program" "$scratch/tune.skd" >"$scratch/program.log" 2>&1 &
pid=$!
i=0
main=
while [ -z "$main" ]; do
    main=$(xdotool search --onlyvisible --name '^Stochord - ' 2>/dev/null | head -n 1) || true
    i=$((i + 1))
    [ $i -lt 100 ] || fail "the main window did not show"
    kill -0 "$pid" 2>/dev/null || fail "the program ended"
    sleep 0.2
done
xdotool windowsize --sync "$main" 900 600
xdotool windowmove --sync "$main" 0 0
sleep 0.5
xdotool windowfocus --sync "$main" key F5
# The take is shown once the song view's header counts its notes.
sleep 2
shot take

"$helper" 600 620 60 >"$scratch/helper.out" 2>"$scratch/helper.log" &
helper_pid=$!
i=0
while ! xdotool search --onlyvisible --name '^drop target$' >/dev/null 2>&1; do
    i=$((i + 1))
    [ $i -lt 100 ] || fail "the drop target's window did not show"
    sleep 0.1
done
# The song view's header lies under the take bar; a press there drags the take.
eval "$(xdotool getwindowgeometry --shell "$main")"
from_x=$((X + 400))
from_y=$((Y + 100))
xdotool mousemove "$from_x" "$from_y"
sleep 0.2
xdotool mousedown 1
for step in 1 2 3 4 5 6 7 8 9 10; do
    xdotool mousemove "$((from_x + (700 - from_x) * step / 10))" "$((from_y + (720 - from_y) * step / 10))"
    sleep 0.05
done
xdotool mousemove 702 720
sleep 0.5
xdotool mouseup 1
i=0
while kill -0 "$helper_pid" 2>/dev/null; do
    i=$((i + 1))
    [ $i -lt 200 ] || fail "the drop did not end"
    sleep 0.1
done
wait "$helper_pid" || fail "nothing was dropped: $(cat "$scratch/helper.log")"
helper_pid=
shot dropped

given=$(cat "$scratch/helper.out")
[ "$given" = "$dragged" ] || fail "the drop carried '$given', not '$dragged'"
if [ ! -f "$dragged" ] || [ -L "$dragged" ]; then fail "the drag's file is not a file of its own"; fi
[ "$(id -u)" = "$(stat -c %u "$dragged")" ] || fail "the drag's file is not the user's"
head -c 4 "$dragged" | grep -q MThd || fail "the drag's file holds no take"
[ "$(cat "$scratch/victim.txt")" = "the user's own" ] || fail "the take was written through the link"
[ "$(stat -c %a "$drags")" = 700 ] || fail "the drags folder stays open to others"

echo "real_drag_out: the take dropped as a file of its own; the planted link was not written through"
