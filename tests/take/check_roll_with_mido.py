"""stochord-cli roll against stochord-cli generate with the same words: every
note of the MIDI file, as mido reads it, is one <rect> of the SVG with its
track, key, start and length, and no rect is left over; the PNG of the same
picture is a compressed PNG (chunk CRCs, zlib stream, decoded here row by
row) of the SVG's size whose pixels at the middle of each long note have that
note's colour, and ImageMagick's identify (when installed) reads it alike;
stats --json counts, per track, the keys the MIDI file plays (each alone in
the random mode, each step from one note to the next in the conditional)."""
import collections
import json
import os
import shutil
import struct
import subprocess
import sys
import xml.etree.ElementTree as ET
import zlib

import mido

cli, work = sys.argv[1], sys.argv[2]
songs = sys.argv[3:]
os.makedirs(work, exist_ok=True)
failures = []


def run(*words):
    subprocess.run([cli, *words], check=True)


def writes_png():
    """False in a build configured without the PNG libraries, which says so."""
    probe = subprocess.run([cli, 'roll', songs[0], '-o', os.path.join(work, 'probe.png')],
                           capture_output=True, text=True)
    if probe.returncode != 0 and 'this build writes no PNG' in probe.stderr:
        print('this build writes no PNG: the PNG pictures are not checked')
        return False
    return True


png = writes_png()


def midi_notes(path):
    notes = collections.Counter()
    midi = mido.MidiFile(path)
    for index, track in enumerate(midi.tracks[1:], start=1):
        tick = 0
        sounding = {}
        for message in track:
            tick += message.time
            if message.type == 'note_on' and message.velocity > 0:
                sounding[message.note] = tick
            elif message.type in ('note_on', 'note_off') and message.note in sounding:
                start = sounding.pop(message.note)
                notes[(index, message.note, start, tick - start)] += 1
    return notes


def svg_notes(path):
    notes = collections.Counter()
    root = ET.parse(path).getroot()
    size = (int(root.get('width')), int(root.get('height')))
    for rect in root.iter('{http://www.w3.org/2000/svg}rect'):
        if rect.get('data-track') is None:
            continue
        notes[tuple(int(rect.get(a)) for a in ('data-track', 'data-key', 'data-tick', 'data-ticks'))] += 1
    return notes, size


def unfilter(raw, width, height, bpp=3):
    """The PNG's pixel rows with their filters undone (types 0-4)."""
    stride = width * bpp
    rows, previous, at = [], bytearray(stride), 0
    for _ in range(height):
        kind, line = raw[at], bytearray(raw[at + 1:at + 1 + stride])
        at += 1 + stride
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = previous[i]
            c = previous[i - bpp] if i >= bpp else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        previous = line
    return rows


def svg_note_centres(path):
    """(x, y, '#rrggbb') at the middle of every note wider than 6 pixels."""
    root = ET.parse(path).getroot()
    for rect in root.iter('{http://www.w3.org/2000/svg}rect'):
        if rect.get('data-track') is not None and float(rect.get('width')) > 6:
            x = float(rect.get('x')) + float(rect.get('width')) / 2
            y = float(rect.get('y')) + float(rect.get('height')) / 2
            yield int(x), int(y), rect.get('fill')


def png_pixels(path):
    data = open(path, 'rb').read()
    assert data[:8] == b'\x89PNG\r\n\x1a\n', 'signature'
    at, idat, size = 8, b'', None
    while at < len(data):
        length, kind = struct.unpack('>I4s', data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        (crc,) = struct.unpack('>I', data[at + 8 + length:at + 12 + length])
        assert zlib.crc32(kind + body) == crc, kind
        if kind == b'IHDR':
            size = struct.unpack('>II', body[:8])
        elif kind == b'IDAT':
            idat += body
        at += 12 + length
    raw = zlib.decompress(idat)  # checks the Adler-32 too
    assert len(raw) == size[1] * (size[0] * 3 + 1), 'pixel bytes'
    assert len(idat) * 3 < len(raw), f'compressed: {len(idat)} bytes of {len(raw)}'
    return size, unfilter(raw, *size)


def check_png(name):
    size, rows = png_pixels(name + '.png')
    _, svg_size = svg_notes(name + '.svg')
    if size != svg_size:
        failures.append(f'{name}: the PNG is {size}, the SVG {svg_size}')
        return
    for x, y, fill in svg_note_centres(name + '.svg'):
        want = bytes.fromhex(fill[1:])
        have = bytes(rows[y][x * 3:x * 3 + 3])
        if max(abs(w - h) for w, h in zip(want, have)) > 8:
            failures.append(f'{name}: the PNG at {x},{y} is {have.hex()}, the note there {fill}')
            return
    if shutil.which('identify'):
        said = subprocess.run(['identify', '-format', '%m %w %h', name + '.png'], check=True,
                              capture_output=True, text=True).stdout.split()
        if said != ['PNG', str(size[0]), str(size[1])]:
            failures.append(f'{name}: identify reads {said}')


for song in songs:
    for words in (['--draws', '0'], ['--draws', '7'], ['--draws', '3000000000'], ['--take', '2', '--draws', '5']):
        name = os.path.join(work, os.path.basename(song) + '-' + '-'.join(w.strip('-') for w in words))
        run('generate', song, '-o', name + '.mid', *words)
        run('roll', song, '-o', name + '.svg', *words)
        if png:
            run('roll', song, '-o', name + '.png', *words)
        expected = midi_notes(name + '.mid')
        found, size = svg_notes(name + '.svg')
        if not expected:
            failures.append(f'{name}: the take has no notes to compare')
        if found != expected:
            failures.append(f'{name}: SVG notes differ from the MIDI file: '
                            f'missing {list((expected - found).elements())[:5]}, extra {list((found - expected).elements())[:5]}')
        if png:
            check_png(name)

        stats = json.loads(subprocess.run([cli, 'stats', song, '--json', *words], check=True,
                                          capture_output=True, text=True).stdout)
        conditional = stats['mode'] == 'conditional'
        for track in stats['tracks']:
            played = sorted((tick, key) for (t, key, tick, _), n in expected.items() if t == track['track']
                            for _ in range(n))
            keys = [key for _, key in played]
            # Key indices are MIDI keys less the track's octave offset, the same
            # for every note of a track, so the counts agree value for value.
            seen = collections.Counter(zip(keys, keys[1:]) if conditional else keys)
            counted = sorted(row['drawn'] for row in track['keys'] if row['drawn'] > 0)
            if counted != sorted(seen.values()):
                failures.append(f'{name} track {track["track"]}: stats counts {counted}, the file {sorted(seen.values())}')
            if track['notes'] != len(keys):
                failures.append(f'{name} track {track["track"]}: stats says {track["notes"]} notes, the file {len(keys)}')

for failure in failures:
    print(failure)
sys.exit(1 if failures else 0)
