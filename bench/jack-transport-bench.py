#!/usr/bin/python3
"""How close to its ideal frame each event of a 5-minute take arrives when it
follows a DAW-like JACK transport that changes tempo twice.

Usage: jack-transport-bench.py STOCHORD-CLI RECEIVER MASTER [MINUTES] [TICKS_PER_BEAT]

For each tempo of 60, 150 and 233 beats a minute: a song whose take lasts
MINUTES (5) at that tempo, a private JACK server (dummy back end, 48 kHz,
1024 frames, synchronous; it runs in real time, so the three takes take a
quarter of an hour), MASTER (bench/JackTimebaseMaster.cpp) as the
timebase master with TICKS_PER_BEAT (1920) ticks a beat, its tempo changed at
a third of the take (+20 %) and at two thirds (-25 % of that), and RECEIVER
(tests/playback/ports/MidiReceiver.cpp --transport). `stochord-cli play
--follow-transport` plays the take; each event's transport frame (its
cycle's frame plus its offset) is compared with its ideal frame: the first
frame where the master's tempo map reaches tick / division quarter notes.
Prints, per tempo, the events, the worst distance in frames and ms, the
mean, and how many are off at all; exits 1 when any is over 1 ms or missing.
"""

import json
import math
import os
import shutil
import subprocess
import sys
import tempfile
import time

RATE = 48000
PERIOD = 1024


def song_json(minutes, bpm):
    measures = int(minutes * bpm / 4)

    def track(desc, ch, patch, notes, lengths):
        return {"description": desc, "startMeasure": 1, "endMeasure": measures, "patch": patch, "channel": ch,
                "tempo": bpm, "timeSigNumerator": 4, "timeSigDenominator": 4, "octave": 2, "volume": 90,
                "noteTable": [{"from": 255, "to": n, "weight": 5} for n in notes],
                "rhythmTable": [{"from": 255, "to": length, "weight": 3} for length in lengths]}
    return {"format": 1, "mode": "random", "tracks": [
        track("Lead", 1, 0, [24, 26, 28, 31, 33], [3, 4]),
        track("Bass", 2, 32, [24, 29, 31], [2, 3]),
        track("Pad", 3, 48, [28, 31, 35], [1, 2]),
    ]}


def take_quarters(path):
    import mido
    midi = mido.MidiFile(path)
    tick, events = 0, []
    for message in mido.merge_tracks(midi.tracks):
        tick += message.time
        if not message.is_meta and message.type != "sysex":
            events.append((tick / midi.ticks_per_beat, bytes(message.bytes())))
    return events


def ideal_frame(segments, quarters):
    frame, start, bpm = [s for s in segments if s[1] <= quarters + 1e-12][-1]
    pace = bpm / 60 * 4 / 4
    k = max(0, math.ceil((quarters - start) * RATE / pace - 1e-6))
    while k > 0 and start + (k - 1) * pace / RATE >= quarters - 1e-10:
        k -= 1
    while start + k * pace / RATE < quarters - 1e-10:
        k += 1
    return frame + k


def run(cli, receiver, master, minutes, ticks, bpm, scratch):
    name = "stochord-tbench-%d" % os.getpid()
    env = dict(os.environ, JACK_DEFAULT_SERVER=name, JACK_NO_START_SERVER="1", JACK_NO_AUDIO_RESERVATION="1")
    song_file = os.path.join(scratch, "song-%d.json" % bpm)
    with open(song_file, "w") as f:
        json.dump(song_json(minutes, bpm), f)
    song = os.path.join(scratch, "song-%d.skd" % bpm)
    take = os.path.join(scratch, "take-%d.mid" % bpm)
    subprocess.run([cli, "import", song_file, "-o", song], check=True)
    subprocess.run([cli, "generate", song, "-o", take], check=True)
    events = take_quarters(take)
    last = events[-1][0]
    changes = ["%g:%g" % (last / 3, bpm * 1.2), "%g:%g" % (last * 2 / 3, bpm * 1.2 * 0.75)]

    server = subprocess.Popen(["jackd", "-S", "-n", name, "-d", "dummy", "-r", str(RATE), "-p", str(PERIOD)],
                              env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    processes = []
    try:
        deadline = time.time() + 30
        while subprocess.run(["jack_lsp"], env=env, capture_output=True).returncode != 0:
            if time.time() > deadline:
                raise RuntimeError("the JACK server did not start")
            time.sleep(0.2)
        boss = subprocess.Popen([master, str(ticks), str(bpm)] + changes, env=env, stdin=subprocess.PIPE,
                                stdout=subprocess.PIPE, text=True)
        processes.append(boss)
        if boss.stdout.readline().strip() != "ready":
            raise RuntimeError("the timebase master did not start")
        out = open(os.path.join(scratch, "received-%d.txt" % bpm), "w")
        listener = subprocess.Popen([receiver, "--transport"], env=env, stdout=out)
        processes.append(listener)
        while "receiver:input" not in subprocess.run(["jack_lsp"], env=env, capture_output=True, text=True).stdout:
            time.sleep(0.1)
        started = time.time()
        player = subprocess.Popen([cli, "play", song, "--port", "receiver:input", "--follow-transport"], env=env)
        processes.append(player)
        time.sleep(1.0)
        boss.stdin.write("play\n")
        boss.stdin.flush()
        status = player.wait(timeout=minutes * 60 * 3 + 60)
        wall = time.time() - started
        time.sleep(0.3)
        listener.terminate()
        listener.wait()
        out.close()
        said, _ = boss.communicate("quit\n", timeout=30)
        segments = [(0, 0.0, float(bpm))]
        for line in said.splitlines():
            words = line.split()
            if words and words[0] == "change":
                segments.append((int(words[1]), float(words[2]), float(words[3])))
    finally:
        for p in reversed(processes):
            if p.poll() is None:
                p.kill()
                p.wait()
        server.terminate()
        server.wait()

    received = []
    cycle = None
    with open(out.name) as lines:
        for line in lines:
            words = line.split()
            if words[0] == "T":
                cycle = (int(words[1]), int(words[3]))
            elif words[0] != "rate":
                frame, data = line.split(":")
                received.append((cycle[1] + int(frame) - cycle[0], bytes.fromhex(data.strip().replace(" ", ""))))
    notes = [r for r in received if not (r[1][0] & 0xF0 == 0xB0 and r[1][1] == 123)]
    distances = []
    mismatched = 0
    for (frame, data), (quarters, want) in zip(notes, events):
        if data != want:
            mismatched += 1
        distances.append(frame - ideal_frame(segments, quarters))
    worst = max((abs(d) for d in distances), default=0)
    off = sum(1 for d in distances if d)
    missing = len(events) - len(notes) + mismatched
    print("%3d bpm (then %g, %g; %d ticks a beat): %d events over %.1f min of music in %.0f s, status %d; "
          "worst %d frames (%.3f ms), mean %.3f frames, %d off by any, %d missing or different"
          % (bpm, bpm * 1.2, bpm * 0.9, ticks, len(events), sum_minutes(segments, last), wall, status, worst,
             worst / RATE * 1000, sum(abs(d) for d in distances) / max(1, len(distances)), off, missing))
    return worst / RATE <= 0.001 and missing == 0 and status == 0 and len(segments) == 3


def sum_minutes(segments, last):
    total = 0.0
    ends = [s[1] for s in segments[1:]] + [last]
    for (frame, start, bpm), end in zip(segments, ends):
        total += (end - start) / bpm
    return total


def main():
    if len(sys.argv) < 4:
        print(__doc__, file=sys.stderr)
        return 2
    cli, receiver, master = sys.argv[1:4]
    minutes = float(sys.argv[4]) if len(sys.argv) > 4 else 5.0
    ticks = float(sys.argv[5]) if len(sys.argv) > 5 else 1920
    scratch = tempfile.mkdtemp(prefix="stochord-transport-bench-")
    try:
        good = [run(cli, receiver, master, minutes, ticks, bpm, scratch) for bpm in (60, 150, 233)]
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    return 0 if all(good) else 1


if __name__ == "__main__":
    sys.exit(main())
