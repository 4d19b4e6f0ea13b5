#!/usr/bin/env bash
# Runs a program (the sound benchmark, say) with a private PulseAudio server
# of its own to play to: a null sink, nothing else, gone again afterwards.
#
#   bash bench/run-sound-bench.sh PROGRAM [ARGUMENTS...]
set -euo pipefail

[ $# -ge 1 ] || { echo "usage: run-sound-bench.sh PROGRAM [ARGUMENTS...]" >&2; exit 2; }
command -v pulseaudio >/dev/null || { echo "run-sound-bench: pulseaudio is not installed" >&2; exit 1; }

runtime=$(mktemp -d)
chmod 700 "$runtime"
server=
listener=
cleanup() {
    for pid in $listener $server; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$runtime"
}
trap cleanup EXIT

export XDG_RUNTIME_DIR=$runtime
export HOME=$runtime
unset PULSE_SERVER PULSE_SINK
pulseaudio -n --daemonize=no --exit-idle-time=-1 --disallow-exit --log-target=stderr \
    --load="module-null-sink sink_name=bench" --load=module-native-protocol-unix 2>"$runtime/pulseaudio.log" &
server=$!
for _ in $(seq 300); do
    pactl info >/dev/null 2>&1 && break
    kill -0 "$server" 2>/dev/null || { cat "$runtime/pulseaudio.log" >&2; exit 1; }
    sleep 0.1
done
# A null sink with no one listening sleeps up to two seconds at a time, and a
# new stream waits for it to wake; a sound card never does. A recorder asking
# for low latency keeps it awake like one.
parec --latency-msec=20 -d bench.monitor >/dev/null &
listener=$!
"$@"
