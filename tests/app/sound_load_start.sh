#!/bin/sh
# When the real program loads its synthesizer: started with or without a song
# it loads nothing while left untouched, and loads at the first key. Read from
# the program's own memory map (the sound module and FluidSynth appear in it
# when they are loaded).
#
#   sound_load_start.sh PROGRAM SONG
#
# Needs xvfb-run and xdotool (status 77 without them).
set -eu

if [ "${1:-}" != "--inside" ]; then
    [ $# -eq 2 ] || { echo "usage: sound_load_start.sh PROGRAM SONG" >&2; exit 2; }
    if ! command -v xdotool >/dev/null 2>&1 || ! xvfb-run -a -s "-screen 0 1024x768x24" true >/dev/null 2>&1; then
        echo "sound_load_start: Xvfb or xdotool is missing; skipped" >&2
        exit 77
    fi
    [ -f "$(dirname "$1")/stochord-sound.so" ] || { echo "sound_load_start: a build without sound; skipped" >&2; exit 77; }
    exec xvfb-run -a -s "-screen 0 1024x768x24" sh "$0" --inside "$@"
fi

program=$2
song=$3
scratch=$(mktemp -d)
pid=
stop_program() {
    if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    fi
    pid=
}
trap 'stop_program; rm -rf "$scratch"' EXIT

fail() {
    echo "sound_load_start: $*" >&2
    [ -s "$scratch/program.log" ] && sed 's/^/program: /' "$scratch/program.log" >&2
    exit 1
}

# Starts the program with the given arguments and prints its window's id.
start() {
    HOME=$scratch XDG_CONFIG_HOME=$scratch/config QT_QPA_PLATFORM=xcb STOCHORD_AUDIO_DRIVER=sdl2 \
        "$program" "$@" >"$scratch/program.log" 2>&1 &
    pid=$!
    i=0
    while [ $i -lt 150 ]; do
        id=$(xdotool search --onlyvisible --name '^Stochord' 2>/dev/null | head -n 1) || true
        [ -z "$id" ] || { window=$id; return 0; }
        kill -0 "$pid" 2>/dev/null || fail "the program ended before its window showed"
        sleep 0.2
        i=$((i + 1))
    done
    fail "no window within 30 s"
}

synth_loaded() {
    grep -q 'stochord-sound\.so' "/proc/$pid/maps" && grep -q 'libfluidsynth' "/proc/$pid/maps"
}

# Waits up to a minute for the synthesizer to be in the program's memory.
wait_for_synth() {
    i=0
    while ! synth_loaded; do
        [ $i -lt 300 ] || fail "$1"
        sleep 0.2
        i=$((i + 1))
    done
}

# Left untouched for a while, well past the window's start, then a key.
untouched_then_a_key() {
    sleep 3
    ! synth_loaded || fail "started $1 and left untouched, the synthesizer was loaded anyway"
    xdotool windowfocus --sync "$window"
    xdotool key shift
    wait_for_synth "started $1, the synthesizer was not loaded after the first key"
    stop_program
}

start
untouched_then_a_key "with no song"
start "$song"
untouched_then_a_key "with a song"
echo "sound_load_start: ok"
