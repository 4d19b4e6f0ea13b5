"""Reads a Standard MIDI File with mido, a reader independent of ours, and
prints what it holds, one fact a line, for the session tests to compare:

    file TYPE DIVISION TRACKS
    track INDEX CHANNEL PROGRAM NAME      (channel and program 1-based / 0-based, or -)
    note INDEX TICK KEY VELOCITY LENGTH   (absolute tick, length in ticks)

Exits with 1 and a line on stderr when the file cannot be read strictly."""

import sys

import mido


def main():
    try:
        midi = mido.MidiFile(sys.argv[1], clip=False)  # clip=False: a data byte >= 128 is an error
    except Exception as error:  # mido raises several kinds for a damaged file
        print(f"unreadable: {error}", file=sys.stderr)
        return 1
    print("file", midi.type, midi.ticks_per_beat, len(midi.tracks))
    for index, track in enumerate(midi.tracks):
        if not track or track[-1].type != "end_of_track":
            print(f"track {index} does not end with its end of track", file=sys.stderr)
            return 1
        channel, program, name, tick = "-", "-", "", 0
        sounding, notes = {}, []
        for message in track:
            tick += message.time
            if message.type == "track_name":
                name = message.name
            elif message.type == "program_change":
                channel, program = message.channel + 1, message.program
            elif message.type == "note_on" and message.velocity > 0:
                sounding[message.note] = (tick, message.velocity)
                notes.append([tick, message.note, message.velocity, None])
            elif message.type in ("note_on", "note_off") and message.note in sounding:
                start, _ = sounding.pop(message.note)
                for note in reversed(notes):
                    if note[1] == message.note and note[3] is None:
                        note[3] = tick - start
                        break
        print("track", index, channel, program, name)
        for start, key, velocity, length in notes:
            print("note", index, start, key, velocity, "-" if length is None else length)
    return 0


if __name__ == "__main__":
    sys.exit(main())
