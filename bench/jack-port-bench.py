#!/usr/bin/python3
"""How close to its time in the file each event of a 5-minute take arrives
at a JACK MIDI port.

Usage: jack-port-bench.py STOCHORD-CLI RECEIVER [MINUTES] [PERIOD] [sync]

Makes a song of three tracks (eighths and sixteenths, two tempos) lasting
MINUTES (5), starts a private JACK server on the dummy back end (48 kHz,
PERIOD frames, 256 by default) with the receiving client of the tests
(tests/playback/ports/MidiReceiver.cpp, built as jack_midi_receiver), plays
the take with `stochord-cli play --port` and compares every event that
arrives with the file as mido reads it: its frame on the server's clock
against its time from the file's tempo map, both from the first event.
The events are matched in order (difflib), so that one lost in an xrun of a
loaded machine counts as missing instead of shifting all after it. Prints
the count, the errors (largest, mean, 99th percentile), how many are over
1 ms and how many are missing; exits 1 when any is over 1 ms or missing.
"sync" runs the server in synchronous mode (jackd -S), where a late client
delays the cycle instead of losing its output.
"""

import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

RATE = 48000


def song_json(minutes):
    # 4/4 at 120 and at 150: a measure is 2 s and 1.6 s.
    measures = int(minutes * 60 / 2)

    def track(desc, ch, patch, tempo, notes, lengths):
        return {"description": desc, "startMeasure": 1, "endMeasure": measures, "patch": patch, "channel": ch,
                "tempo": tempo, "timeSigNumerator": 4, "timeSigDenominator": 4, "octave": 2, "volume": 90,
                "noteTable": [{"from": 255, "to": n, "weight": 5} for n in notes],
                "rhythmTable": [{"from": 255, "to": l, "weight": 3} for l in lengths]}
    return {"format": 1, "mode": "random", "tracks": [
        track("Lead", 1, 0, 120, [24, 26, 28, 31, 33], [3, 4]),
        track("Bass", 2, 32, 120, [24, 29, 31], [2, 3]),
        track("Pad", 3, 48, 120, [28, 31, 35], [1, 2]),
    ]}


def file_events(path):
    import mido
    midi = mido.MidiFile(path)
    tempo, seconds, events = 500000, 0.0, []
    for message in mido.merge_tracks(midi.tracks):
        seconds += mido.tick2second(message.time, midi.ticks_per_beat, tempo)
        if message.type == "set_tempo":
            tempo = message.tempo
        elif not message.is_meta and message.type != "sysex":
            events.append((seconds, bytes(message.bytes())))
    return events


def main():
    if len(sys.argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    cli, receiver = sys.argv[1:3]
    minutes = float(sys.argv[3]) if len(sys.argv) > 3 else 5.0
    period = sys.argv[4] if len(sys.argv) > 4 else "256"
    sync = len(sys.argv) > 5 and sys.argv[5] == "sync"
    scratch = tempfile.mkdtemp(prefix="stochord-jack-bench-")
    name = "stochord-bench-%d" % os.getpid()
    env = dict(os.environ, JACK_DEFAULT_SERVER=name, JACK_NO_START_SERVER="1", JACK_NO_AUDIO_RESERVATION="1")
    processes = []
    try:
        with open(os.path.join(scratch, "song.json"), "w") as f:
            json.dump(song_json(minutes), f)
        song = os.path.join(scratch, "song.skd")
        take = os.path.join(scratch, "take.mid")
        subprocess.run([cli, "import", os.path.join(scratch, "song.json"), "-o", song], check=True)
        subprocess.run([cli, "generate", song, "-o", take], check=True)
        expected = file_events(take)

        server = subprocess.Popen(["jackd"] + (["-S"] if sync else []) +
                                  ["-n", name, "-d", "dummy", "-r", str(RATE), "-p", period],
                                  env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        processes.append(server)
        deadline = time.time() + 30
        while subprocess.run(["jack_lsp"], env=env, capture_output=True).returncode != 0:
            if time.time() > deadline:
                print("the JACK server did not start", file=sys.stderr)
                return 1
            time.sleep(0.2)
        out = open(os.path.join(scratch, "received.txt"), "w")
        listener = subprocess.Popen([receiver], env=env, stdout=out)
        processes.append(listener)
        while "receiver:input" not in subprocess.run(["jack_lsp"], env=env, capture_output=True,
                                                     text=True).stdout:
            time.sleep(0.1)
        started = time.time()
        played = subprocess.run([cli, "play", song, "--port", "receiver:input"], env=env)
        wall = time.time() - started
        time.sleep(0.5)
        listener.terminate()
        listener.wait()
        out.close()

        received = []
        with open(out.name) as f:
            for line in f:
                m = re.match(r"(\d+):((?: [0-9a-f]{2})+)$", line.strip())
                if m:
                    received.append((int(m.group(1)), bytes.fromhex(m.group(2).replace(" ", ""))))
        import difflib
        got = [data for _, data in received]
        want = [data for _, data in expected]
        matcher = difflib.SequenceMatcher(None, want, got, autojunk=False)
        errors = []
        pairs = []
        for block in matcher.get_matching_blocks():
            for k in range(block.size):
                pairs.append((expected[block.a + k][0], received[block.b + k][0]))
        if pairs:
            first_second, first_frame = pairs[0]
            for seconds, frame in pairs:
                errors.append(abs((frame - first_frame) / RATE - (seconds - first_second)))
        missing = len(expected) - len(pairs)
        errors.sort()
        over = sum(1 for e in errors if e > 0.001)
        p99 = errors[int(len(errors) * 0.99)] if errors else 0
        print("take: %.1f min, %d events (%s); played in %.1f s, status %d" % (
            expected[-1][0] / 60, len(expected), "JACK dummy, %d Hz, %s frames%s" % (
                RATE, period, ", synchronous" if sync else ""), wall, played.returncode))
        print("arrived: %d (the file's and All Notes Off on each channel), missing %d" % (len(received), missing))
        if errors:
            print("error against the file: largest %.3f ms, mean %.4f ms, 99th percentile %.3f ms, over 1 ms: %d"
                  % (errors[-1] * 1000, sum(errors) / len(errors) * 1000, p99 * 1000, over))
        return 0 if over == 0 and missing == 0 and played.returncode == 0 else 1
    finally:
        for p in reversed(processes):
            if p.poll() is None:
                p.terminate()
                p.wait()
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
