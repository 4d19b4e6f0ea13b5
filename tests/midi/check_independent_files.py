"""Writes MIDI files with independent writers (mido, and csvmidi when it is
installed), reads each with smf_dump, and compares what our reader found with
what the writer was told to write."""

import pathlib
import random
import shutil
import subprocess
import sys

SKIP = 77

try:
    import mido
except ImportError:
    print("python3-mido is not installed; skipped")
    sys.exit(SKIP)


def track_name(number):
    return f"Part {number}"


def expected_lines(fmt, division, tracks):
    """tracks: per track a list of (absolute tick, kind, fields) in file order."""
    lines = [f"format {fmt} division {division}"]
    tempos, metres, body = [], [], []
    for number, events in enumerate(tracks):
        body.append(f"track {number} {track_name(number)}")
        sounding, notes, programs = {}, [], []
        last = 0
        for tick, kind, fields in events:
            last = tick
            if kind == "tempo":
                tempos.append((tick, fields[0]))
            elif kind == "metre":
                metres.append((tick, fields[0], fields[1]))
            elif kind == "program":
                programs.append(f"program {tick} {fields[0]} {fields[1]}")
            elif kind == "on":
                note = [tick, None, *fields]
                notes.append(note)
                sounding.setdefault((fields[0], fields[1]), []).append(note)
            elif kind == "off":
                waiting = sounding.get((fields[0], fields[1]))
                if waiting:
                    note = waiting.pop(0)
                    note[1] = tick - note[0]
        for note in notes:
            if note[1] is None:
                note[1] = last - note[0]
        notes.sort(key=lambda n: (n[0], n[3]))
        body += programs
        body += [f"note {n[0]} {n[1]} {n[2]} {n[3]} {n[4]}" for n in notes]
    tempos.sort(key=lambda t: t[0])
    metres.sort(key=lambda m: m[0])
    lines += [f"tempo {t} {us}" for t, us in tempos]
    lines += [f"metre {t} {n} {p}" for t, n, p in metres]
    return lines + body


def random_track(rng, length, conductor):
    """Events by absolute tick, in the order they will be written."""
    events = []
    if conductor:
        for _ in range(rng.randint(1, 4)):
            events.append((rng.randrange(length), "tempo", (rng.randint(200000, 1500000),)))
            events.append((rng.randrange(length), "metre", (rng.randint(1, 12), rng.randint(0, 5))))
    channels = rng.sample(range(16), rng.randint(1, 3))
    for channel in channels:
        events.append((rng.randrange(length // 4 + 1), "program", (channel, rng.randrange(128))))
    for _ in range(rng.randint(0, 400)):
        channel = rng.choice(channels)
        key = rng.randint(20, 100)
        start = rng.randrange(length)
        events.append((start, "on", (channel, key, rng.randint(1, 127))))
        if rng.random() < 0.9:  # the rest sound until the track ends
            events.append((start + rng.randint(0, length // 8), "off", (channel, key)))
    for _ in range(rng.randint(0, 5)):
        events.append((rng.randrange(length), "sysex", ()))
        events.append((rng.randrange(length), "text", ()))
    events.sort(key=lambda e: e[0])  # stable: same-tick events keep the order drawn
    return events


def write_with_mido(path, fmt, division, tracks, rng):
    midi = mido.MidiFile(type=fmt, ticks_per_beat=division)
    for number, events in enumerate(tracks):
        track = mido.MidiTrack()
        track.append(mido.MetaMessage("track_name", name=track_name(number)))
        now = 0
        for tick, kind, fields in events:
            delta, now = tick - now, tick
            if kind == "tempo":
                track.append(mido.MetaMessage("set_tempo", tempo=fields[0], time=delta))
            elif kind == "metre":
                track.append(mido.MetaMessage("time_signature", numerator=fields[0],
                                              denominator=2 ** fields[1], time=delta))
            elif kind == "program":
                track.append(mido.Message("program_change", channel=fields[0], program=fields[1], time=delta))
            elif kind == "on":
                track.append(mido.Message("note_on", channel=fields[0], note=fields[1],
                                          velocity=fields[2], time=delta))
            elif kind == "off":
                if rng.random() < 0.5:
                    track.append(mido.Message("note_on", channel=fields[0], note=fields[1], velocity=0,
                                              time=delta))
                else:
                    track.append(mido.Message("note_off", channel=fields[0], note=fields[1],
                                              velocity=rng.randrange(128), time=delta))
            elif kind == "sysex":
                track.append(mido.Message("sysex", data=[rng.randrange(128) for _ in range(5)], time=delta))
            elif kind == "text":
                track.append(mido.MetaMessage("text", text="la" * rng.randint(0, 200), time=delta))
        midi.tracks.append(track)
    midi.save(str(path))


def dump(tool, path):
    run = subprocess.run([tool, str(path)], capture_output=True, text=True)
    return run.stdout.splitlines()


def compare(name, got, expected):
    if got == expected:
        return 0
    for i, (g, e) in enumerate(zip(got, expected)):
        if g != e:
            print(f"FAIL {name}: line {i}: read {g!r}, written {e!r}")
            return 1
    print(f"FAIL {name}: read {len(got)} lines, written {len(expected)}")
    return 1


def csvmidi_case(tool, out_dir):
    csv = """0, 0, Header, 1, 2, 480
1, 0, Start_track
1, 0, Tempo, 600000
1, 0, Time_signature, 3, 2, 24, 8
1, 1440, Time_signature, 6, 3, 24, 8
1, 1440, End_track
2, 0, Start_track
2, 0, Program_c, 4, 19
2, 0, Note_on_c, 4, 60, 100
2, 0, Note_on_c, 4, 55, 90
2, 240, Note_off_c, 4, 60, 0
2, 240, Note_on_c, 4, 64, 80
2, 480, Note_on_c, 4, 64, 0
2, 480, System_exclusive, 3, 126, 127, 9
2, 720, Note_off_c, 4, 55, 64
2, 720, End_track
0, 0, End_of_file
"""
    (out_dir / "csvmidi.csv").write_text(csv)
    subprocess.run(["csvmidi", str(out_dir / "csvmidi.csv"), str(out_dir / "csvmidi.mid")], check=True)
    expected = ["format 1 division 480", "tempo 0 600000", "metre 0 3 2", "metre 1440 6 3", "track 0 ",
                "track 1 ", "program 0 4 19", "note 0 720 4 55 90", "note 0 240 4 60 100", "note 240 240 4 64 80"]
    return compare("csvmidi.mid", dump(tool, out_dir / "csvmidi.mid"), expected)


def main():
    tool, out_dir = sys.argv[1], pathlib.Path(sys.argv[2])
    out_dir.mkdir(parents=True, exist_ok=True)
    rng = random.Random(1507)
    failures, files = 0, 0
    for number, division in enumerate([1, 24, 96, 120, 384, 480, 960, 32767]):
        for fmt in (0, 1):
            count = 1 if fmt == 0 else rng.randint(2, 5)
            length = division * rng.randint(4, 64)
            tracks = [random_track(rng, length, conductor=(i == 0)) for i in range(count)]
            path = out_dir / f"mido-{number}-format{fmt}.mid"
            write_with_mido(path, fmt, division, tracks, rng)
            failures += compare(path.name, dump(tool, path), expected_lines(fmt, division, tracks))
            files += 1
    if shutil.which("csvmidi"):
        failures += csvmidi_case(tool, out_dir)
        files += 1
    else:
        print("csvmidi is not installed; its file skipped")
    print(f"{files} files from mido {mido.__version__} and csvmidi read, {failures} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
