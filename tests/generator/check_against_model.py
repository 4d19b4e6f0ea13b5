"""Generates many random songs (every value inside the ranges the dialogs
allow, plus weight 0 and 255 entries and empty tables) with stochord-cli and
compares each file byte for byte with a small model of the generator written
straight from its rules: the walk from the table's start, the tempo map as a
list of (start, metre), the measures counted one by one.

usage: check_against_model.py STOCHORD_CLI WORK_DIR [SONGS] [SEED]"""

import pathlib
import random
import struct
import subprocess
import sys


class Random:
    def __init__(self):
        self.state = 1

    def next(self):
        self.state = (self.state * 22695477 + 1) & 0xFFFFFFFF
        return (self.state >> 16) & 0x7FFF


def var_len(v):
    buffer = v & 0x7F
    while v >> 7:
        v >>= 7
        buffer = ((buffer << 8) | 0x80) + (v & 0x7F)
    out = bytearray()
    while True:
        out.append(buffer & 0xFF)
        if not buffer & 0x80:
            return bytes(out)
        buffer >>= 8


def text_event(kind, text):
    return b"\x00\xFF" + bytes([kind]) + var_len(len(text)) + text


def tempo_event(delta, bpm):
    return var_len(delta) + b"\xFF\x51\x03" + (60000000 // bpm).to_bytes(3, "big")


def metre_event(delta, n, d):
    power = {1: 0, 2: 1, 4: 2, 8: 3, 16: 4, 32: 5}[d]
    return var_len(delta) + b"\xFF\x58\x04" + var_len(n) + var_len(power) + var_len(96 // d) + var_len(8)


def measure_ticks(metre):
    n, d = metre
    return int(n / d * 480)


def span(tempo_map, first, last):
    """Ticks of measures first..last, each at the metre in force at it."""
    return sum(measure_ticks([m for s, m in tempo_map if s <= q][-1]) for q in range(first, last + 1))


LENGTHS = {0: 480, 1: 240, 2: 120, 3: 60, 4: 30, 5: 15}


def chunk(events):
    return b"MTrk" + len(events).to_bytes(4, "big") + events


def generate(song, draws):
    conditional, tracks = song
    rnd = Random()
    for _ in range(draws + 1):  # the extra one names the temporary file
        rnd.next()
    out = b"MThd" + bytes([0, 0, 0, 6, 0, 1]) + (len(tracks) + 1).to_bytes(2, "big") + b"\x00\x78"

    first = tracks[0]
    metre, tempo = (first["num"], first["den"]), first["tempo"]
    events = text_event(1, b"Stochord") + text_event(2, b"Copyright (c) Stochord")
    events += tempo_event(0, tempo) + metre_event((first["start"] - 1) * measure_ticks(metre), *metre)
    tempo_map, pending = [(1, metre)], 0
    for before, track in zip(tracks, tracks[1:]):
        pending += (track["start"] - before["start"]) * measure_ticks(metre)
        if track["start"] == before["start"]:
            continue
        if (track["num"], track["den"]) != metre:
            metre = (track["num"], track["den"])
            events += metre_event(pending, *metre)
            pending = 0
            tempo_map.append((track["start"], metre))
        if track["tempo"] != tempo:
            tempo = track["tempo"]
            events += tempo_event(pending, tempo)
            pending = 0
    out += chunk(events + b"\x00\xFF\x2F\x00")

    def draw(table, current):
        candidates = [e for e in table if not conditional or e[0] == current]
        total = sum(e[2] for e in candidates) & 0xFFFF
        if total == 0:
            return None
        threshold = rnd.next() % total + 1
        running = 0
        for entry in candidates:
            running += entry[2]
            if running >= threshold:
                return entry[1]

    for track in tracks:
        notes, lengths = track["notes"], track["lengths"]
        playing = bool(notes) and bool(lengths)
        if playing:
            note = notes[rnd.next() % len(notes)][0]
            length = lengths[rnd.next() % len(lengths)][0]
        channel = track["channel"] - 1
        events = text_event(3, track["description"])
        events += var_len(span(tempo_map, 1, track["start"] - 1))
        events += bytes([0xC0 + channel, track["patch"] if track["patch"] < 128 else 0, 0])
        elapsed, end, status = 0, span(tempo_map, track["start"], track["end"]), bytes([0x90 + channel])
        while playing and elapsed < end:
            key, code = draw(notes, note), draw(lengths, length)
            if key is None or code is None:
                break
            note, length = key, code
            midi_key, ticks = key + 12 * track["octave"] + 12, LENGTHS.get(code, 120)
            events += status + bytes([midi_key, track["volume"]]) + var_len(ticks) + bytes([midi_key, 0, 0])
            status, elapsed = b"", elapsed + ticks
        out += chunk(events + b"\xFF\x2F\x00")
    return out


def song_file(song):
    conditional, tracks = song
    out = bytearray([0xFA if conditional else 0xFB])
    for t in tracks:
        out += b"\xFC" + t["description"].ljust(51, b"\x00")
        out += struct.pack("<HHH", t["start"], t["end"], t["tempo"])
        out += bytes([t["patch"], t["volume"], t["channel"], t["num"], t["den"], t["octave"], 0xFD])
        out += b"".join(bytes(e) for e in t["notes"]) + b"\xFE" + b"".join(bytes(e) for e in t["lengths"])
    return bytes(out)


def random_song(rng):
    conditional = rng.random() < 0.5
    tracks = []
    for _ in range(rng.randint(1, 8)):
        start = rng.choice([1, 1, 2, 3, 5, 9, 999, rng.randint(1, 999)])
        track = {
            "description": bytes(rng.choice(b"ab Z\xE9\xFC\xFD") for _ in range(rng.randint(0, 50))),
            "start": start,
            "end": min(999, start + rng.choice([0, 1, 3, rng.randint(0, 20)])),
            "tempo": rng.choice([10, 120, 400, rng.randint(10, 400)]),
            "patch": rng.randint(0, 128),
            "volume": rng.choice([0, 80, 127, rng.randint(0, 127)]),
            "channel": rng.randint(1, 16),
            "num": rng.choice([4, 3, 99, rng.randint(1, 99)]),
            "den": rng.choice([1, 2, 4, 4, 8, 16, 32]),
            "octave": rng.randint(0, 4),
        }
        for name, values in (("notes", 49), ("lengths", 6)):
            entries = []
            for _ in range(rng.choice([0, 1, 2, 5, 20, 60])):
                source = rng.randrange(values) if conditional else 255
                weight = rng.randint(1, 99) if rng.random() < 0.9 else rng.choice([0, 255])
                entries.append((source, rng.randrange(values), weight))
            track[name] = sorted(entries, key=lambda e: e[0])  # stable: the table's own order
        tracks.append(track)
    # Track order; equal keys cannot occur with distinct descriptions, and ties keep list order.
    tracks.sort(key=lambda t: (t["start"], t["end"], t["channel"], t["patch"], t["description"]))
    return conditional, tracks


def main():
    cli, work = sys.argv[1], pathlib.Path(sys.argv[2])
    songs = int(sys.argv[3]) if len(sys.argv) > 3 else 150
    rng = random.Random(int(sys.argv[4]) if len(sys.argv) > 4 else 1)
    work.mkdir(parents=True, exist_ok=True)
    failures = 0
    for i in range(songs):
        song, draws = random_song(rng), rng.choice([0, 1, rng.randint(0, 100000)])
        path, midi = work / f"song-{i}.skd", work / f"song-{i}.mid"
        path.write_bytes(song_file(song))
        subprocess.run([cli, "generate", str(path), "-o", str(midi), "--draws", str(draws)], check=True)
        expected, actual = generate(song, draws), midi.read_bytes()
        if actual != expected:
            differing = (k for k, (a, b) in enumerate(zip(actual, expected)) if a != b)
            at = next(differing, min(len(actual), len(expected)))
            print(f"FAIL: {path} with --draws {draws}: first difference at byte {at}")
            failures += 1
            continue
        path.unlink()
        midi.unlink()
    print(f"{songs - failures} of {songs} songs as the model writes them")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
