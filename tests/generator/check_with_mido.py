"""Reads every MIDI sample of the generator with mido, a Standard MIDI File
reader of its own, and checks what the manifest says each must hold."""

import json
import pathlib
import subprocess
import sys

import mido


def fail(message):
    print("FAIL:", message)
    return 1


def check(path, expected):
    midi = mido.MidiFile(str(path), clip=False)  # clip=False: a data byte >= 128 is an error
    failures = 0
    if midi.type != 1 or midi.ticks_per_beat != 120:
        failures += fail(f"{path.name}: type {midi.type}, division {midi.ticks_per_beat}")
    if len(midi.tracks) != expected["tracks"]:
        failures += fail(f"{path.name}: {len(midi.tracks)} tracks, expected {expected['tracks']}")
    tempos, metres, tick = [], [], 0
    for message in midi.tracks[0]:
        tick += message.time
        if message.type == "set_tempo":
            tempos.append([tick, message.tempo])
        elif message.type == "time_signature":
            metres.append([tick, message.numerator, message.denominator])
    if tempos != expected["tempos"]:
        failures += fail(f"{path.name}: tempos {tempos}, expected {expected['tempos']}")
    if metres != expected["metres"]:
        failures += fail(f"{path.name}: metres {metres}, expected {expected['metres']}")
    for number, track in enumerate(midi.tracks):
        if not track or track[-1].type != "end_of_track":
            failures += fail(f"{path.name}: track {number} does not end with its end of track")
        if number > 0 and sum(1 for m in track if m.type == "program_change") != 1:
            failures += fail(f"{path.name}: track {number} has not exactly one program change")
    return failures


def main():
    samples_tool, out_dir = sys.argv[1], pathlib.Path(sys.argv[2])
    subprocess.run([samples_tool, str(out_dir)], check=True)
    manifest = json.loads((out_dir / "manifest.json").read_text())
    failures = sum(check(out_dir / entry["file"], entry) for entry in manifest)
    print(f"{len(manifest)} files read with mido {mido.__version__}, {failures} failures")
    return 1 if failures or not manifest else 0


if __name__ == "__main__":
    sys.exit(main())
