"""stochord-cli learn on files written by an independent writer (mido): the
learned song, read back through stochord-cli export, holds the settings and
the steps the file plays; bad input gives exit status 1, one line, no file."""

import json
import pathlib
import subprocess
import sys

SKIP = 77

try:
    import mido
except ImportError:
    print("python3-mido is not installed; skipped")
    sys.exit(SKIP)

def melody_track(name, channel, program, onsets, division, velocity=90):
    """onsets: [(tick, [keys], length)], in time order; the highest key is the tune."""
    track = mido.MidiTrack()
    track.append(mido.MetaMessage("track_name", name=name))
    if program is not None:
        track.append(mido.Message("program_change", channel=channel, program=program))
    events = []
    for tick, keys, length in onsets:
        for key in keys:
            events.append((tick, 1, mido.Message("note_on", channel=channel, note=key, velocity=velocity)))
            events.append((tick + length, 0, mido.Message("note_off", channel=channel, note=key)))
    events.sort(key=lambda e: (e[0], e[1]))
    now = 0
    for tick, _, message in events:
        track.append(message.copy(time=tick - now))
        now = tick
    return track


class Checker:
    def __init__(self, cli, work):
        self.cli, self.work, self.failures = cli, work, 0

    def fail(self, message):
        print("FAIL:", message)
        self.failures += 1

    def learn(self, source, out, stdin=None):
        return subprocess.run([self.cli, "learn", str(source), "-o", str(out)], capture_output=True,
                              text=True, stdin=stdin)

    def export(self, song):
        run = subprocess.run([self.cli, "export", str(song)], capture_output=True, text=True, check=True)
        return json.loads(run.stdout)


def check_format1(c):
    division = 480
    midi = mido.MidiFile(type=1, ticks_per_beat=division)
    conductor = mido.MidiTrack()
    conductor.append(mido.MetaMessage("time_signature", numerator=3, denominator=4))
    conductor.append(mido.MetaMessage("set_tempo", tempo=600000))
    conductor.append(mido.MetaMessage("sequencer_specific", data=[0x7D, 1], time=10))
    midi.tracks.append(conductor)
    q = division
    piano = [(0, [60, 64, 67], q), (q, [62], q // 2), (q + q // 2, [64], q // 2), (2 * q, [55, 60], 2 * q),
             (4 * q, [62], q), (5 * q, [64, 48], q), (6 * q, [62], q * 3 // 2), (8 * q, [60], 3 * q)]
    drums = [(3 * q + i * q // 4, [36 if i % 2 == 0 else 38], q // 4) for i in range(12)]
    midi.tracks.append(melody_track("Piano", 0, 0, piano, division, velocity=100))
    text_only = mido.MidiTrack()
    text_only.append(mido.MetaMessage("text", text="no notes here"))
    midi.tracks.append(text_only)
    midi.tracks.append(melody_track("Kit", 9, 0, drums, division, velocity=60))
    source = c.work / "format1.mid"
    midi.save(str(source))

    out = c.work / "format1.skd"
    run = c.learn(source, out)
    if run.returncode != 0 or run.stderr:
        return c.fail(f"format 1: status {run.returncode}, {run.stderr!r}")
    song = c.export(out)
    if song["mode"] != "conditional" or len(song["tracks"]) != 2:
        return c.fail(f"format 1: mode {song['mode']}, {len(song['tracks'])} tracks")
    # Worked out by hand. The piano's tune (the highest key of each onset) is
    # 67 62 64 60 62 64 62 60, keys 31 26 28 24 26 28 26 24 above C2 (36):
    # 26 goes to 28 twice and to 24 once, so 28 gets 99 and 24 half of it,
    # 49.5 rounded up; every other row has one count per step, all 99. Its
    # lengths: q, q/2, q/2, 2q, q, q, 3q/2, 3q, codes 2 3 3 1 2 2 1 0 (3q/2 lies
    # halfway between a half and a quarter, 3q between a whole and a half: the
    # longer wins). The drums alternate keys 0 and 2 in sixteenths (code 4).
    piano_notes = [[24, 26, 99], [26, 24, 50], [26, 28, 99], [28, 24, 99], [28, 26, 99], [31, 26, 99]]
    piano_lengths = [[1, 0, 99], [1, 2, 99], [2, 1, 99], [2, 2, 99], [2, 3, 99], [3, 1, 99], [3, 3, 99]]
    drum_notes = [[0, 2, 99], [2, 0, 99]]
    drum_lengths = [[4, 4, 99]]
    expected = [
        # Measures of 3/4 are 3 q: the last piano note, 8 q to 11 q, ends in
        # measure 4; the drums play from 3 q to 6 q, measure 2.
        {"description": "Piano", "startMeasure": 1, "endMeasure": 4, "patch": 0, "channel": 1, "tempo": 100,
         "timeSigNumerator": 3, "timeSigDenominator": 4, "octave": 2, "volume": 100,
         "noteTable": piano_notes, "rhythmTable": piano_lengths},
        {"description": "Kit", "startMeasure": 2, "endMeasure": 2, "patch": 128, "channel": 10, "tempo": 100,
         "timeSigNumerator": 3, "timeSigDenominator": 4, "octave": 2, "volume": 60,
         "noteTable": drum_notes, "rhythmTable": drum_lengths},
    ]
    for got, want in zip(song["tracks"], expected):
        for table in ("noteTable", "rhythmTable"):
            got[table] = [[e["from"], e["to"], e["weight"]] for e in got[table]]
        for field, value in want.items():
            if got[field] != value:
                c.fail(f"format 1, {want['description']}: {field} {got[field]}, expected {value}")


def check_format0_from_stdin(c):
    division = 96
    midi = mido.MidiFile(type=0, ticks_per_beat=division)
    tune = [(i * 48, [50 + (i * 7) % 24, 30], 48) for i in range(40)]  # 30: the bass, outside the tune
    track = melody_track("Both hands", 2, 41, tune, division)
    midi.tracks.append(track)
    source = c.work / "format0.mid"
    midi.save(str(source))
    out = c.work / "format0.skd"
    with open(source, "rb") as stdin:
        run = c.learn("-", out, stdin=stdin)
    if run.returncode != 0:
        return c.fail(f"format 0 from standard input: status {run.returncode}, {run.stderr!r}")
    # Keys 30..73: octave 1 (24..72) holds all but 73; the 73s are reported.
    lines = run.stderr.splitlines()
    outside = sum(1 for _, k, _ in tune if k[0] > 72)
    noun = "note" if outside == 1 else "notes"
    if lines != [f"stochord-cli learn: Track 1 (Both hands): {outside} {noun} outside the keys C2 to C6 left out"]:
        c.fail(f"format 0: reported {lines!r}")
    t = c.export(out)["tracks"]
    if len(t) != 1 or (t[0]["channel"], t[0]["patch"], t[0]["octave"], t[0]["endMeasure"]) != (3, 41, 1, 5):
        c.fail(f"format 0: {[(x['channel'], x['patch'], x['octave'], x['endMeasure']) for x in t]}")


def check_refusals(c):
    good = (c.work / "format1.mid").read_bytes()
    no_notes = mido.MidiFile(type=1, ticks_per_beat=120)
    no_notes.tracks.append(mido.MidiTrack([mido.MetaMessage("set_tempo", tempo=500000)]))
    no_notes.save(str(c.work / "no-notes.mid"))
    smpte = bytearray(good)
    smpte[12:14] = b"\xe7\x28"
    zero = bytearray(good)
    zero[12:14] = b"\x00\x00"
    format2 = bytearray(good)
    format2[9] = 2
    past_end = bytearray(good)
    past_end[18:22] = b"\x7f\xff\xff\xff"
    cases = [
        ("not a MIDI file", b"just text\n", "Not a MIDI file"),
        ("truncated", good[:13], "truncated"),
        ("chunk length past the end", bytes(past_end), "longer than the rest"),
        ("zero division", bytes(zero), "division is zero"),
        ("SMPTE division", bytes(smpte), "SMPTE"),
        ("format 2", bytes(format2), "Format 2"),
        ("no notes", (c.work / "no-notes.mid").read_bytes(), "holds no notes"),
    ]
    for name, data, reason in cases:
        source = c.work / "bad.mid"
        source.write_bytes(data)
        out = c.work / "bad.skd"
        run = c.learn(source, out)
        lines = run.stderr.splitlines()
        if run.returncode != 1 or len(lines) != 1 or reason not in lines[0] or out.exists():
            c.fail(f"{name}: status {run.returncode}, {lines!r}, output {'left' if out.exists() else 'none'}")
    run = c.learn(c.work / "absent.mid", c.work / "bad.skd")
    if run.returncode != 1 or "File cannot be opened" not in run.stderr:
        c.fail(f"missing file: status {run.returncode}, {run.stderr!r}")
    for words in (["learn"], ["learn", "x.mid"], ["learn", "x.mid", "-o"], ["learn", "a", "b", "-o", "c"]):
        run = subprocess.run([c.cli, *words], capture_output=True, text=True)
        if run.returncode != 2:
            c.fail(f"{words}: status {run.returncode}")


def main():
    cli, work = sys.argv[1], pathlib.Path(sys.argv[2])
    work.mkdir(parents=True, exist_ok=True)
    c = Checker(cli, work)
    check_format1(c)
    check_format0_from_stdin(c)
    check_refusals(c)
    print(f"learn command checked with mido {mido.__version__}: {c.failures} failures")
    return 1 if c.failures else 0


if __name__ == "__main__":
    sys.exit(main())
