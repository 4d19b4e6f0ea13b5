#!/usr/bin/python3
"""Prints the channel messages of a MIDI file as mido reads them, merged in
time: one line each, "TICK HEX...", with the file's division first."""
import sys

import mido

midi = mido.MidiFile(sys.argv[1])
print(midi.ticks_per_beat)
tick = 0
for message in mido.merge_tracks(midi.tracks):
    tick += message.time
    if message.is_meta or message.type == "sysex":
        continue
    print(tick, " ".join("%02x" % b for b in message.bytes()))
