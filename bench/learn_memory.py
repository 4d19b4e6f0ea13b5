#!/usr/bin/env python3
"""Peak memory and time of `stochord-cli learn` on MIDI files of some 60 MB.

    /usr/bin/python3 bench/learn_memory.py build/release/cli/stochord-cli [OTHER-CLI ...]

Writes two files into a temporary folder: a piece of 16 tracks of short
notes (10 million notes, each ended), and one track of 20 million notes none
of which is ever ended, all of them in the first 999 measures. Each program learns each file (and the same from
standard input) under /usr/bin/time -v; the baseline is `show` of the learned
song by the same program.
"""
import os
import struct
import subprocess
import sys
import tempfile


def midi(fmt, tracks, division=96):
    out = [b"MThd", struct.pack(">IHHH", 6, fmt, len(tracks), division)]
    for events in tracks:
        events += b"\x00\xff\x2f\x00"
        out += [b"MTrk", struct.pack(">I", len(events)), events]
    return b"".join(out)


def piece():
    tracks = []
    for t in range(16):
        notes = bytearray([0, 0xC0 | t, t * 7 % 128, 0, 0x90 | t])
        one = bytearray()
        for n in range(625_000 // 8):
            for step in range(8):
                key = 40 + (n * 13 + step * 5 + t) % 40
                one += bytes((key, 90, 24, key, 0, 0))
        notes += one
        tracks.append(bytes(notes[:-1]))
    return midi(1, tracks)


def held():
    count = 20_000_000
    block = bytearray()
    for i in range(49 * 127):
        block += bytes((1, 36 + i % 49, 1 + i % 127))
    events = b"\x00\x90\x24\x40" + bytes(block) * (count // (49 * 127))
    # At the largest division every note is inside the first 999 measures,
    # so each is a melody note whose length waits for the end of the track.
    return midi(0, [events], division=32767)


def measure(words, stdin=None):
    with open(stdin, "rb") if stdin else open(os.devnull, "rb") as source:
        run = subprocess.run(["/usr/bin/time", "-v"] + words, stdin=source,
                             stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    peak = wall = None
    for line in run.stderr.splitlines():
        if "Maximum resident set size" in line:
            peak = int(line.split()[-1])
        if "Elapsed (wall clock)" in line:
            wall = line.split()[-1]
    return run.returncode, peak, wall


def main():
    programs = sys.argv[1:]
    if not programs:
        sys.exit(__doc__)
    with tempfile.TemporaryDirectory() as folder:
        files = {"piece": piece(), "held": held()}
        for name, data in files.items():
            with open(os.path.join(folder, name + ".mid"), "wb") as out:
                out.write(data)
        del files
        for program in programs:
            out = os.path.join(folder, "out.skd")
            for name in ("piece", "held"):
                path = os.path.join(folder, name + ".mid")
                size = os.path.getsize(path) / 2**20
                for how, words, stdin in (("file", [program, "learn", path, "-o", out], None),
                                          ("stdin", [program, "learn", "-", "-o", out], path)):
                    status, peak, wall = measure(words, stdin)
                    _, base, _ = measure([program, "show", out])
                    print(f"{program}  {name} ({size:.1f} MiB) from {how}: status {status}, "
                          f"peak {peak / 1024:.1f} MiB, {(peak - base) / 1024:.1f} MiB above show "
                          f"({base / 1024:.1f} MiB), {wall}")


if __name__ == "__main__":
    main()
