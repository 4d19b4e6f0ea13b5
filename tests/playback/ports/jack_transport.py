#!/usr/bin/python3
"""Plays a take against a DAW-like JACK transport and checks every event's frame.

Usage: jack_transport.py STOCHORD-CLI RECEIVER SONG

A JACK server of the test's own (dummy back end), `jack_transport` as the
timebase master (commands on its standard input: master, tempo, locate, play,
stop) and RECEIVER (MidiReceiver.cpp --transport), which prints each event
with its frame and, for each cycle that brought events, the transport as that
cycle saw it. `play SONG --port receiver:input --follow-transport --clock` is
compared event for event with mido's reading of the same take (`generate`):

  - nothing arrives before the transport rolls;
  - each event is at the frame where the position taken from the master's
    bar, beat and tick at its cycle's start, moved on at the master's tempo,
    reaches tick / division quarter notes (jack_transport's bars drift behind
    its frames: its bars rule), also after the tempo is changed while rolling;
  - at a stop only note-offs, All Notes Off and the clock's Stop, then nothing;
  - after a locate and a roll the take goes on with the events at or after
    the new place, none sounding from before;
  - the clock: Start with the first pulse, a pulse every 1/24 quarter on the
    same rule, Stop at the stop, Song Position Pointer and Continue after the
    locate, Stop after the last event; play ends with status 0.

Then without a master (the transport's frame through the take's own tempo
map), Ctrl+C while waiting and while rolling, the clock of a take played at its
own tempo, and the usage errors. Exits 77 (skipped) where jackd, jack_transport
or mido is missing.
"""

import math
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

from jack_midi_port import JackServer, wait_for

RATE = 48000
PERIOD = 256
DUE_TOLERANCE = 1e-10
PORT = "receiver:input"


def fail(message):
    print("jack transport: " + message, file=sys.stderr)
    sys.exit(1)


class Transport:
    """jack_transport, its standard input kept open."""

    def __init__(self, server, scratch):
        self.log = open(os.path.join(scratch, "jack_transport.log"), "w")
        self.process = subprocess.Popen(["jack_transport"], env=server.env, stdin=subprocess.PIPE,
                                        stdout=self.log, stderr=subprocess.STDOUT, text=True)

    def say(self, *commands):
        for command in commands:
            self.process.stdin.write(command + "\n")
            self.process.stdin.flush()
            time.sleep(0.1)

    def stop(self):
        try:
            self.say("quit")
            self.process.stdin.close()
            self.process.wait(timeout=30)
        except (BrokenPipeError, subprocess.TimeoutExpired):
            self.process.kill()
            self.process.wait()
        self.log.close()


class Receiver:
    """The receiving client; its lines read back as cycles."""

    program = None

    def __init__(self, server, scratch, label):
        self.path = os.path.join(scratch, "received-%s.txt" % label)
        self.file = open(self.path, "w")
        self.process = subprocess.Popen([self.program, "--transport"], env=server.env, stdout=self.file)
        if not wait_for(lambda: PORT in (server.ports() or []), 30, 0.1):
            fail("the receiver did not open its port")

    def cycles(self):
        """[(transport, [(frame, bytes)])], transport a dict of the cycle's T line."""
        cycles = []
        with open(self.path) as lines:
            for line in lines:
                words = line.split()
                if not words or words[0] == "rate":
                    continue
                if words[0] == "T":
                    t = {"start": int(words[1]), "rolling": words[2] == "1", "frame": int(words[3]),
                         "bbt": words[4] != "-"}
                    if t["bbt"]:
                        t.update(bar=int(words[4]), beat=int(words[5]), tick=int(words[6]), tpb=float(words[7]),
                                 bpm=float(words[8]), bpb=float(words[9]), btype=float(words[10]))
                    cycles.append((t, []))
                    continue
                frame, data = line.split(":")
                cycles[-1][1].append((int(frame), bytes.fromhex(data.strip().replace(" ", ""))))
        return cycles

    def events(self):
        return [event for _, events in self.cycles() for event in events]

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            self.process.wait(timeout=30)
        self.file.close()


def take_events(path):
    """(quarters, seconds, bytes) of the take's channel messages by mido, and its tempo map."""
    import mido
    midi = mido.MidiFile(path)
    tick = 0
    seconds = 0.0
    tempo = 500000
    events = []
    tempos = [(0.0, 0.0, tempo)]  # (quarters, seconds, microseconds a quarter) from there on
    for message in mido.merge_tracks(midi.tracks):
        tick += message.time
        seconds += mido.tick2second(message.time, midi.ticks_per_beat, tempo)
        if message.type == "set_tempo":
            tempo = message.tempo
            tempos.append((tick / midi.ticks_per_beat, seconds, tempo))
        elif not message.is_meta and message.type != "sysex":
            events.append((tick / midi.ticks_per_beat, seconds, bytes(message.bytes())))
    return events, tempos


def seconds_at(tempos, quarters):
    q, s, micros = [t for t in tempos if t[0] <= quarters][-1]
    return s + (quarters - q) * micros / 1e6


def master_position(t):
    """The cycle's position in quarters and its pace, as the master gives them."""
    beats = (t["bar"] - 1) * t["bpb"] + (t["beat"] - 1) + t["tick"] / t["tpb"]
    return beats * 4 / t["btype"], t["bpm"] / 60 * 4 / t["btype"]


def due_offset(anchor, pace, quarters):
    """The first frame of the cycle whose position reaches `quarters`."""
    target = quarters - DUE_TOLERANCE
    k = max(0, math.ceil((target - anchor) * RATE / pace))
    while k > 0 and anchor + (k - 1) * pace / RATE >= target:
        k -= 1
    while anchor + k * pace / RATE < target:
        k += 1
    return k


def is_note_off(data):
    return data[0] & 0xF0 == 0x80 or (data[0] & 0xF0 == 0x90 and data[2] == 0)


def is_silencing(data):
    return is_note_off(data) or (data[0] & 0xF0 == 0xB0 and data[1] == 123) or data == b"\xfc"


def sounding_after(events):
    on = {}
    for _, data in events:
        if len(data) == 3 and data[0] & 0xF0 == 0x90 and data[2] > 0:
            on[(data[0] & 15, data[1])] = on.get((data[0] & 15, data[1]), 0) + 1
        elif len(data) == 3 and is_note_off(data):
            on[(data[0] & 15, data[1])] = 0
    return {note for note, count in on.items() if count}


def expected_from(take, quarters):
    """The take from `quarters` on as the follower sends it: note-offs of notes begun before left out."""
    sounding = set()
    out = []
    for q, _, data in take:
        if q < quarters - DUE_TOLERANCE:
            continue
        note = (data[0] & 15, data[1])
        if is_note_off(data):
            if note not in sounding:
                continue
            sounding.discard(note)
        elif data[0] & 0xF0 == 0x90:
            sounding.add(note)
        out.append((q, data))
    return out


def play(cli, song, env, *words):
    return subprocess.Popen([cli, "play", song, "--take", "2", "--draws", "3", "--port", PORT] + list(words),
                            env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)


def check_master(cli, song, server, scratch, take):
    transport = Transport(server, scratch)
    receiver = Receiver(server, scratch, "master")
    process = None
    try:
        transport.say("master", "tempo 150", "stop", "locate 0")
        time.sleep(0.5)
        process = play(cli, song, server.env, "--follow-transport", "--clock")
        time.sleep(1.5)
        if receiver.events():
            fail("before the roll: %d events arrived" % len(receiver.events()))
        transport.say("play")
        if not wait_for(lambda: len(receiver.events()) >= 40, 60):
            fail("rolling: only %d events arrived" % len(receiver.events()))
        transport.say("tempo 100")
        if not wait_for(lambda: len([e for e in receiver.events() if e[1] != b"\xf8"]) >= 24, 60):
            fail("after the tempo change: too few events")
        transport.say("stop")
        time.sleep(1.0)
        stopped_at = len(receiver.events())
        time.sleep(1.0)
        if len(receiver.events()) != stopped_at:
            fail("stopped: %d more events arrived" % (len(receiver.events()) - stopped_at))
        # Half a quarter past the middle of the take at 100 bpm, off any tick.
        middle = take[len(take) // 2][0] + 0.37
        located = round(middle / (100 / 60) * RATE)
        transport.say("locate %d" % located, "play")
        _, err = process.communicate(timeout=120)
        if process.returncode != 0 or err:
            fail("play --follow-transport: status %d, stderr %r" % (process.returncode, err))
        time.sleep(0.3)
    finally:
        if process and process.poll() is None:
            process.kill()
            process.wait()
        receiver.stop()
        transport.stop()
    check_master_cycles(receiver.cycles(), take)


def check_master_cycles(cycles, take):
    """Every event against its cycle's bars; the take's order from each place the bars jump to."""
    expected = None  # what the take has from the last place it was started at
    at = 0
    places = []
    previous = None
    pulse = None
    tempos = set()
    stops = 0
    for t, events in cycles:
        if not t["bbt"]:
            fail("a cycle without the master's bar and beat: %r" % t)
        anchor, pace = master_position(t)
        if not t["rolling"]:
            if not all(is_silencing(d) for _, d in events):
                fail("at the stop: %s" % [d.hex(" ") for _, d in events])
            if any(f != t["start"] for f, _ in events):
                fail("the stop's note-offs are not at the cycle's first frame")
            stops += any(d == b"\xfc" for _, d in events)
            if expected is not None and at < len(expected):
                places[-1] = places[-1] + (at,)
            expected, pulse, previous = None, None, None
            continue
        # jack_transport recomputes its bars from its frame at a tempo change
        # and at a locate: the bars jump, and the take goes on from there.
        carried = previous and previous[0] + (t["start"] - previous[2]) * previous[1] / RATE
        if expected is None or abs(anchor - carried) > 0.05:
            expected, at = expected_from(take, anchor), 0
            places.append((round(anchor, 3), t["bpm"]))
        previous = (anchor, pace, t["start"])
        for frame, data in events:
            offset = frame - t["start"]
            if data == b"\xfa":
                pulse = 0
            elif data[0] == 0xF2:
                pulse = (data[1] | data[2] << 7) * 6
            elif data == b"\xf8":
                if pulse is None:
                    fail("a clock pulse before Start or Continue")
                want = due_offset(anchor, pace, pulse / 24)
                if offset != want:
                    fail("pulse %d at offset %d of its cycle, due at %d (bar %d beat %d tick %d, %g bpm)"
                         % (pulse, offset, want, t["bar"], t["beat"], t["tick"], t["bpm"]))
                pulse += 1
            elif data in (b"\xfb", b"\xfc") or data[0] & 0xF0 == 0x80 or \
                    (data[0] & 0xF0 == 0xB0 and data[1] == 123):
                # Continue, Stop, the note-offs of a jump, All Notes Off at the end.
                if data[0] & 0xF0 == 0x80 and offset != 0:
                    fail("a jump's note-off at offset %d, not at the cycle's start" % offset)
            else:
                if at >= len(expected):
                    fail("from quarter %.3f: more events than the take has" % places[-1][0])
                q, want = expected[at]
                due = due_offset(anchor, pace, q)
                if data != want or offset != due:
                    fail("from quarter %.3f, event %d: %s at offset %d, the take has %s due at %d "
                         "(bar %d beat %d tick %d, %g bpm)" % (places[-1][0], at, data.hex(" "), offset,
                                                              want.hex(" "), due, t["bar"], t["beat"], t["tick"],
                                                              t["bpm"]))
                at += 1
                tempos.add(t["bpm"])
    if expected is None or at != len(expected):
        fail("the take did not play to its end from quarter %.3f" % places[-1][0])
    every = [(f, d) for _, evs in cycles for f, d in evs]
    if sounding_after(every):
        fail("notes left on: %s" % sorted(sounding_after(every)))
    clock = [d for _, d in every if d[0] >= 0xF8]
    if clock[-1] != b"\xfc" or every[-1][0] != [f for f, d in every if d == b"\xfc"][-1]:
        fail("the clock did not stop with the last event: it ends %s" % [d.hex(" ") for _, d in every[-4:]])
    if not {150.0, 100.0} <= tempos or len(places) < 3 or stops < 1:
        fail("not every turn was played through: places %s, tempos %s, %d stops" % (places, tempos, stops))
    print("master: every event and pulse frame-exact against the bars of its cycle; played from "
          "(quarter, bpm[, events before the stop]) %s" % places)


def check_without_master(cli, song, server, scratch, take):
    """No timebase master: the transport's frame through the take's own tempo map."""
    transport = Transport(server, scratch)
    receiver = Receiver(server, scratch, "frames")
    try:
        transport.say("stop", "locate 0")
        process = play(cli, song, server.env, "--follow-transport")
        time.sleep(1.0)
        transport.say("play")
        _, err = process.communicate(timeout=120)
        if process.returncode != 0 or err:
            fail("without a master: status %d, stderr %r" % (process.returncode, err))
        time.sleep(0.3)
        transport.say("stop")
    finally:
        receiver.stop()
        transport.stop()
    received = []
    for t, events in receiver.cycles():
        if t["bbt"]:
            fail("without a master the transport still had bar and beat")
        received += [(t["frame"] + f - t["start"], d) for f, d in events]
    notes = [(f, d) for f, d in received if not (d[0] & 0xF0 == 0xB0 and d[1] == 123)]
    if len(notes) != len(take):
        fail("without a master: %d events, the take has %d" % (len(notes), len(take)))
    for (frame, data), (_, seconds, want) in zip(notes, take):
        if data != want or abs(frame - seconds * RATE) > 1:
            fail("without a master: %s at transport frame %d, the take has %s at %.1f"
                 % (data.hex(" "), frame, want.hex(" "), seconds * RATE))
    print("without a master: %d events at their transport frames from the take's tempo map" % len(notes))


def check_ctrl_c(cli, song, server, scratch):
    transport = Transport(server, scratch)
    try:
        transport.say("master", "tempo 150", "stop", "locate 0")
        for label, roll in (("waiting", False), ("rolling", True)):
            receiver = Receiver(server, scratch, "ctrl-c-" + label)
            process = play(cli, song, server.env, "--follow-transport", "--clock")
            time.sleep(1.0)
            if roll:
                transport.say("play")
                if not wait_for(lambda: len(receiver.events()) >= 30, 30):
                    fail("Ctrl+C %s: nothing arrived" % label)
            process.send_signal(signal.SIGINT)
            _, err = process.communicate(timeout=30)
            time.sleep(0.3)
            receiver.stop()
            transport.say("stop", "locate 0")
            events = receiver.events()
            if process.returncode != 130 or err:
                fail("Ctrl+C %s: status %d, stderr %r" % (label, process.returncode, err))
            if sounding_after(events):
                fail("Ctrl+C %s: notes left on" % label)
            if not roll and any(not is_silencing(d) for _, d in events):
                fail("Ctrl+C while waiting sent %s" % [d.hex(" ") for _, d in events])
            if roll and [d for _, d in events if d[0] >= 0xF8][-1] != b"\xfc":
                fail("Ctrl+C while rolling: the clock did not stop")
            print("Ctrl+C %s: status 130, every note off%s" % (label, ", the clock stopped" if roll else ""))
    finally:
        transport.stop()


def check_own_tempo_clock(cli, song, server, scratch, tempos):
    """--clock without following: the take's own tempo (150 bpm here)."""
    receiver = Receiver(server, scratch, "own-clock")
    process = play(cli, song, server.env, "--clock")
    _, err = process.communicate(timeout=120)
    time.sleep(0.3)
    receiver.stop()
    if process.returncode != 0 or err:
        fail("--clock: status %d, stderr %r" % (process.returncode, err))
    events = receiver.events()
    if events[0][1] != b"\xfa" or events[1][1] != b"\xf8" or events[-1][1] != b"\xfc":
        fail("--clock: begins %s, ends %s" % ([d.hex() for _, d in events[:2]], events[-1][1].hex()))
    start = events[0][0]
    pulses = [f - start for f, d in events if d == b"\xf8"]
    for k, frame in enumerate(pulses):
        due = seconds_at(tempos, k / 24) * RATE
        if abs(frame - due) > 1:
            fail("--clock: pulse %d at frame %d, due at %.1f" % (k, frame, due))
    print("--clock at the take's own tempo map (%d tempos): Start, %d pulses each within a frame, Stop"
          % (len(tempos), len(pulses)))


def check_usage(cli, song, server):
    cases = [(["--follow-transport"], "--port"), (["--clock"], "--port"), (["--link"], "--port"),
             (["--port", PORT, "--follow-transport", "--link"], "one time")]
    for words, said in cases:
        done = subprocess.run([cli, "play", song] + words, env=server.env, capture_output=True, text=True)
        if done.returncode != 2 or done.stderr.count("\n") != 1 or said not in done.stderr:
            fail("play %s: status %d, stderr %r" % (" ".join(words), done.returncode, done.stderr))
    print("without --port, or following two masters: a usage error that says so")


def main():
    if len(sys.argv) != 4:
        print(__doc__, file=sys.stderr)
        return 2
    cli, Receiver.program, song = sys.argv[1:]
    for tool in ("jackd", "jack_lsp", "jack_transport"):
        if shutil.which(tool) is None:
            print("jack transport: %s is not installed; skipped" % tool, file=sys.stderr)
            return 77
    try:
        import mido  # noqa: F401
    except ImportError:
        print("jack transport: mido is not installed; skipped", file=sys.stderr)
        return 77
    scratch = tempfile.mkdtemp(prefix="stochord-jack-transport-")
    server = JackServer(scratch, period=PERIOD)
    try:
        path = os.path.join(scratch, "take.mid")
        subprocess.run([cli, "generate", song, "--take", "2", "--draws", "3", "-o", path], check=True)
        take, tempos = take_events(path)
        check_usage(cli, song, server)
        check_master(cli, song, server, scratch, take)
        check_without_master(cli, song, server, scratch, take)
        check_ctrl_c(cli, song, server, scratch)
        check_own_tempo_clock(cli, song, server, scratch, tempos)
    finally:
        server.stop()
        if os.environ.get("KEEP_SCRATCH") is None:
            shutil.rmtree(scratch, ignore_errors=True)
        else:
            print("scratch kept in " + scratch)
    return 0


if __name__ == "__main__":
    sys.exit(main())
