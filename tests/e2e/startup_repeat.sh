#!/bin/sh
# Starts the real program many times under Xvfb and closes it again with
# Alt+F4 once its main window is there. Every start-up must show the window
# and every run must end with status 0; a run that fails keeps its standard
# error in the log folder. A run that hangs is killed after 60 s (status 137).
#
#   startup_repeat.sh PROGRAM COUNT LOG_DIR [--fresh-server]
#
# With --fresh-server every start-up gets an X server of its own, as a
# desktop session that has just begun; otherwise one server serves them all.
# Needs xvfb-run and xdotool. Exit status 0 when every run was clean, 1 when
# one was not, 77 when no X server can start here.
set -eu

if [ "${1:-}" != "--inside" ]; then
    [ $# -ge 3 ] || { echo "usage: startup_repeat.sh PROGRAM COUNT LOG_DIR [--fresh-server]" >&2; exit 2; }
    if ! command -v xvfb-run >/dev/null 2>&1 || ! command -v xdotool >/dev/null 2>&1 ||
        ! xvfb-run -a -s "-screen 0 1280x1024x24" true >/dev/null 2>&1; then
        echo "startup_repeat: Xvfb or xdotool missing or unable to start; skipped" >&2
        exit 77
    fi
    mkdir -p "$3"
    if [ "${4:-}" = "--fresh-server" ]; then
        failed=0
        i=1
        while [ "$i" -le "$2" ]; do
            xvfb-run -a -s "-screen 0 1280x1024x24" sh "$0" --inside "$1" 1 "$3" "$i" || failed=$((failed + 1))
            i=$((i + 1))
        done
        echo "startup_repeat: $2 start-ups, each on a fresh X server, $failed failed"
        [ "$failed" -eq 0 ]
        exit
    fi
    exec xvfb-run -a -s "-screen 0 1280x1024x24" sh "$0" --inside "$1" "$2" "$3" 1
fi

program=$2
count=$3
logs=$4
first=$5
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -m 700 "$scratch/run"

LSAN_OPTIONS="suppressions=$(dirname "$0")/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
export LSAN_OPTIONS

# Polls (every 20 ms, up to 30 s) for the main window while the program lives.
main_window() {
    i=0
    while [ $i -lt 1500 ]; do
        id=$(xdotool search --onlyvisible --name '^Stochord$' 2>/dev/null | head -n 1) || true
        if [ -n "$id" ]; then
            echo "$id"
            return 0
        fi
        kill -0 "$1" 2>/dev/null || return 1
        sleep 0.02
        i=$((i + 1))
    done
    return 1
}

failed=0
run=$first
last=$((first + count - 1))
while [ "$run" -le "$last" ]; do
    log="$scratch/stderr"
    HOME=$scratch XDG_RUNTIME_DIR=$scratch/run QT_QPA_PLATFORM=xcb timeout -s KILL 60 "$program" \
        >"$log" 2>&1 &
    pid=$!
    why=
    if id=$(main_window "$pid"); then
        # Alt+F4 reaches the window that has the focus; there is no window manager to give it.
        xdotool windowfocus --sync "$id" >/dev/null 2>&1 || true
        xdotool key --clearmodifiers alt+F4 >/dev/null 2>&1 || true
    else
        why="no main window"
    fi
    status=0
    wait "$pid" || status=$?
    if [ "$status" -ne 0 ] || [ -n "$why" ]; then
        failed=$((failed + 1))
        keep="$logs/startup-$run.log"
        {
            echo "run $run: status $status${why:+, $why}"
            cat "$log"
        } >"$keep"
        echo "startup_repeat: run $run failed (status $status${why:+, $why}); see $keep" >&2
    fi
    run=$((run + 1))
done
echo "startup_repeat: $count start-ups, $failed failed"
[ "$failed" -eq 0 ]
